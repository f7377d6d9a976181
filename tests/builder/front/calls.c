/* calls.c - every shape of call that lcc writes: results thrown away (int, unsigned,
 * pointer, float, through a pointer), results stored, results passed on as arguments
 * and tested in conditions. Prints "calls ok" when every result is as expected.
 */
int putchar(int c);

static int count;

int bump(int by) { count = count + by; return count; }
unsigned ubump(unsigned by) { count = count + by; return by; }
char *name(int k) { return k ? "yes" : "no"; }
float half(float x) { return x / 2.0f; }
int zero(void) { return 0; }
int sum3(int a, int b, int c) { return a + b + c; }
void say(char *s) { while (*s) putchar(*s++); }

int main(void)
{
    int (*fp)(int) = bump;
    int r, bad = 0;
    char *s;
    float h;

    bump(1);                          /* results nobody uses */
    ubump(2);
    name(0);
    half(3.0f);
    zero();
    fp(1);
    r = sum3(bump(0), zero(), 3);     /* results as arguments */
    if (r != 7) bad = 1;
    s = name(r);
    if (s[0] != 'y') bad = 2;
    h = half(9.0f);
    if (h != 4.5f) bad = 3;
    r = fp(sum3(1, 2, 3));            /* a stored result through a pointer */
    if (r != 10) bad = 4;
    if (bump(0) != 10 || zero() != 0) bad = 5;
    say(bad ? "calls bad\r\n" : "calls ok\r\n");
    return bad;
}
