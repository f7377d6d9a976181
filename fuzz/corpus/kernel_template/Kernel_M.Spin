Kernel M - a template full of mistakes, deliberately not real Spin
' <<KERNEL FOR LCC>>
CON
' <<IF KERNEL.FOO>>
  A = 1
' <<END>>
' <<END>>
' <<IF TEST>
  B = 2
' <<END>>
' <<ENDIF>>
' <<INSERT NOSUCH>>
' <<FINISH NOSUCH>>
DAT
Loop          jmp       Next
              djnz      count,Loop
' <<IF KERNEL.BAR>>
              mov       x,5
' <<END>>
              long
' <<CASE KERNEL.KPX>>
              mov       y,#1
' <<END>>
