/* format - every conversion of printf, with field widths and the - and 0 flags, on the
   edge values of int and unsigned. */
#include <stdio.h>

int main(void)
{
    int count;

    printf("plain text, no conversion\n");
    printf("%d %d %d %d %d\n", 0, 1, -1, 2147483647, -2147483647 - 1);
    printf("%i %i %i\n", 42, -42, 1000000);
    printf("%u %u %u %u\n", 0u, 1u, 2147483648u, 4294967295u);
    printf("%x %x %x %x\n", 0u, 255u, 0xDEADBEEFu, 4294967295u);
    printf("%X %X %X\n", 0xABCDEFu, 0x12345678u, 4294967295u);
    printf("%c%c%c %c\n", 'a', 'b', 'c', 65);
    printf("[%s] [%s]\n", "a string", "");
    /* A doubled percent sign prints one percent sign and takes no argument, so this line reads
       "100% %d". */
    printf("100%% %%d\n");

    /* When the - and 0 flags are both given, - wins: the padding is spaces on the right, not
       zeros. */
    printf("[%5d] [%-5d] [%05d] [%-05d]\n", 42, 42, 42, 42);
    printf("[%5d] [%-5d] [%05d]\n", -42, -42, -42);
    /* A width smaller than the value never cuts it: 12345 in %3d keeps all five digits, and %0d is
       a zero flag with no width at all. */
    printf("[%3d] [%03d] [%1d] [%0d]\n", 12345, 12345, -7, -7);
    printf("[%8x] [%08X] [%-8x]\n", 0xBEEFu, 0xBEEFu, 0xBEEFu);
    printf("[%10u] [%010u] [%12d]\n", 4294967295u, 7u, -2147483647 - 1);
    printf("[%6s] [%-6s] [%2s]\n", "abc", "abc", "abcdef");
    printf("[%3c] [%-3c]\n", 'x', 'y');
    printf("[%05d] [%05u] [%02x]\n", 0, 0u, 10u);

    count = printf("twelve chars");
    printf(" <- %d\n", count);
    /* The count is 16: "[", five for "  -12", "|", four for "ab  ", "|", "z", "|", one for the
       doubled percent sign, and "]". */
    count = printf("[%5d|%-4s|%c|%%]", -12, "ab", 'z');
    printf(" <- %d\n", count);
    return 0;
}
