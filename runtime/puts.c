/* puts - writes a string and a line end on the serial output. */
#include <stdio.h>

int puts(const char *s)
{
    while (*s)
        putchar(*s++);
    putchar('\n');
    return 0;
}
