/* noinclude - a program that includes no header and declares what it uses itself. */

extern int printf(const char *format, ...);
extern int puts(const char *s);
extern int putchar(int c);
extern unsigned strlen(const char *s);
extern int atoi(const char *s);

int main(void)
{
    const char *text = "declared, not included";

    puts(text);
    printf("%u characters, atoi %d\n", strlen(text), atoi("-123"));
    putchar('!');
    putchar('\n');
    return 0;
}
