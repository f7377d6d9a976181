/* floats - benchmark: a float loop; the partial sum of 1/k^2 for k up to 1,000 (toward
   pi^2/6) and a 16 by 16 Mandelbrot set of up to 32 iterations; prints the results in
   integers and the clocks taken. */
#include <stdio.h>
#include <propeller.h>

float Basel(int terms)
{
    float sum = 0.0f, k;
    int i;

    for (i = 1; i <= terms; i++) {
        k = (float)i;
        sum += 1.0f / (k * k);
    }
    return sum;
}

/* Counts the points of a 16 by 16 grid over [-2, 1] x [-1.5, 1.5] that stay bounded. */
int Mandelbrot(void)
{
    int row, column, n, inside = 0;
    float x, y, cx, cy, xx, yy;

    for (row = 0; row < 16; row++) {
        cy = (float)row * 0.1875f - 1.5f;
        for (column = 0; column < 16; column++) {
            cx = (float)column * 0.1875f - 2.0f;
            x = 0.0f;
            y = 0.0f;
            for (n = 0; n < 32; n++) {
                xx = x * x;
                yy = y * y;
                if (xx + yy > 4.0f)
                    break;
                y = 2.0f * x * y + cy;
                x = xx - yy + cx;
            }
            if (n == 32)
                inside++;
        }
    }
    return inside;
}

int main(void)
{
    unsigned start, clocks;
    float basel;
    int inside;

    start = CNT;
    basel = Basel(1000);
    inside = Mandelbrot();
    clocks = CNT - start;
    printf("floats: basel(1000) * 1e6 = %d, mandelbrot %d inside\n", (int)(basel * 1000000.0f), inside);
    printf("clocks %u\n", clocks);
    return 0;
}
