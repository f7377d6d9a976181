/* owngreet.c - a program with its own greet: the runtime's is not joined. */
#include <greet.h>

int putchar(int c);

void greet(void)
{
    putchar('m');
    putchar('e');
    putchar(10);
}

void main(void)
{
    greet();
}
