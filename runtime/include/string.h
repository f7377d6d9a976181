/* string.h - strings and blocks of memory. */
#ifndef _STRING_H
#define _STRING_H

#ifndef NULL
#define NULL ((void *)0)
#endif

#ifndef _SIZE_T
#define _SIZE_T
/* Shares stdlib.h's guard, so including both headers defines size_t once. */
typedef unsigned int size_t;
#endif

size_t strlen(const char *s);
char *strcpy(char *dest, const char *src);
int strcmp(const char *a, const char *b);
void *memcpy(void *dest, const void *src, size_t n);
/* Each byte receives c converted to unsigned char. */
void *memset(void *dest, int c, size_t n);

#endif
