/* funcptr - pointers to functions: in variables, in arrays and in structures, passed as
 * arguments, returned from functions, compared, and initialised statically.
 */
#include <stdio.h>

int Add(int a, int b) { return a + b; }
int Sub(int a, int b) { return a - b; }
int Mul(int a, int b) { return a * b; }
int Max(int a, int b) { return a > b ? a : b; }

typedef int (*Operation)(int, int);

/* table and names are parallel arrays: names[i] labels table[i] in main's first loop. */
Operation table[] = { Add, Sub, Mul, Max };
const char *names[] = { "add", "sub", "mul", "max" };

struct Command {
    const char *name;
    Operation run;
    int argument;
};
struct Command commands[] = { { "plus ten", Add, 10 }, { "times three", Mul, 3 }, { "minus one", Sub, 1 } };

/* Applies op from left to right, seeding it with start: with Sub, start 1 and values 3, -1, 4, -1,
   5 this gives -2, -1, -5, -4 and then -9. */
int Fold(Operation op, int start, int *values, int count)
{
    int i;

    for (i = 0; i < count; i++)
        start = op(start, values[i]);
    return start;
}

/* Any symbol other than +, - or * leaves the switch without returning, so it gets Max, as
   Choose('?') in main shows. */
Operation Choose(char symbol)
{
    switch (symbol) {
    case '+': return Add;
    case '-': return Sub;
    case '*': return Mul;
    }
    return Max;
}

int calls;
void Count(void) { calls++; }
/* Calling through the pointer and through its dereference reach the same function, so each call of
   Twice adds two to calls. */
void Twice(void (*f)(void)) { f(); (*f)(); }

int main(void)
{
    static int values[5] = { 3, -1, 4, -1, 5 };
    unsigned i;
    Operation op;
    int x;

    for (i = 0; i < sizeof table / sizeof table[0]; i++)
        printf("%s: %d %d\n", names[i], table[i](7, 3), Fold(table[i], 1, values, 5));
    x = 5;
    /* x carries from one command to the next: 5 + 10 = 15, then 15 * 3 = 45, then 45 - 1 = 44. */
    for (i = 0; i < sizeof commands / sizeof commands[0]; i++) {
        x = commands[i].run(x, commands[i].argument);
        printf("%s -> %d\n", commands[i].name, x);
    }
    printf("chosen: %d %d %d %d\n", Choose('+')(6, 2), Choose('-')(6, 2), Choose('*')(6, 2), Choose('?')(6, 2));
    op = Mul;
    printf("compare: %d %d %d\n", op == Mul, op == table[2], op != Add);
    op = 0;
    printf("null: %d\n", op == 0);
    Twice(Count);
    Twice(Count);
    printf("calls %d\n", calls);
    return 0;
}
