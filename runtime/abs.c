/* abs - the absolute value (the most negative int stays as it is). */
#include <stdlib.h>

int abs(int n)
{
    return n < 0 ? -n : n;
}
