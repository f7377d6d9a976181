/* propeller.h - the chip's special registers, and the kernel's routines for timing.
 *
 * Each register is an lvalue: OUTA |= 1 << 16 sets pin 16, t = CNT reads the system
 * counter. The kernel reaches them through the negative addresses -496 (PAR) to -514
 * (CHIPVER). CLKFREQ and CLKMODE are the clock settings the Spin start-up left in hub
 * memory; CHIPVER is the chip's version.
 *
 * The serial output pin (30 unless the build names another) belongs to the kernel's cog:
 * leave its bits of OUTA and DIRA as they are.
 */
#ifndef _PROPELLER_H
#define _PROPELLER_H

#define PAR     (*(volatile unsigned *)-496)
#define CNT     (*(volatile unsigned *)-497)
#define INA     (*(volatile unsigned *)-498)
#define INB     (*(volatile unsigned *)-499)
#define OUTA    (*(volatile unsigned *)-500)
#define OUTB    (*(volatile unsigned *)-501)
#define DIRA    (*(volatile unsigned *)-502)
#define DIRB    (*(volatile unsigned *)-503)
#define CTRA    (*(volatile unsigned *)-504)
#define CTRB    (*(volatile unsigned *)-505)
#define FRQA    (*(volatile unsigned *)-506)
#define FRQB    (*(volatile unsigned *)-507)
#define PHSA    (*(volatile unsigned *)-508)
#define PHSB    (*(volatile unsigned *)-509)
#define VCFG    (*(volatile unsigned *)-510)
#define VSCL    (*(volatile unsigned *)-511)
#define CLKFREQ (*(volatile unsigned *)-512)
#define CLKMODE (*(volatile unsigned *)-513)
#define CHIPVER (*(volatile unsigned *)-514)

/* A kernel library routine: waits ms milliseconds, returns 0. */
int waitms(int ms);

#endif
