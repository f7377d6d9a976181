/* arith - integer arithmetic on edge values: 0, -1, the most negative and most positive
   int, the largest unsigned; wrap-around of unsigned arithmetic and of int arithmetic
   done in unsigned; negation, complement and the bitwise operations. */
#include <stdio.h>

int values[] = { 0, 1, -1, 2, -2, 7, -7, 100000, -100000, 2147483647, -2147483647 - 1 };
#define COUNT (sizeof values / sizeof values[0])

/* The wrapped sum, difference and product of two ints, through unsigned arithmetic so
   that the result is defined in C. */
int WrapAdd(int a, int b) { return (int)((unsigned)a + (unsigned)b); }
int WrapSub(int a, int b) { return (int)((unsigned)a - (unsigned)b); }
int WrapMul(int a, int b) { return (int)((unsigned)a * (unsigned)b); }

int main(void)
{
    unsigned i, j;
    int a, b;
    unsigned u, v;

    for (i = 0; i < COUNT; i++) {
        a = values[i];
        printf("%d: neg %d not %d abs-ish %d\n", a, (int)(0u - (unsigned)a), ~a, a < 0 ? WrapSub(0, a) : a);
    }
    for (i = 0; i < COUNT; i++)
        for (j = 0; j < COUNT; j += 3) {
            a = values[i];
            b = values[j];
            printf("%d,%d: + %d - %d * %d & %x | %x ^ %x\n", a, b, WrapAdd(a, b), WrapSub(a, b),
                   WrapMul(a, b), a & b, a | b, a ^ b);
        }

    /* Plain int arithmetic that stays in range. */
    a = 46340;
    printf("46340 squared %d\n", a * a);
    a = -46340;
    printf("-46340 * 46340 %d\n", a * 46340);
    b = 12345;
    printf("12345 * -3 %d, * 0 %d, * 1 %d, * -1 %d\n", b * -3, b * 0, b * 1, b * -1);
    printf("2147483647 - 2147483647 %d\n", values[9] - values[9]);
    printf("most negative + most positive %d\n", values[10] + values[9]);

    /* Unsigned wrap-around. */
    u = 4294967295u;
    v = 1;
    printf("max + 1 %u, 0 - 1 %u, max * max %u\n", u + v, 0u - v, u * u);
    u = 65536;
    printf("65536 * 65536 %u, 65536 * 65535 %u\n", u * u, u * 65535u);
    u = 0x80000000u;
    printf("0x80000000 * 2 %u, + 0x80000000 %u\n", u * 2, u + u);

    /* Mixed signed and unsigned: the int is converted. */
    a = -1;
    u = 1;
    printf("-1 + 1u %u, -1 * 1u %u, -1 as unsigned %u\n", a + u, a * u, (unsigned)a);

    /* Compound assignment and increments. */
    a = 10;
    a += 5;
    a -= 20;
    a *= -3;
    a ^= 0x55;
    a |= 0x100;
    a &= 0x1F0;
    printf("compound %d\n", a);
    a = 0;
    b = a++;
    b += ++a * 10;
    printf("increments %d %d\n", a, b);
    b = a--;
    b -= --a * 10;
    printf("decrements %d %d\n", a, b);
    return 0;
}
