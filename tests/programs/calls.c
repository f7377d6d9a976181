/* calls - calls with many arguments of mixed types, each argument evaluated once, chains
 * of calls that pass their arguments on, results used and results thrown away, calls as
 * arguments of calls, and void functions.
 */
#include <stdio.h>

int trace;

/* Records which arguments were evaluated (C leaves the order open). */
int Note(int value)
{
    trace |= 1 << value;
    return value;
}

int Ten(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j)
{
    return a - b + c * 2 - d + e * 3 - f + g * 4 - h + i * 5 - j;
}

/* Mixed types: the narrow ones arrive widened and are narrowed again here. */
int Mixed(char c, short s, unsigned char uc, unsigned short us, int i, unsigned u, char *p, int last)
{
    return c + s + uc + us + i + (int)u + *p + last;
}

/* A chain of calls, each passing eight arguments on, rotated. */
int Chain(int depth, int a, int b, int c, int d, int e, int f, int g)
{
    if (depth == 0)
        return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g;
    return Chain(depth - 1, g, a, b, c, d, e, f) + depth;
}

int counter;

void Bump(int by) { counter += by; }
int BumpAndReturn(int by) { counter += by; return counter; }

int Add(int a, int b) { return a + b; }

int main(void)
{
    char x = 'x';
    int r;

    printf("ten %d\n", Ten(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    printf("ten negative %d\n", Ten(-1, -2, -3, -4, -5, -6, -7, -8, -9, -10));
    printf("mixed %d\n", Mixed(-1, -2, 200, 60000, -3, 4u, &x, 1000));

    trace = 0;
    r = Ten(Note(1), Note(2), Note(3), Note(4), Note(5), Note(6), Note(7), Note(8), Note(9), Note(0));
    printf("evaluated %x result %d\n", trace, r);

    printf("chain %d %d %d\n", Chain(0, 1, 2, 3, 4, 5, 6, 7), Chain(7, 1, 2, 3, 4, 5, 6, 7),
           Chain(40, 1, 2, 3, 4, 5, 6, 7));

    /* Results thrown away must not pile up: a thousand calls whose values nobody uses. */
    for (r = 0; r < 1000; r++) {
        BumpAndReturn(1);
        Add(r, r);
    }
    Bump(5);
    printf("counter %d\n", counter);

    printf("nested %d\n", Add(Add(1, Add(2, 3)), Add(Add(4, 5), Add(6, Add(7, 8)))));
    r = Add(BumpAndReturn(10), 100);
    r = Add(r, BumpAndReturn(1000));
    printf("side effects %d %d\n", r, counter);
    return 0;
}
