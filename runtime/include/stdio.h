/* stdio.h - serial input and output.
 *
 * putchar and getchar are library routines of the kernel: putchar sends one byte on the
 * serial output pin, getchar waits for one byte on the serial input pin. Every other
 * routine here is C in the runtime and writes through putchar.
 */
#ifndef _STDIO_H
#define _STDIO_H

#ifndef NULL
#define NULL ((void *)0)
#endif

#define EOF (-1)

int putchar(int c);
int getchar(void);
int puts(const char *s);

/* Conversions: %d %i %u %x %X %c %s %%, with a field width and the flags - (left
   justify) and 0 (pad numbers with zeros). There is no %f: lcc passes a float argument
   of a variadic call as a double, which the tool chain does not support. */
int printf(const char *format, ...);

#endif
