/* dup_first.c - with dup_second.c, refused: both files define count. */
int count = 1;

int main(void) { return count; }
