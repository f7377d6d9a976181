/* ownname - a program that defines functions with the names of runtime routines (C
 * reserves those names, so this is the program's own business): its own strlen and puts
 * are used, and the runtime's printf, which needs neither, still works beside them.
 */
#include <stdio.h>
#include <string.h>

size_t strlen(const char *s)
{
    size_t n = 0;

    while (s[n])
        n++;
    return n * 100;             /* not the standard strlen: shows which one ran */
}

int puts(const char *s)
{
    putchar('<');
    while (*s)
        putchar(*s++);
    putchar('>');
    putchar('\n');
    return 1;
}

int main(void)
{
    puts("own puts");
    printf("own strlen %u\n", strlen("four"));
    return 0;
}
