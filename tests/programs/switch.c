/* switch - switch statements: dense cases (lcc makes a jump table of them), sparse cases
 * (comparisons), a mix of both, negative cases, fall-through, default in the middle,
 * a switch on characters and nested switches; values below, inside and above each range.
 */
#include <stdio.h>

int Dense(int n)
{
    switch (n) {
    case 0: return 100;
    case 1: return 101;
    case 2: return 102;
    case 3: return 103;
    case 4: return 104;
    case 5: return 105;
    case 6: return 106;
    case 7: return 107;
    }
    return -1;
}

int Sparse(int n)
{
    switch (n) {
    case -1000000: return 1;
    case -7: return 2;
    case 0: return 3;
    case 99: return 4;
    case 4096: return 5;
    case 2147483647: return 6;
    default: return 0;
    }
}

/* Two dense runs far apart, and negative cases: two tables and the tests between them. */
int Mixed(int n)
{
    int r = 0;

    switch (n) {
    case -3: r = 1; break;
    case -2: r = 2; break;
    case -1: r = 3; break;
    case 0: r = 4; break;
    default: r = 99; break;
    case 1000: r = 5; break;
    case 1001: r = 6; break;
    case 1002: r = 7; break;
    case 1003: r = 8; break;
    case 1004: r = 9; break;
    case 50000: r = 10; break;
    }
    return r;
}

/* Fall-through collects the letters of the cases passed. */
void FallThrough(int n, char *out)
{
    int k = 0;

    switch (n) {
    case 1: out[k++] = 'a';
    case 2: out[k++] = 'b';
    case 3: out[k++] = 'c';
        break;
    case 4: out[k++] = 'd';
    default: out[k++] = 'z';
    case 5: out[k++] = 'e';
    }
    out[k] = 0;
}

const char *Kind(char c)
{
    switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
        return "vowel";
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        return "digit";
    case ' ': case '\t': case '\n':
        return "space";
    case -128:
        return "lowest char";
    }
    return "other";
}

int Nested(int a, int b)
{
    switch (a) {
    case 0:
        switch (b) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        }
        return 4;
    case 1:
        switch (b) {
        case 0: return 10;
        case 5: return 15;
        }
        return 19;
    }
    return -1;
}

int main(void)
{
    int n;
    char buffer[8];
    const char *sample = "a1 x\t9u";
    static int sparse[] = { -1000001, -1000000, -7, -6, 0, 1, 99, 4096, 4097, 2147483647, -2147483647 - 1 };
    static int mixed[] = { -4, -3, -2, -1, 0, 1, 999, 1000, 1002, 1004, 1005, 50000, 49999 };
    unsigned i;

    for (n = -2; n <= 9; n++)
        printf("dense %d -> %d\n", n, Dense(n));
    for (i = 0; i < sizeof sparse / sizeof sparse[0]; i++)
        printf("sparse %d -> %d\n", sparse[i], Sparse(sparse[i]));
    for (i = 0; i < sizeof mixed / sizeof mixed[0]; i++)
        printf("mixed %d -> %d\n", mixed[i], Mixed(mixed[i]));
    for (n = 0; n <= 6; n++) {
        FallThrough(n, buffer);
        printf("fall %d -> \"%s\"\n", n, buffer);
    }
    for (i = 0; sample[i]; i++)
        printf("'%c' is a %s\n", sample[i] == '\t' ? 'T' : sample[i], Kind(sample[i]));
    printf("%s\n", Kind((char)-128));
    for (n = 0; n < 3; n++)
        printf("nested %d: %d %d %d %d %d\n", n, Nested(n, 0), Nested(n, 1), Nested(n, 3), Nested(n, 5),
               Nested(n, 6));
    return 0;
}
