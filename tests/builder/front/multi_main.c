/* multi_main.c - with multi_lib.c, one program of two files: a function and a variable
 * defined in the other file, a static function and a static variable of the same name
 * in both files, a pointer to the other file's variable, and putchar from the library.
 * Prints "multi ok" when every value is as expected.
 */
int putchar(int c);

extern int shared;
int add_shared(int n);
int helper_of_lib(void);
void newline(void);

static int helper(void) { return 1; }
static int local = 10;
int *to_shared = &shared;

void say(char *s) { while (*s) putchar(*s++); }

int main(void)
{
    int bad = 0;

    if (add_shared(5) != 105 || shared != 105 || *to_shared != 105) bad = 1;
    if (helper() != 1 || helper_of_lib() != 2) bad = 2;
    if (local != 10) bad = 3;
    say(bad ? "multi bad" : "multi ok");
    newline();
    return bad;
}
