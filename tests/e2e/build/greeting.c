/* greeting.c - calls the test runtime's greet, declared by its header. */
#include <greet.h>

void main(void)
{
    greet();
}
