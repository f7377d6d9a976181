/* hello - the smallest program: one line through puts. */
#include <stdio.h>

int main(void)
{
    puts("hello, world");
    return 0;
}
