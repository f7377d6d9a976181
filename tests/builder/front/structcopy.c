/* structcopy.c - refused: a structure assigned and passed by value. */
struct point { int x, y; };
struct point origin, here;

int sum(struct point p) { return p.x + p.y; }

int main(void)
{
    here = origin;
    return sum(here);
}
