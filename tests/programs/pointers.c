/* pointers - pointer arithmetic and differences over arrays of each element size,
 * pointers to pointers, two-dimensional arrays, walking strings, void pointers and
 * pointer-to-integer round trips.
 */
#include <stdio.h>

int ints[8];
short shorts[8];
char chars[8];
int grid[4][5];

void Swap(int *a, int *b)
{
    int t = *a;

    *a = *b;
    *b = t;
}

/* Sorts by selection, through pointers only. */
void Sort(int *first, int *last)
{
    int *p, *q, *least;

    for (p = first; p < last; p++) {
        least = p;
        /* last is inclusive: q runs up to and including *last, so main passes unsorted + 7 to sort
           all eight elements. */
        for (q = p + 1; q <= last; q++)
            if (*q < *least)
                least = q;
        /* When nothing smaller follows, least is still p and Swap exchanges the element with
           itself, leaving it unchanged. */
        Swap(p, least);
    }
}

void Reverse(char *s)
{
    char *end = s;

    while (*end)
        end++;
    /* end first steps back off the terminator onto the last character, and swapping stops when the
       pointers meet or cross, so "pointers" becomes "sretniop". */
    while (s < --end) {
        char t = *s;

        *s++ = *end;
        *end = t;
    }
}

int main(void)
{
    int i, j;
    int *pi, **ppi;
    short *ps;
    char *pc;
    void *pv;
    unsigned address;
    static char word[] = "pointers";
    static int unsorted[] = { 5, -3, 9, 0, -3, 12, 1, -100 };

    for (i = 0; i < 8; i++) {
        ints[i] = i * 1000;
        shorts[i] = (short)(i * -100);
        chars[i] = (char)('a' + i);
    }
    pi = ints + 2;
    ps = &shorts[6];
    pc = chars;
    printf("%d %d %d %d %d\n", *pi, pi[3], *(pi - 1), *ps, ps[-4]);
    pc += 5;
    /* Pointer differences count elements, not bytes: pc - chars is 5, &ints[7] - pi is 7 - 2 = 5
       and ps - shorts is 6, whatever each element's size. */
    printf("%c %c %d %d %d\n", *pc, pc[-5], (int)(pc - chars), (int)(&ints[7] - pi), (int)(ps - shorts));
    pi++;
    /* The three steps net one element, moving pi from ints[2] to ints[3], so 3000 prints. */
    ++pi;
    pi--;
    printf("stepped %d\n", *pi);

    for (i = 0; i < 4; i++)
        for (j = 0; j < 5; j++)
            grid[i][j] = i * 10 + j;
    pi = &grid[0][0];
    /* Rows lie one after another, five ints each: pi[7] is grid[1][2], 12, and &grid[3][0] -
       &grid[1][2] is 15 - 7 = 8. */
    printf("grid %d %d %d %d\n", grid[2][3], *(*(grid + 3) + 4), pi[7], (int)(&grid[3][0] - &grid[1][2]));

    /* Writing through **ppi stores -1 in grid[0][0]; writing through *ppi repoints pi itself, so
       **ppi then reads grid[1][1], 11. */
    ppi = &pi;
    **ppi = -1;
    *ppi = &grid[1][1];
    printf("through pointer to pointer %d %d\n", grid[0][0], **ppi);

    Sort(unsorted, unsorted + 7);
    for (i = 0; i < 8; i++)
        printf(" %d", unsorted[i]);
    printf("\n");

    Reverse(word);
    printf("%s\n", word);

    pv = &ints[3];
    pi = pv;
    address = (unsigned)pi;
    /* The address is advanced by sizeof(int) as a plain number, so converting back lands on
       ints[4], 4000. */
    pi = (int *)(address + sizeof(int));
    printf("void and back %d, next %d\n", *(int *)pv, *pi);
    pc = (char *)&ints[1];
    /* Both ends are char pointers, so the distance is four times sizeof(int) bytes. */
    printf("as bytes %d\n", (int)((char *)&ints[5] - pc));
    pv = 0;
    printf("null %d %d\n", pv == 0, pv == (void *)0);
    return 0;
}
