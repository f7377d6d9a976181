/* structs - arrays of structures, pointers to structures, nested structures and unions,
 * a linked list and a binary tree built in a static pool, and bit fields. Structures are
 * handled through pointers and fields (the chain copies no structure as a whole).
 */
#include <stdio.h>

/* The fields differ in size, so the sizeof printed in main includes whatever padding the target
   places between tag, count and price. */
struct Item {
    char tag;
    short count;
    int price;
    char name[6];
};

struct Pair {
    struct Item first;
    struct Item *second;
};

struct Tree {
    int key;
    struct Tree *left, *right;
};

struct Flags {
    unsigned ready : 1;
    unsigned mode : 3;
    signed int level : 5;
    unsigned rest : 23;
};

union Number {
    int whole;
    unsigned bits;
    char bytes[4];
};

struct Item stock[4];
struct Tree pool[16];
int used;

void SetItem(struct Item *item, char tag, int count, int price, const char *name)
{
    int i;

    item->tag = tag;
    item->count = count;
    item->price = price;
    /* At most five characters are copied and i is left at the end index, so name[i] = 0 stays
       inside the six-byte array: "banana" is stored as "banan". */
    for (i = 0; i < 5 && name[i]; i++)
        item->name[i] = name[i];
    item->name[i] = 0;
}

/* count is promoted to int before multiplying, so 32767 * 2 gives 65534 rather than wrapping as a
   short. */
int ItemValue(const struct Item *item) { return item->count * item->price; }

/* Builds an unbalanced search tree from pool slots taken in order, so used ends as the node count;
   a key equal to a node's goes right. */
struct Tree *Insert(struct Tree *root, int key)
{
    if (root == 0) {
        root = &pool[used++];
        root->key = key;
        root->left = root->right = 0;
    } else if (key < root->key) {
        root->left = Insert(root->left, key);
    } else {
        root->right = Insert(root->right, key);
    }
    return root;
}

void Walk(struct Tree *root)
{
    if (root == 0) return;
    Walk(root->left);
    printf(" %d", root->key);
    Walk(root->right);
}

int Depth(struct Tree *root)
{
    int l, r;

    if (root == 0) return 0;
    l = Depth(root->left);
    r = Depth(root->right);
    /* An empty tree has depth 0 and a lone node 1; for main's keys the longest paths, 50-30-40-35
       and 50-30-20 to -5, give 4. */
    return 1 + (l > r ? l : r);
}

int main(void)
{
    int i, total;
    struct Item *p;
    struct Pair pair;
    struct Tree *root = 0;
    static int keys[] = { 50, 30, 70, 20, 40, 60, 80, 35, 45, 65, -5 };
    struct Flags flags;
    union Number number;

    SetItem(&stock[0], 'a', 3, 150, "apple");
    SetItem(&stock[1], 'b', -2, 75, "banana");
    SetItem(&stock[2], 'c', 1000, -3, "cherry");
    SetItem(stock + 3, 'd', 32767, 2, "date");
    total = 0;
    /* The values are 450, -150, -3000 and 65534, so total is 62834. */
    for (p = stock; p < stock + 4; p++) {
        printf("%c %-5s %6d x %4d = %d\n", p->tag, p->name, p->count, p->price, ItemValue(p));
        total += ItemValue(p);
    }
    printf("total %d, sizeof item %d, items between %d\n", total, (int)sizeof(struct Item),
           (int)(&stock[3] - &stock[0]));

    pair.first.tag = 'f';
    pair.first.count = -1;
    pair.second = &stock[2];
    /* Changes stock[2] through the pointer, after the total was taken: its count goes from 1000 to
       1001. */
    pair.second->count++;
    printf("pair %c %d %s %d\n", pair.first.tag, pair.first.count, pair.second->name, stock[2].count);

    for (i = 0; i < (int)(sizeof keys / sizeof keys[0]); i++)
        root = Insert(root, keys[i]);
    printf("tree:");
    Walk(root);
    /* Only -5 is smaller than 20, so three left steps from 50 reach it; the in-order Walk prints
       the keys sorted. */
    printf("\ndepth %d, nodes %d, root %d, leftmost %d\n", Depth(root), used, root->key,
           root->left->left->left->key);

    flags.ready = 1;
    flags.mode = 5;
    /* level is a 5-bit signed field holding -16 to 15; -9 + 20 later gives 11, still in range. */
    flags.level = -9;
    flags.rest = 0x7FFFFF;
    printf("flags %u %u %d %x\n", flags.ready, flags.mode, flags.level, flags.rest);
    /* mode is three bits wide: 5 steps to 6 and then 7, its largest value. */
    flags.mode++;
    flags.mode++;
    flags.level += 20;
    printf("flags %u %u %d\n", flags.ready, flags.mode, flags.level);

    /* The members share storage, so -2 reads back through bits as 0xFFFFFFFE, 4294967294 when
       unsigned is 32 bits. */
    number.whole = -2;
    printf("union %d %u\n", number.whole, number.bits);
    number.bits = 0x41424344u;
    printf("union %x %d\n", number.bits, number.whole);
    return 0;
}
