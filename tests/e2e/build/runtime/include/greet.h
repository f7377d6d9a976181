/* greet.h - the header of the test runtime's one routine. */
void greet(void);
