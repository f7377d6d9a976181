/* mistake.c - a C error: lcc stops on line 6. */

int main(void)
{
    int x = 1;
    return x +;
}
