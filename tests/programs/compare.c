/* compare - every comparison, signed and unsigned, as a jump (if) and as a value, on
 * pairs around the edges where signed and unsigned order differ; also pointers,
 * characters and the logical operators.
 */
#include <stdio.h>

int values[] = { 0, 1, -1, 2, -2147483647 - 1, 2147483647, 100, -100 };
#define COUNT (sizeof values / sizeof values[0])

/* Each comparison as a jump: one letter per operator, in the order == != < <= > >=. */
void SignedJumps(int a, int b, char *out)
{
    out[0] = '.';
    if (a == b) out[0] = 'e';
    out[1] = '.';
    if (a != b) out[1] = 'n';
    out[2] = '.';
    if (a < b) out[2] = 'l';
    out[3] = '.';
    if (a <= b) out[3] = 'L';
    out[4] = '.';
    if (a > b) out[4] = 'g';
    out[5] = '.';
    if (a >= b) out[5] = 'G';
    out[6] = 0;
}

void UnsignedJumps(unsigned a, unsigned b, char *out)
{
    out[0] = '.';
    if (a == b) out[0] = 'e';
    out[1] = '.';
    if (a != b) out[1] = 'n';
    out[2] = '.';
    if (a < b) out[2] = 'l';
    out[3] = '.';
    if (a <= b) out[3] = 'L';
    out[4] = '.';
    if (a > b) out[4] = 'g';
    out[5] = '.';
    if (a >= b) out[5] = 'G';
    out[6] = 0;
}

/* The same comparisons as values, packed into six bits. */
int SignedValues(int a, int b)
{
    return (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
}

int UnsignedValues(unsigned a, unsigned b)
{
    return (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
}

/* Comparisons against zero, which the optimiser turns into jumps on truth. */
int ZeroTests(int a)
{
    int r = 0;

    if (a == 0) r |= 1;
    if (a != 0) r |= 2;
    if (a) r |= 4;
    if (!a) r |= 8;
    if (a < 0) r |= 16;
    if (a > 0) r |= 32;
    if ((unsigned)a > 0) r |= 64;
    return r;
}

int main(void)
{
    unsigned i, j;
    char s[7], t[7];
    int a, b;
    int array[4];
    int *p, *q;
    signed char c1, c2;
    unsigned char u1, u2;

    for (i = 0; i < COUNT; i++)
        for (j = 0; j < COUNT; j++) {
            a = values[i];
            b = values[j];
            SignedJumps(a, b, s);
            UnsignedJumps((unsigned)a, (unsigned)b, t);
            printf("%d ? %d: signed %s %2x unsigned %s %2x\n", a, b, s, SignedValues(a, b), t,
                   UnsignedValues((unsigned)a, (unsigned)b));
        }

    for (i = 0; i < COUNT; i++)
        printf("%d: zero tests %x\n", values[i], ZeroTests(values[i]));

    /* Comparisons with constants on either side. */
    a = -5;
    printf("constants: %d %d %d %d %d %d\n", a < 3, 3 < a, a >= -5, -6 >= a, a == -5, (unsigned)a > 3u);

    /* Pointers into one array compare by address. */
    p = &array[1];
    q = &array[3];
    printf("pointers: %d %d %d %d %d %d\n", p < q, p > q, p <= p, q >= p, p == q, p != q);

    /* Characters: signed char and unsigned char order 0x80 differently. */
    c1 = (signed char)0x80;
    c2 = 1;
    u1 = 0x80;
    u2 = 1;
    printf("chars: %d %d %d %d\n", c1 < c2, u1 < u2, c1 == -128, u1 == 128);

    /* Logical operators and their short circuit. */
    a = 0;
    b = 0;
    if (a != 0 && ++b) a = 1;
    if (a == 0 || ++b) a = 2;
    printf("logic: %d %d %d %d %d\n", a, b, !a, !!a, (a > 1) && (b == 0));
    return 0;
}
