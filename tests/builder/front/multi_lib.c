/* multi_lib.c - the second file of the multi program (see multi_main.c). */
int putchar(int c);

int shared = 100;
static int local = 20;

static int helper(void) { return 2; }

int add_shared(int n) { shared = shared + n; return shared; }
int helper_of_lib(void) { return helper() + local - 20; }
void newline(void) { putchar('\r'); putchar('\n'); }
