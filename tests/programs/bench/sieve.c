/* sieve - benchmark: the sieve of Eratosthenes over the odd numbers below 16,384, run
   five times; prints the number of primes found and the clocks taken. */
#include <stdio.h>
#include <propeller.h>

#define SIZE 8191               /* flags[i] stands for the odd number 2i + 3 */

char flags[SIZE + 1];

int Sieve(void)
{
    int i, k, prime, count = 0;

    for (i = 0; i <= SIZE; i++)
        flags[i] = 1;
    for (i = 0; i <= SIZE; i++) {
        if (flags[i]) {
            prime = i + i + 3;
            for (k = i + prime; k <= SIZE; k += prime)
                flags[k] = 0;
            count++;
        }
    }
    return count;
}

int main(void)
{
    unsigned start, clocks;
    int run, count = 0;

    start = CNT;
    for (run = 0; run < 5; run++)
        count = Sieve();
    clocks = CNT - start;
    printf("sieve: %d primes\n", count);
    printf("clocks %u\n", clocks);
    return 0;
}
