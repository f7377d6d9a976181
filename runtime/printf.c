/* printf - formatted output on the serial line; returns the number of characters written.
 *
 * Conversions: %d and %i (int), %u (unsigned), %x and %X (unsigned in hexadecimal, small
 * or capital letters), %c (a character), %s (a string) and %% (a percent sign). Between
 * the % and the conversion: the flags - (left justify in the field) and 0 (fill the field
 * of a number with zeros after its sign), then a decimal field width. Any other character
 * after % is written as it stands.
 */
#include <stdarg.h>
#include <stdio.h>

int printf(const char *format, ...)
{
    va_list ap;
    char buffer[12];            /* the digits of a 32-bit number: at most 10 */
    const char *text;           /* what the conversion writes, after a sign */
    const char *digitSet;
    unsigned value, base;
    int length, width, pad, left, zero, negative;
    int count = 0;
    int n;

    va_start(ap, format);
    for (; *format; format++) {
        if (*format != '%') {
            putchar(*format);
            count++;
            continue;
        }
        format++;
        left = zero = 0;
        for (;; format++) {
            if (*format == '-')
                left = 1;
            else if (*format == '0')
                zero = 1;
            else
                break;
        }
        width = 0;
        while (*format >= '0' && *format <= '9')
            width = width * 10 + (*format++ - '0');

        negative = 0;
        base = 0;
        digitSet = "0123456789abcdef";
        switch (*format) {
        case 'd':
        case 'i':
            n = va_arg(ap, int);
            value = n;
            if (n < 0) {
                negative = 1;
                value = 0u - value;
            }
            base = 10;
            break;
        case 'u':
            value = va_arg(ap, unsigned);
            base = 10;
            break;
        case 'X':
            digitSet = "0123456789ABCDEF";
            /* and on as for x */
        case 'x':
            value = va_arg(ap, unsigned);
            base = 16;
            break;
        case 'c':
            buffer[0] = (char)va_arg(ap, int);
            text = buffer;
            length = 1;
            break;
        case 's':
            text = va_arg(ap, const char *);
            if (text == NULL)
                text = "(null)";
            for (length = 0; text[length]; length++)
                ;
            break;
        case 0:
            format--;           /* a lone % at the end: the loop ends at the zero */
            continue;
        default:                /* %% and any unknown conversion: the character itself */
            buffer[0] = *format;
            text = buffer;
            length = 1;
            width = 0;
            break;
        }
        if (base) {
            char *digit = buffer + sizeof buffer;

            do {
                *--digit = digitSet[value % base];
                value /= base;
            } while (value);
            text = digit;
            length = buffer + sizeof buffer - digit;
        } else {
            zero = 0;
        }

        pad = width - length - negative;
        if (!left && !zero)
            for (; pad > 0; pad--, count++)
                putchar(' ');
        if (negative) {
            putchar('-');
            count++;
        }
        if (!left && zero)
            for (; pad > 0; pad--, count++)
                putchar('0');
        for (n = 0; n < length; n++, count++)
            putchar(text[n]);
        if (left)
            for (; pad > 0; pad--, count++)
                putchar(' ');
    }
    va_end(ap);
    return count;
}
