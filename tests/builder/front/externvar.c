/* externvar.c - refused: an external variable that no input file defines. */
extern int ticks;
int putchar(int c);

int main(void)
{
    putchar('t');
    return ticks;
}
