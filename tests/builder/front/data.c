/* data.c - data of every alignment (bytes, halves, words, a structure that mixes them),
 * globals reached at constant offsets, and right shifts: signed ones keep the sign.
 * Prints "data ok" when every value is as expected.
 */
int putchar(int c);

char flag = 'f';
short delta = -2;
int big = 100000;
char after;
struct mixed { char tag; int value; short part; } mix = { 'm', 7, 3 };
unsigned char bytes[3] = { 1, 2, 3 };
short halves[2];
int grid[2][3];

int shift_signed(int v, int n) { return v >> n; }
unsigned shift_unsigned(unsigned v, int n) { return v >> n; }

void say(char *s) { while (*s) putchar(*s++); }

int main(void)
{
    static int calls;
    int bad = 0;

    calls = calls + 1;
    halves[1] = delta;
    grid[1][2] = big;
    mix.part = mix.part + 1;
    if (flag != 'f' || after != 0 || bytes[2] != 3) bad = 1;
    if (halves[1] != -2 || grid[1][2] != 100000 || mix.value != 7 || mix.part != 4) bad = 2;
    if (shift_signed(-64, 2) != -16 || shift_signed(64, 2) != 16) bad = 3;
    if (shift_unsigned(0x80000000u, 4) != 0x08000000u) bad = 4;
    if (calls != 1) bad = 5;
    say(bad ? "data bad\r\n" : "data ok\r\n");
    return bad;
}
