/* globals - global and static variables initialised with numbers, strings, arrays,
 * structures, and pointers (to variables, into arrays and structures, to strings and to
 * functions), and the ones left to start at zero.
 */
#include <stdio.h>

int number = 42;
int negative = -7;
unsigned big = 4000000000u;
char letter = 'Q';
short small = -1234;
/* zeroed and zeroedArray have no initialiser, so as static-duration objects they start at zero. */
int zeroed;
int zeroedArray[5];
char message[] = "hello";
/* The seven chars after "abc" are zero-filled, so sized[3] + '0' prints '0' and sized[9] prints 0. */
char sized[10] = "abc";
const char *greeting = "good morning";
const char *words[] = { "zero", "one", "two", "three" };
int primes[] = { 2, 3, 5, 7, 11, 13 };
/* third, centre, afterHello and cornerY are address constants; main's later writes to primes[2],
   message and corners[1].y show through them. */
int *third = &primes[2];
int *pointerToNumber = &number;
int **pointerToPointer = &pointerToNumber;
int matrix[3][3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
int *centre = &matrix[1][1];
char *afterHello = message + 2;

struct Point {
    int x, y;
};
struct Point origin;
struct Point corners[2] = { { -1, -2 }, { 3, 4 } };

struct Node {
    int value;
    struct Node *next;
    const char *label;
};
/* The nodes are defined tail first so that each next can name a node already defined; main walks
   from list until next is 0. */
struct Node third_node = { 3, 0, "third" };
struct Node second_node = { 2, &third_node, "second" };
struct Node first_node = { 1, &second_node, "first" };
struct Node *list = &first_node;
int *cornerY = &corners[1].y;

int Twice(int x) { return 2 * x; }
int (*function)(int) = Twice;

int NextId(void)
{
    /* id and calls keep their values between calls: the first returns 100 * 10 + 1 = 1001, the
       second 1012 and the third 1023, so main's i is 10011012. */
    static int id = 100;
    static int calls;

    calls++;
    return id++ * 10 + calls;
}

int main(void)
{
    int i;
    struct Node *n;

    printf("%d %d %u %c %d %d\n", number, negative, big, letter, small, zeroed);
    for (i = 0; i < 5; i++)
        printf("%d", zeroedArray[i]);
    printf("\n%s %s %s|%c%d\n", message, sized, greeting, sized[3] + '0', sized[9]);
    for (i = 0; i < 4; i++)
        printf("%s ", words[i]);
    printf("\nthird prime %d, number %d through %d\n", *third, *pointerToNumber, **pointerToPointer);
    /* centre[1] is matrix[1][2], which is 6, and afterHello starts two chars into message, at
       "llo". */
    printf("centre %d, after it %d, afterHello %s\n", *centre, centre[1], afterHello);
    printf("origin %d %d, corners %d %d %d %d, cornerY %d\n", origin.x, origin.y, corners[0].x, corners[0].y,
           corners[1].x, corners[1].y, *cornerY);
    for (n = list; n != 0; n = n->next)
        printf("node %d %s\n", n->value, n->label);
    printf("function %d\n", function(21));
    i = NextId() * 10000;
    i += NextId();
    printf("ids %d %d\n", i, NextId());

    /* The initialised variables are ordinary variables. */
    number++;
    message[0] = 'j';
    primes[2] = 50;
    *cornerY = 40;
    /* Only the pointer in words[1] changes; the literal "one" itself is left untouched. */
    words[1] = "uno";
    printf("%d %s %d %d %s\n", *pointerToNumber, message, *third, corners[1].y, words[1]);
    return 0;
}
