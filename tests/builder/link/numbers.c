/* numbers.c - a program for the link stage's tests: globals of every width, string
   literals, negative and large constants, library arithmetic, recursion and an image past
   256 bytes.

   numbers.$bi beside it is lcc's stack code for it (lcc-bytecode numbers.c) converted by
   the store's "From Lcc" load, with the two call rewrites of the front stage made first:
   a call's result stored through a local is addressed before the call's arguments, and a
   discarded result is popped. Every function takes at most one argument: the kernel
   counts ARG markers, and Optimise keeps only the first marker before each call. */
int putchar(int c);

char title[] = "weights";
short weights[4] = { 3, -5, 7, 1000 };
int values[5] = { 12, -34, 56, 7800, -90000 };
unsigned big = 4000000000u;
char flag = 1;
int total;

void out(int c) { putchar(c); }

void text(char *s)
{
    while (*s) {
        out(*s);
        s++;
    }
}

void number(int n)
{
    if (n < 0) {
        out('-');
        n = -n;
    }
    if (n >= 10)
        number(n / 10);
    out('0' + n % 10);
}

void unumber(unsigned n)
{
    if (n >= 10u)
        unumber(n / 10u);
    out('0' + n % 10u);
}

void line(void) { out(13); out(10); }

int weighted(int i) { return values[i] * weights[i % 4]; }

int count = 5;

int sum(int i)
{
    if (i >= count)
        return 0;
    return weighted(i) + sum(i + 1);
}

void main(void)
{
    int i;
    text(title);
    line();
    for (i = 0; i < 4; i++) {
        number(weights[i]);
        out(' ');
    }
    line();
    number(sum(0));
    line();
    unumber(big);
    line();
    number(-2147483647);
    line();
    if (flag)
        text("done");
    line();
}
