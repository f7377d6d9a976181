''  Kernel T - the test kernel of the generator's end-to-end tests. It is deliberately not
''  real Spin: it exercises the template language, and its methods hold statements that no
''  Spin compiler takes.
''  Everything up to the marker line is the template's own preamble.
CON
  PREAMBLE      = 1
' <<KERNEL FOR LCC>> - the generated program starts after this line


CON
  _STACK        = 64   
' <<IF OBJECT>>
  OBJECT_BUILD  = true
' <<ELSE>>
  OBJECT_BUILD  = false
' <<END>>
' <<IFNOT TEST>>
  TEST_BUILD    = false
' <<END>>
' <<IF TEST>>
' <<SET TRACE>>
' <<END>>
' <<IF TRACE>>
  TRACE_ON      = 1
' <<END>>



VAR
  long stack[_STACK]

{  Library support is needed only when the program
   calls the library.  

' <<IF NOTHING>> is not a directive inside a block comment
}
PUB Start
' <<SELECT>>
' <<CASE KERNEL.LIBS>>
' <<OR KERNEL.VARS>>
  InitTables
' <<CASE KERNEL.KPX>>
  Run
' <<END>>

' <<IF DEBUG>>
PRI Trace
' <<INSERT DEBUGTRACE>>
  placeholder
' <<END>>
' <<FINISH DEBUGTRACE>>

' <<END>>

PRI InitTables
  ' the tables come from the library store
  return

PUB Run
' <<IF KERNEL.KPX>>
DAT
RunTable      long      1
' <<END>>
  repeat 5
    Start

DAT
              org       0
Entry         mov       pc,par
Loop          rdbyte    op,pc           ' fetch the next opcode
              add       pc,#1
' <<IF KERNEL.$8x>>
              cmp       op,#$80 wc
' <<END>>
' <<IF KERNEL.MZX>>
              cmp       op,#$90 wc
' <<END>>
' <<IF KERNEL.$C0..$FF>>
              jmp       #High_Ops
' <<END>>
              jmp       #Loop
:skip         nop
High_Ops      jmp       #Loop
pc            long      0
op            long      0
K_FF          long      $FF

PUB Stop
  cogstop(0)


