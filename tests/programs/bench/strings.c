/* strings - benchmark: a string-heavy loop; builds numbered names, copies, measures,
   compares and fills buffers with the runtime's routines, 200 times; prints a checksum
   and the clocks taken. */
#include <stdio.h>
#include <string.h>
#include <propeller.h>

char name[40];
char copy[40];
char block[64];

/* Writes "item-" and n in decimal into out. */
void MakeName(char *out, int n)
{
    char digits[12];
    int k = 0;

    strcpy(out, "item-");
    do {
        digits[k++] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    out += strlen(out);
    while (k > 0)
        *out++ = digits[--k];
    *out = 0;
}

int main(void)
{
    unsigned start, clocks;
    int i, checksum = 0;

    start = CNT;
    for (i = 0; i < 200; i++) {
        MakeName(name, i * 37);
        strcpy(copy, name);
        checksum += (int)strlen(copy);
        if (strcmp(copy, "item-370") < 0)
            checksum += 3;
        memset(block, 'a' + i % 26, sizeof block);
        memcpy(block + 10, name, strlen(name) + 1);
        checksum += block[63] + (int)strlen(block);
    }
    clocks = CNT - start;
    printf("strings: checksum %d, last %s\n", checksum, block + 10);
    printf("clocks %u\n", clocks);
    return 0;
}
