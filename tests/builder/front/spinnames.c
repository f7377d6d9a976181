/* spinnames.c - C functions named like what the Spin program around the kernel defines
 * (Spin ignores case): a method's parameter (value), the kernel's variables and constants
 * (command, max_args), its labels (entry, fetch), a table insert's label (varnames), a
 * method (kernel_stop) and Spin's own words (result, next). They get no Spin method and
 * run as ever; variables of such names are no Spin names at all. Prints "spinnames ok"
 * when every value is as expected.
 */
int putchar(int c);

int stack[4];
int cog = 7;

int value(int x) { return x * 3; }
int command(void) { return 42; }
int max_args(void) { return 8; }
int entry(int a, int b) { return a - b; }
int fetch(int *p) { return *p; }
int varnames(int x) { return x + 1; }
int kernel_stop(void) { return 6; }
int result(int x) { return x; }
int next(int x) { return x + 1; }
int square(int x) { return x * x; }

void say(char *s) { while (*s) putchar(*s++); }

int main(void)
{
    int bad = 0;

    stack[2] = 5;
    if (value(2) != 6 || command() != 42 || max_args() != 8 || entry(9, 4) != 5) bad = 1;
    if (fetch(&stack[2]) != 5 || varnames(1) != 2 || kernel_stop() != 6) bad = 2;
    if (result(8) != 8 || next(9) != 10 || square(4) != 16 || cog != 7) bad = 3;
    say(bad ? "spinnames bad\r\n" : "spinnames ok\r\n");
    return bad;
}
