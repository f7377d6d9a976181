/* strcmp - compares two strings as unsigned characters: below zero when a sorts first,
   zero when they are equal, above zero when b sorts first. */
#include <string.h>

int strcmp(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a;
    const unsigned char *q = (const unsigned char *)b;

    while (*p && *p == *q) {
        p++;
        q++;
    }
    return *p - *q;
}
