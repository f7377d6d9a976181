/* demo.c - the C program behind demo.$bi and demo.$gn.
 *
 * It adds up the squares of a small table and prints the sum (14) on the serial
 * output, counting in a static variable how often square() was called.
 */

int putchar(int c);

int table[3] = { 1, 2, 3 };
int sum_of_squares;

int square(int x)
{
    static int calls;

    calls = calls + 1;
    return x * x;
}

void main(void)
{
    int i;

    for (i = 0; i < 3; i++)
        sum_of_squares += square(table[i]);
    putchar('0' + sum_of_squares / 10);
    putchar('0' + sum_of_squares % 10);
    putchar(10);
}
