/* input - getchar from the serial input. The input begins with 0xFF bytes, which keep the
 * line high like an idle line while the program starts (characters that arrive before
 * the first getchar are lost, and an idle-looking byte lets the receiver fall into step
 * wherever it starts listening); the text follows, up to a '#'. Everything is read before
 * anything is written, since the kernel's receiver has no buffer: a character that
 * arrives while the program prints is lost. Then each line is printed with its length,
 * its characters reversed and the sum of the numbers in it (read with atoi).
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

    while ((c = getchar()) == 0xFF)
        ;
    while (c != '#' && c != EOF && n < (int)sizeof text - 1) {
        text[n++] = (char)c;
        c = getchar();
    }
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
    printf("%d lines, %u characters\n", lines, strlen(text));
    return 0;
}
