/* floats - single-precision arithmetic, comparisons and conversions. Each result is
 * printed readably and as its IEEE bit pattern, which must match exactly: the four
 * operations round to nearest, ties to even, as C on the host does.
 *
 * Written for the chain's C: float only, constants with f, and no unary minus on a
 * float (lcc widens that to double); negative values are made by subtraction from zero.
 */
#include <stdio.h>

union Bits {
    float f;
    unsigned u;
};

unsigned BitsOf(float f)
{
    union Bits b;

    b.f = f;
    return b.u;
}

/* Prints f with three decimals (rounded half away from zero) and its bit pattern; a
   value of a billion or more, too big for an int, by its bit pattern only. */
void Show(const char *label, float f)
{
    int whole, thousandths;
    float magnitude = f;
    const char *sign = "";

    if (f < 0.0f) {
        sign = "-";
        magnitude = 0.0f - f;
    }
    if (magnitude >= 1000000000.0f) {
        printf("%-10s %shuge %08x\n", label, sign, BitsOf(f));
        return;
    }
    whole = (int)magnitude;
    thousandths = (int)((magnitude - (float)whole) * 1000.0f + 0.5f);
    if (thousandths == 1000) {
        whole++;
        thousandths = 0;
    }
    printf("%-10s %s%d.%03d %08x\n", label, sign, whole, thousandths, BitsOf(f));
}

float Square(float x) { return x * x; }
float Average(float a, float b, float c) { return (a + b + c) / 3.0f; }

float Sqrt(float x)
{
    float guess = x;
    int i;

    if (x <= 0.0f) return 0.0f;
    for (i = 0; i < 20; i++)
        guess = (guess + x / guess) * 0.5f;
    return guess;
}

float data[6] = { 1.5f, 2.25f, 0.1f, 1000000.0f, 3.0f, 0.0f };

struct Particle {
    float x, v;
};

int main(void)
{
    float a = 1.5f, b = 2.25f, c, zero = 0.0f, minusOne = 0.0f - 1.0f;
    float negative = 0.0f - 2.75f;
    float sum;
    int i, n;
    signed char ch;
    short sh;
    unsigned u;
    struct Particle particle;
    float values[7];

    Show("a+b", a + b);
    Show("a-b", a - b);
    Show("a*b", a * b);
    Show("a/b", a / b);
    Show("b/a", b / a);
    Show("1/3", 1.0f / data[4]);
    Show("2/3", 2.0f / data[4]);
    Show("0.1*3", data[2] * 3.0f);
    Show("big*big", data[3] * data[3]);
    Show("big+small", data[3] + data[2]);
    Show("neg", negative);
    Show("neg*neg", negative * negative);
    Show("neg/a", negative / a);
    Show("negzero", zero * minusOne);
    Show("sqrt2", Sqrt(2.0f));
    Show("sqrt1e6", Sqrt(data[3]));
    Show("square", Square(negative));
    Show("average", Average(a, b, negative));

    sum = 0.0f;
    for (i = 0; i < 10; i++)
        sum += data[2];
    Show("ten*0.1", sum);
    c = 1.0f;
    for (i = 0; i < 30; i++)
        c = c * 1.5f;
    Show("1.5^30", c);
    for (i = 0; i < 30; i++)
        c = c / 1.5f;
    Show("back", c);

    /* Comparisons, including negative values, equal values and zero against minus zero. */
    values[0] = negative;
    values[1] = minusOne;
    values[2] = zero;
    values[3] = zero * minusOne;
    values[4] = data[2];
    values[5] = a;
    values[6] = a;
    for (i = 0; i < 6; i++)
        printf("%d ? %d: %d %d %d %d %d %d\n", i, i + 1, values[i] == values[i + 1], values[i] != values[i + 1],
               values[i] < values[i + 1], values[i] <= values[i + 1], values[i] > values[i + 1],
               values[i] >= values[i + 1]);
    n = 0;
    for (i = 0; i < 7; i++) {
        if (values[i] < zero) n += 1;
        if (values[i] == zero) n += 10;
        if (values[i] > zero) n += 100;
        if (!(values[i] >= a)) n += 1000;
    }
    printf("counted %d\n", n);

    /* Conversions: float to int truncates toward zero. */
    printf("to int: %d %d %d %d %d %d\n", (int)a, (int)b, (int)negative, (int)(negative * 100.0f),
           (int)data[3], (int)(data[3] * 2000.0f));
    ch = (signed char)negative;
    sh = (short)(negative * 1000.0f);
    u = (unsigned)(data[3] * 4000.0f);
    printf("to narrow and unsigned: %d %d %u %u\n", ch, sh, u, (unsigned)b);
    n = -123456;
    Show("from int", (float)n);
    Show("from 2^24+1", (float)16777217);
    n = 16777219;
    Show("from odd", (float)n);
    n = 2147483647;
    Show("from max", (float)n);
    n = -2147483647 - 1;
    Show("from min", (float)n);
    ch = -100;
    sh = 30000;
    Show("from char", ch);
    Show("from short", sh);
    Show("mixed", n / 1000000 * a + sh);

    /* Floats in structures and arrays, updated in place. */
    particle.x = 0.0f;
    particle.v = 0.5f;
    for (i = 0; i < 8; i++) {
        particle.x += particle.v;
        particle.v *= 1.25f;
    }
    Show("particle", particle.x);
    data[5] += data[0] * data[1];
    Show("data[5]", data[5]);
    return 0;
}
