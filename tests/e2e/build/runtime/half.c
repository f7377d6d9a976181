/* half.c - a routine of the test runtime that no program calls; the front stage would
   refuse its double, so a program that built with it would show it was joined. */
double half(double x)
{
    return x / 2;
}
