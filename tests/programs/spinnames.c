/* spinnames - C functions and variables whose names the Spin program around the kernel
 * uses too (Spin ignores case): a method's parameter (value, address), the kernel's
 * variables (command, stack, cog), its labels (entry, fetch, divide, finished) and Spin's
 * own words (result, next, repeat). C may use them all; the chain must keep the two
 * apart.
 */
#include <stdio.h>

int stack[4];
int cog = 7;

int value(int x) { return x * 3; }
int address(int x) { return x + 100; }
int command(void) { return 42; }
int entry(int a, int b) { return a - b; }
int fetch(int *p) { return *p; }
int divide(int a, int b) { return a / b; }
int finished(void) { return 1; }
int result(int x) { return x; }
int next(int x) { return x + 1; }
int repeat(int x) { return x * x; }

int main(void)
{
    stack[2] = 5;
    printf("%d %d %d %d %d\n", value(2), address(3), command(), entry(9, 4), fetch(&stack[2]));
    printf("%d %d %d %d %d %d\n", divide(-9, 2), finished(), result(8), next(9), repeat(4), cog);
    return 0;
}
