/* input - getchar from the serial input, read to its end: getchar then gives EOF, as on
 * the host (the simulator sends $FF bytes once its input has ended, which the kernel
 * reads as EOF). Each line is printed with its length, its characters reversed and the
 * sum of the numbers in it (read with atoi).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

char text[600];

int SumOfNumbers(const char *s, const char *end)
{
    int sum = 0;

    while (s < end) {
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
    int c, n = 0, lines = 0;
    char *line, *end, *p;

    while ((c = getchar()) != EOF && n < (int)sizeof text - 1)
        text[n++] = (char)c;
    text[n] = 0;

    for (line = text; *line; line = *end ? end + 1 : end) {
        for (end = line; *end && *end != '\n'; end++)
            ;
        lines++;
        printf("%2d [", (int)(end - line));
        for (p = end; p > line;)
            putchar(*--p);
        printf("] sum %d\n", SumOfNumbers(line, end));
    }
    printf("%d lines, %u characters, then %d\n", lines, strlen(text), c);
    return 0;
}
