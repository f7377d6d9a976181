/* propeller.h for the host: a model of the chip's special registers, so that a test
 * program that uses them can be compiled on the host to derive its expected output.
 *
 * The registers are ordinary variables, the system counter advances on every read, and
 * the clock settings are those of the kernel's default build (a 5 MHz crystal with the
 * PLL at 16 times: 80 MHz). INA shows the pins that the program drives itself. A program
 * in the suite prints only what this model and the chip agree on: what it wrote itself,
 * the clock settings, and the counter's advance.
 */
#ifndef _PROPELLER_H
#define _PROPELLER_H

static unsigned host_registers[19];
static unsigned host_counter = 0x12345678u;

#define PAR     host_registers[0]
#define CNT     (host_counter += 64)
#define INA     (host_registers[4] & host_registers[6])   /* the pins this cog drives */
#define INB     host_registers[3]
#define OUTA    host_registers[4]
#define OUTB    host_registers[5]
#define DIRA    host_registers[6]
#define DIRB    host_registers[7]
#define CTRA    host_registers[8]
#define CTRB    host_registers[9]
#define FRQA    host_registers[10]
#define FRQB    host_registers[11]
#define PHSA    host_registers[12]
#define PHSB    host_registers[13]
#define VCFG    host_registers[14]
#define VSCL    host_registers[15]
#define CLKFREQ 80000000u
#define CLKMODE 0x6Fu
#define CHIPVER 1u

static int waitms(int ms)
{
    host_counter += (unsigned)ms * 80000u;
    return 0;
}

#endif
