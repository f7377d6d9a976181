/* nomain.c - refused: a program without main. */
int one(void) { return 1; }
