CON
***** ERROR : Unknown conditional KERNEL.FOO
  A = 1
DAT
Loop          jmp       Next
              djnz      count,Loop
              mov       x,5
              long
              mov       y,#1

