/* memset - fills n bytes with the byte c; returns dest. */
#include <string.h>

void *memset(void *dest, int c, size_t n)
{
    unsigned char *d = dest;

    while (n--)
        *d++ = (unsigned char)c;
    return dest;
}
