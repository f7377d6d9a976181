/* memcpy - copies n bytes (the blocks must not overlap); returns dest. */
#include <string.h>

void *memcpy(void *dest, const void *src, size_t n)
{
    char *d = dest;
    const char *s = src;

    while (n--)
        *d++ = *s++;
    return dest;
}
