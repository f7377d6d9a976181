/* refused.c - correct C that the chain refuses: double is not supported (line 8). */

int putchar(int c);

void main(void)
{
    double half = 0.5;
    half = half * 3.0;
    putchar('0' + (int)half);
}
