/* pointers.c - data that holds addresses (pointers to strings, to array elements, to a
 * static, to functions, inside structures) and switch statements that jump through
 * tables. Prints "pointers ok" when every value is as expected.
 */
int putchar(int c);

char *banner = "pointers";
int primes[] = { 2, 3, 5, 7, 11 };
int *third = &primes[2];
int *last = primes + 4;
char *words[] = { "zero", "one", "two" };
static int hidden = 42;
int *to_hidden = &hidden;

int twice(int x) { return 2 * x; }
int negate(int x) { return -x; }

struct entry { char *name; int value; int (*op)(int); };
struct entry table[] = { { "twice", 3, twice }, { "negate", 4, negate } };
int (*ops[])(int) = { twice, negate };

/* cases 'a' to 'e': a table whose first entry stands for 'a' */
int letter(int c)
{
    switch (c) {
    case 'a': return 1;
    case 'b': return 2;
    case 'c': return 3;
    case 'd': return 4;
    case 'e': return 5;
    default: return 0;
    }
}

/* cases 0 to 4: a table from 0 */
int digit(int k)
{
    switch (k) {
    case 0: return 10;
    case 1: return 11;
    case 2: return 12;
    case 3: return 13;
    case 4: return 14;
    }
    return -1;
}

void say(char *s) { while (*s) putchar(*s++); }

int main(void)
{
    int bad = 0;

    if (banner[0] != 'p' || *third != 5 || *last != 11) bad = 1;
    if (words[2][1] != 'w' || *to_hidden != 42) bad = 2;
    if (table[0].op(table[0].value) != 6 || table[1].op(table[1].value) != -4) bad = 3;
    if (ops[1](5) != -5 || table[1].name[0] != 'n') bad = 4;
    if (letter('a') != 1 || letter('e') != 5 || letter('z') != 0) bad = 5;
    if (digit(0) != 10 || digit(4) != 14 || digit(7) != -1) bad = 6;
    say(banner);
    say(bad ? " bad\r\n" : " ok\r\n");
    return bad;
}
