/* hello.c - the first program: "Build hello.c /RUN" prints its greeting in the simulator. */

int putchar(int c);

void main(void)
{
    const char *text = "hello, world\n";

    while (*text)
        putchar(*text++);
}
