/* stdlib.h - general utilities. */
#ifndef _STDLIB_H
#define _STDLIB_H

#ifndef NULL
#define NULL ((void *)0)
#endif

#ifndef _SIZE_T
#define _SIZE_T
/* Sharing this guard with string.h keeps size_t from being defined twice. */
typedef unsigned int size_t;
#endif

int abs(int n);
int atoi(const char *s);

#endif
