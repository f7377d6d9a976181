/* dup_second.c - the second definition of count (see dup_first.c). */
int count = 2;
