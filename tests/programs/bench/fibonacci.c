/* fibonacci - benchmark: the recursive Fibonacci function, fib(20) (21,891 calls); prints
   the result and the clocks taken. */
#include <stdio.h>
#include <propeller.h>

int Fibonacci(int n)
{
    return n < 2 ? n : Fibonacci(n - 1) + Fibonacci(n - 2);
}

int main(void)
{
    unsigned start, clocks;
    int result;

    start = CNT;
    result = Fibonacci(20);
    clocks = CNT - start;
    printf("fibonacci: fib(20) = %d\n", result);
    printf("clocks %u\n", clocks);
    return 0;
}
