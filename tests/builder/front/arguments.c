/* arguments.c - calls where lcc writes whole statements between two arguments: a
 * temporary assigned (an indirect call through a structure, an argument that changes a
 * variable), the jumps and labels of a conditional or a comparison's value. Each call's
 * result is stored or dropped. Prints "arguments ok" when every value is as expected.
 */
int putchar(int c);

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int pick(int a, int b, int c) { return a * 100 + b * 10 + c; }

struct command { int (*run)(int, int); int argument; };
struct command commands[] = { { add, 10 }, { sub, 1 } };
int (*operation)(int, int) = add;
int changed;

void say(char *s) { while (*s) putchar(*s++); }

int main(void)
{
    int bad = 0;
    int i, x, y;

    x = 5;
    for (i = 0; i < 2; i++)
        x = commands[i].run(x, commands[i].argument);
    if (x != 14) bad = 1;
    y = add(x, x > 10 ? 1 : 2);
    if (y != 15) bad = 2;
    y = pick(x == 14, operation == add, x != 14);
    if (y != 110) bad = 3;
    i = 3;
    y = sub(i, i++);
    if (y != 0 || i != 4) bad = 4;
    y = add(i, changed = i + 1);
    if (y != 9 || changed != 5) bad = 5;
    y = operation(sub(9, 2), commands[1].run(x && i, 1));
    if (y != 7) bad = 6;
    sub(x, x ? 1 : 0);
    say(bad ? "arguments bad\r\n" : "arguments ok\r\n");
    return bad;
}
