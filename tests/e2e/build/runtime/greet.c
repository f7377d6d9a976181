/* greet.c - a routine of the test runtime: joins a program only when it calls greet. */
int putchar(int c);

void greet(void)
{
    putchar('h');
    putchar('i');
    putchar(10);
}
