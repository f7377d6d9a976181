/* shifts - left and right shifts by constants and by variables, of signed and unsigned
 * values. A right shift of a negative int keeps the sign here, as it does in the
 * constant expressions lcc folds: -64 >> 2 is -16 both when folded and at run time.
 */
#include <stdio.h>

int main(void)
{
    int x, n;
    unsigned u;
    static int counts[] = { 0, 1, 2, 3, 7, 8, 15, 16, 24, 30, 31 };
    unsigned i;

    x = -64;
    n = 2;
    printf("-64 >> 2 folded %d, by constant %d, by variable %d\n", -64 >> 2, x >> 2, x >> n);
    printf("-1 >> 31 %d, -2147483648 >> 31 %d, -5 >> 1 %d\n", (x | -1) >> 31, (int)0x80000000u >> 31, -5 >> 1);

    for (i = 0; i < sizeof counts / sizeof counts[0]; i++) {
        n = counts[i];
        x = -123456789;
        u = 0xF0F0F0F0u;
        printf("%2d: %d<<n %d >>n %d | %x<<n %x >>n %x | 1<<n %d\n", n, x, x << n, x >> n, u, u << n, u >> n,
               1 << n);
        x = 123456789;
        printf("    %d<<n %d >>n %d\n", x, x << n, x >> n);
    }

    x = -123456789;
    u = 0xF0F0F0F0u;
    printf("constant shifts: %d %d %d %d | %x %x %x %x\n", x << 1, x << 31, x >> 1, x >> 31, u << 4, u << 28,
           u >> 4, u >> 28);
    x = 0x40000000;
    printf("into the sign bit: %d %d\n", x << 1, (x << 1) >> 30);

    /* Shifts of narrow values: promoted to int first. */
    {
        signed char c = -128;
        unsigned char uc = 0x81;
        short s = -32768;
        unsigned short us = 0x8001;

        printf("narrow: %d %d %d %d %d %d %d %d\n", c >> 3, c << 3, uc >> 3, uc << 3, s >> 5, s << 2, us >> 5,
               us << 2);
    }

    /* Shift and assign. */
    x = -1000;
    x >>= 3;
    n = 5;
    u = 1;
    u <<= n;
    u <<= 26;
    printf("assigned: %d %u\n", x, u);
    return 0;
}
