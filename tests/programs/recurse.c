/* recurse - recursion and mutual recursion: factorial, Fibonacci, Ackermann, a sum 200
 * calls deep, greatest common divisor, the towers of Hanoi, Hofstadter's female and male
 * sequences, and a recursive-descent evaluator of arithmetic expressions whose three
 * levels call each other.
 */
#include <stdio.h>

/* Any n up to 1 gives 1, so 0! is 1; main goes up to 12!, 479001600. */
int Factorial(int n) { return n <= 1 ? 1 : n * Factorial(n - 1); }

/* Both branches are recomputed each time, so the number of calls grows exponentially with n;
   fib(15) is 610. */
int Fibonacci(int n) { return n < 2 ? n : Fibonacci(n - 1) + Fibonacci(n - 2); }

int Ackermann(int m, int n)
{
    if (m == 0) return n + 1;
    if (n == 0) return Ackermann(m - 1, 1);
    /* The inner call settles the second argument first; ack(2,3) is 9 and ack(3,3) is 61. */
    return Ackermann(m - 1, Ackermann(m, n - 1));
}

/* 200 calls deep. */
int SumTo(int n) { return n == 0 ? 0 : n + SumTo(n - 1); }

int Gcd(int a, int b) { return b == 0 ? a : Gcd(b, a % b); }

/* Counts each disk move over all Hanoi calls and is never reset, so main reads it after its single
   call. */
int moves;

void Hanoi(int n, int from, int to, int via)
{
    if (n == 0) return;
    Hanoi(n - 1, from, via, to);
    moves++;
    /* With six disks, disk 4 moves 2 to the power 6 - 4 = 4 times, so four lines print among the
       63 moves. */
    if (n == 4) printf("move disk 4 from %d to %d\n", from, to);
    Hanoi(n - 1, via, to, from);
}

/* Declared ahead so Female can call Male; each sequence calls both itself and the other. */
int Male(int n);
int Female(int n) { return n == 0 ? 1 : n - Male(Female(n - 1)); }
int Male(int n) { return n == 0 ? 0 : n - Female(Male(n - 1)); }

int IsOdd(unsigned n);
int IsEven(unsigned n) { return n == 0 ? 1 : IsOdd(n - 1); }
int IsOdd(unsigned n) { return n == 0 ? 0 : IsEven(n - 1); }

/* expression := term { (+|-) term }; term := factor { (*|/) factor };
   factor := number | - factor | ( expression ) */
const char *cursor;
/* cursor is the only parse state: every level reads and advances it, so Evaluate must set it
   before Expression runs. */
int Expression(void);

int Factor(void)
{
    int value = 0;

    if (*cursor == '(') {
        cursor++;
        value = Expression();
        cursor++;               /* the ')' */
    } else if (*cursor == '-') {
        cursor++;
        /* Unary minus takes a single factor, so in -(4-10)/2*-3 it applies before the division:
           6/2 is 3, times -3 is -9. */
        value = -Factor();
    } else {
        /* Digits accumulate until the first non-digit; a factor starting with none yields 0 and
           consumes nothing. */
        while (*cursor >= '0' && *cursor <= '9')
            value = value * 10 + *cursor++ - '0';
    }
    return value;
}

int Term(void)
{
    int value = Factor();

    while (*cursor == '*' || *cursor == '/') {
        /* The operator is consumed before Factor reads, and operators apply left to right, so 7/2
           is already 3 before it is subtracted. */
        if (*cursor++ == '*')
            value *= Factor();
        else
            value /= Factor();
    }
    return value;
}

int Expression(void)
{
    int value = Term();

    while (*cursor == '+' || *cursor == '-') {
        if (*cursor++ == '+')
            value += Term();
        else
            value -= Term();
    }
    return value;
}

int Evaluate(const char *text)
{
    cursor = text;
    return Expression();
}

int main(void)
{
    int i;

    for (i = 0; i <= 12; i++)
        printf("%d! = %d\n", i, Factorial(i));
    for (i = 0; i <= 15; i++)
        printf("fib(%d) = %d\n", i, Fibonacci(i));
    for (i = 0; i <= 3; i++)
        printf("ack(2,%d) = %d ack(3,%d) = %d\n", i, Ackermann(2, i), i, Ackermann(3, i));
    printf("sum to 200 = %d\n", SumTo(200));
    /* % keeps the dividend's sign: Gcd(-48, 18) passes through -12 and 6 and ends at 6, while
       Gcd(1071, 462) is 21. */
    printf("gcd %d %d %d\n", Gcd(1071, 462), Gcd(-48, 18), Gcd(17, 5));
    Hanoi(6, 1, 3, 2);
    printf("hanoi(6) took %d moves\n", moves);
    printf("F:");
    for (i = 0; i < 20; i++)
        printf(" %d", Female(i));
    printf("\nM:");
    for (i = 0; i < 20; i++)
        printf(" %d", Male(i));
    printf("\neven/odd: %d %d %d %d\n", IsEven(100), IsOdd(100), IsEven(77), IsOdd(77));
    /* 2*(3+(4-1)*5)-7/2 is 2*18 - 3 = 33; no level skips spaces, so the texts contain none. */
    printf("%d %d %d %d\n", Evaluate("1+2*3"), Evaluate("(1+2)*3"), Evaluate("-(4-10)/2*-3"),
           Evaluate("2*(3+(4-1)*5)-7/2"));
    return 0;
}
