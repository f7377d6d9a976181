/* stdarg.h - variable arguments.
 *
 * A call passes every argument as one long (chars and shorts widened to int), in order
 * from left to right, and the called function's arguments lie at increasing addresses
 * four bytes apart, from its first argument on. So the argument after the last named one
 * is four bytes above it, and each va_arg takes the next long.
 */
#ifndef _STDARG_H
#define _STDARG_H

typedef char *va_list;

#define va_start(ap, last) ((void)((ap) = (char *)&(last) + 4))
#define va_arg(ap, type) (*(type *)(((ap) += 4) - 4))
#define va_end(ap) ((void)0)

#endif
