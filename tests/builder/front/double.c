/* double.c - refused: lcc makes doubles of a float's unary minus and of a double variable. */
float negative(float x) { return -x; }

int main(void)
{
    double d = 2.5;
    return (int)d + (int)negative(1.0f);
}
