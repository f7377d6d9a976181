/* narrow - loads and stores of char and short, signed and unsigned: sign extension on
 * load, truncation on store, in locals, globals, arrays, struct fields and through
 * pointers, and the conversions between the narrow types and int.
 */
#include <stdio.h>

signed char gc = -1;
unsigned char guc = 255;
short gs = -2;
unsigned short gus = 65535;
char text[] = "\x7f\x80\xff\x01";
short shorts[4] = { 32767, -32768, -1, 1 };
unsigned short ushorts[4] = { 65535, 32768, 1, 0 };

struct Packed {
    char c;
    short s;
    unsigned char uc;
    unsigned short us;
    int i;
};
struct Packed packed = { -3, -300, 253, 65000, -70000 };

int main(void)
{
    int i;
    signed char c;
    unsigned char uc;
    short s;
    unsigned short us;
    char *p;
    short *ps;
    unsigned short *pus;
    int big = 0x12345678;

    printf("globals: %d %d %d %d\n", gc, guc, gs, gus);
    for (i = 0; i < 4; i++)
        printf("text[%d] %d as unsigned %d\n", i, text[i], (unsigned char)text[i]);
    for (i = 0; i < 4; i++)
        printf("shorts[%d] %d ushorts[%d] %d\n", i, shorts[i], i, ushorts[i]);
    printf("struct: %d %d %d %d %d\n", packed.c, packed.s, packed.uc, packed.us, packed.i);

    /* Stores truncate, loads extend by the type. */
    c = big;
    uc = big;
    s = big;
    us = big;
    printf("truncated: %d %d %d %d\n", c, uc, s, us);
    c = 200;
    uc = -56;
    s = 40000;
    us = -25536;
    printf("wrapped: %d %d %d %d\n", c, uc, s, us);

    /* Conversions between narrow types. */
    c = -100;
    uc = c;
    s = c;
    us = c;
    printf("from char -100: %d %d %d\n", uc, s, us);
    s = -1000;
    c = s;
    uc = s;
    us = s;
    printf("from short -1000: %d %d %d\n", c, uc, us);
    us = 0xFF80;
    c = us;
    s = us;
    printf("from ushort 0xFF80: %d %d\n", c, s);

    /* Through pointers, and arithmetic that leaves the narrow range. */
    p = text;
    p[3] = p[1] + p[2];
    printf("through char pointer: %d %d\n", p[3], *p + 1);
    ps = shorts;
    ps[3] = ps[0] + 1;
    printf("short overflow stored: %d\n", ps[3]);
    pus = ushorts;
    pus[3] = pus[0] + 1;
    printf("ushort overflow stored: %d\n", pus[3]);
    packed.c += 100;
    packed.s *= 200;
    packed.uc += 10;
    packed.us += 1000;
    printf("struct updated: %d %d %d %d\n", packed.c, packed.s, packed.uc, packed.us);

    /* Increments wrap in the narrow type. */
    c = 127;
    c++;
    uc = 0;
    uc--;
    s = 32767;
    s++;
    us = 0;
    us--;
    printf("increments: %d %d %d %d\n", c, uc, s, us);

    /* Byte order: a long read back byte by byte and word by word (least significant first). */
    p = (char *)&big;
    ps = (short *)&big;
    printf("bytes %x %x %x %x words %x %x\n", p[0] & 255, p[1] & 255, p[2] & 255, p[3] & 255, ps[0] & 0xFFFF,
           ps[1] & 0xFFFF);
    return 0;
}
