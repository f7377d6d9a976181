/* registers - the special registers through propeller.h: the system counter advances,
 * the clock settings are those of the build (80 MHz from a 5 MHz crystal), pins 16 to 23
 * driven through DIRA and OUTA read back through INA, the counter registers keep what is
 * written while their counter is off, and waitms waits at least a millisecond's clocks.
 * The serial pin's bits of OUTA and DIRA are left as they are.
 */
#include <stdio.h>
#include <propeller.h>

#define PINS 0x00FF0000u

int main(void)
{
    unsigned start, end, elapsed;
    unsigned outputs;

    start = CNT;
    end = CNT;
    printf("counter advances: %d\n", end - start > 0 && end - start < 100000);
    printf("clock %u Hz, mode %x, par long-aligned %d\n", CLKFREQ, CLKMODE, (PAR & 3) == 0);

    DIRA |= PINS;
    OUTA = (OUTA & ~PINS) | 0x00A50000u;
    printf("dira %x outa %x ina %x\n", DIRA & PINS, OUTA & PINS, INA & PINS);
    OUTA ^= 0x00FF0000u;
    printf("toggled: outa %x ina %x\n", OUTA & PINS, INA & PINS);
    outputs = OUTA;
    OUTA = outputs & ~PINS;
    DIRA &= ~PINS;
    printf("released: dira %x outa %x\n", DIRA & PINS, OUTA & PINS);

    CTRA = 0;
    FRQA = 12345;
    PHSA = 678;
    printf("counter a off: ctra %x frqa %u phsa %u\n", CTRA, FRQA, PHSA);
    CTRB = 0;
    FRQB = 0xFFFFFFFFu;
    PHSB = 0x80000000u;
    printf("counter b off: ctrb %x frqb %x phsb %x\n", CTRB, FRQB, PHSB);

    start = CNT;
    waitms(2);
    elapsed = CNT - start;
    printf("waitms(2) took two milliseconds' clocks: %d\n", elapsed >= 2 * (CLKFREQ / 1000) &&
           elapsed < 3 * (CLKFREQ / 1000));
    return 0;
}
