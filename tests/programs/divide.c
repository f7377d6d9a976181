/* divide - division and remainder: C truncates the quotient toward zero and gives the
 * remainder the dividend's sign. Negative and positive operands, by constants (which the
 * optimiser sees as literals) and by variables (which it cannot see), signed and
 * unsigned, and the same division written three ways: x / 2 with x = -7, x / d with
 * d = 2, and the constant expression -7 / 2 that lcc folds itself. All must agree.
 */
#include <stdio.h>

int dividends[] = { 0, 1, -1, 7, -7, 8, -8, 100, -100, 12345, -12345, 2147483647, -2147483647 - 1 };
int divisors[] = { 1, -1, 2, -2, 3, -3, 4, -4, 7, 8, -8, 10, 16, 1024, 65536, 2147483647 };
#define COUNT(a) (sizeof a / sizeof a[0])

int main(void)
{
    unsigned i, j;
    int x, d;
    unsigned u;

    x = -7;
    d = 2;
    printf("x/2 %d  x/d %d  -7/2 %d\n", x / 2, x / d, -7 / 2);
    printf("x%%2 %d  x%%d %d  -7%%2 %d\n", x % 2, x % d, -7 % 2);

    /* Signed division by each power-of-two constant, on negative and positive values. */
    for (i = 0; i < COUNT(dividends); i++) {
        x = dividends[i];
        printf("%d: /1 %d /2 %d /4 %d /8 %d /16 %d /1024 %d /65536 %d /-2 %d /-1 %d\n", x, x / 1, x / 2, x / 4,
               x / 8, x / 16, x / 1024, x / 65536, x / -2, x / 1 * -1);
        printf("%d: %%2 %d %%4 %d %%8 %d %%16 %d %%1024 %d %%-2 %d %%3 %d /3 %d /10 %d %%10 %d\n", x, x % 2,
               x % 4, x % 8, x % 16, x % 1024, x % -2, x % 3, x / 3, x / 10, x % 10);
    }

    /* Every dividend by every divisor, through variables. */
    for (i = 0; i < COUNT(dividends); i++)
        for (j = 0; j < COUNT(divisors); j++) {
            x = dividends[i];
            d = divisors[j];
            if (x == -2147483647 - 1 && d == -1)
                continue;           /* the quotient does not fit in an int */
            printf("%d / %d = %d rem %d\n", x, d, x / d, x % d);
        }

    /* Unsigned division and remainder, by constants and by variables. */
    for (i = 0; i < COUNT(dividends); i++) {
        u = (unsigned)dividends[i];
        d = divisors[i];
        printf("%u: /2 %u /8 %u %%8 %u /10 %u %%10 %u / %u = %u rem %u\n", u, u / 2, u / 8, u % 8, u / 10,
               u % 10, (unsigned)d, u / (unsigned)d, u % (unsigned)d);
    }

    /* Narrow types divide as ints after promotion. */
    {
        signed char c = -100;
        short s = -30000;
        unsigned char uc = 200;
        unsigned short us = 60000;

        printf("char %d %d short %d %d uchar %d %d ushort %d %d\n", c / 3, c % 3, s / 7, s % 7, uc / 3, uc % 3,
               us / 7, us % 7);
        c = c / 2;
        s = s / 4;
        printf("stored back %d %d\n", c, s);
    }
    return 0;
}
