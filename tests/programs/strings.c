/* strings - the runtime's string and memory routines and abs and atoi, on ordinary
 * and edge cases: empty strings, characters above 127, overlapping-free copies,
 * partial fills, signs and white space before numbers.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

char buffer[32];
char other[32];

int Sign(int n) { return (n > 0) - (n < 0); }

/* Prints a string in quotes with its white space made visible: tab, line end, space. */
void Quoted(const char *s)
{
    putchar('"');
    for (; *s; s++)
        putchar(*s == '\t' ? 'T' : *s == '\n' ? 'N' : *s == ' ' ? '_' : *s);
    putchar('"');
}

int main(void)
{
    static const char *numbers[] = { "0", "42", "-42", "+17", "   \t\n 99 bottles", "2147483647", "-2147483648",
                                     "12abc", "abc", "-", "  -0012" };
    static int absolutes[] = { 0, 1, -1, 12345, -12345, 2147483647, -2147483647 };
    unsigned i;
    char *p;

    printf("strlen %u %u %u\n", strlen(""), strlen("a"), strlen("hello, world"));
    p = strcpy(buffer, "copied");
    printf("strcpy %s %d %u\n", buffer, p == buffer, strlen(buffer));
    strcpy(buffer, "");
    printf("strcpy empty [%s]\n", buffer);

    printf("strcmp %d %d %d %d %d %d %d\n", Sign(strcmp("abc", "abc")), Sign(strcmp("abc", "abd")),
           Sign(strcmp("abd", "abc")), Sign(strcmp("ab", "abc")), Sign(strcmp("abc", "ab")), Sign(strcmp("", "")),
           Sign(strcmp("\x80", "\x7f")));

    p = memset(buffer, '*', 10);
    buffer[10] = 0;
    printf("memset %s %d\n", buffer, p == buffer);
    memset(buffer + 3, 0, 1);
    printf("memset zero %s %u\n", buffer, strlen(buffer));
    memset(other, 0x1FF, 4);
    printf("memset byte %d %d\n", other[0], (unsigned char)other[3]);
    memset(other, 'x', 0);

    strcpy(other, "source text");
    p = memcpy(buffer, other, 12);
    printf("memcpy %s %d\n", buffer, p == buffer);
    memcpy(buffer, "SO", 2);
    memcpy(buffer + 7, other, 0);
    printf("memcpy part %s\n", buffer);

    for (i = 0; i < sizeof numbers / sizeof numbers[0]; i++) {
        printf("atoi ");
        Quoted(numbers[i]);
        printf(" %d\n", atoi(numbers[i]));
    }
    for (i = 0; i < sizeof absolutes / sizeof absolutes[0]; i++)
        printf("abs %d %d\n", absolutes[i], abs(absolutes[i]));
    return 0;
}
