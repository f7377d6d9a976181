/* input - getchar from the serial input: reads lines of text up to a line holding only
 * a full stop, and for each prints its length, its characters reversed, and the sum of
 * the numbers in it (read with atoi).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

char line[80];

/* Reads one line without its end; returns its length, or -1 at the end of the input. */
int ReadLine(void)
{
    int c, n = 0;

    for (;;) {
        c = getchar();
        if (c == EOF)
            return n > 0 ? n : -1;
        if (c == '\r')
            continue;
        if (c == '\n')
            break;
        if (n < (int)sizeof line - 1)
            line[n++] = (char)c;
    }
    line[n] = 0;
    return n;
}

int SumOfNumbers(const char *s)
{
    int sum = 0;

    while (*s) {
        if ((*s >= '0' && *s <= '9') || (*s == '-' && s[1] >= '0' && s[1] <= '9')) {
            sum += atoi(s);
            s++;
            while (*s >= '0' && *s <= '9')
                s++;
        } else {
            s++;
        }
    }
    return sum;
}

int main(void)
{
    int n, i, lines = 0;

    while ((n = ReadLine()) >= 0) {
        if (strcmp(line, ".") == 0)
            break;
        lines++;
        printf("%2d [", n);
        for (i = n - 1; i >= 0; i--)
            putchar(line[i]);
        printf("] sum %d\n", SumOfNumbers(line));
    }
    printf("%d lines\n", lines);
    return 0;
}
