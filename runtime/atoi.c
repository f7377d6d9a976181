/* atoi - the decimal number at the start of s, after white space and an optional sign.
   The digits are gathered as a negative number, so that the most negative int is read
   without overflow. */
#include <stdlib.h>

int atoi(const char *s)
{
    int n = 0;
    int negative = 0;

    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        s++;
    if (*s == '-') {
        negative = 1;
        s++;
    } else if (*s == '+') {
        s++;
    }
    while (*s >= '0' && *s <= '9')
        n = n * 10 - (*s++ - '0');
    return negative ? n : -n;
}
