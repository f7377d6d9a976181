
CON
  _STACK        = 64
  OBJECT_BUILD  = true
  TEST_BUILD    = false

VAR
  long stack[_STACK]

{  Library support is needed only when the program
   calls the library.  

' <<IF NOTHING>> is not a directive inside a block comment
}
PUB Start
  InitTables
  Run

PRI InitTables
  ' the tables come from the library store
  return

PUB Run
DAT
RunTable      long      1
  repeat 5
    Start

DAT
              org       0
Entry         mov       pc,par
Loop          rdbyte    op,pc           ' fetch the next opcode
              add       pc,#1
              jmp       #High_Ops
              jmp       #Loop
:skip         nop
High_Ops      jmp       #Loop
pc            long      0
op            long      0
K_FF          long      $FF

PUB Stop
  cogstop(0)

