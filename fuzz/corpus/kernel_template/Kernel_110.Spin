''  Kernel_110.Spin - the LCC bytecode interpreter for the Propeller, version 1.10.
''
''  This file is a kernel template: Compile copies it into each program's .Spin file,
''  keeping or dropping lines by the conditions in its "' <<...>>" directive comments and
''  filling each INSERT block with generated text. Everything down to the KERNEL FOR LCC
''  line is this preamble and is not copied.
''
''  How the program runs
''  --------------------
''  The Spin code starts the interpreter in a cog of its own and hands it calls through a
''  mailbox (the VAR block): Kernel_Push stores an argument, Kernel_Call or Kernel_Run
''  stores the hub address of the bytecode to run and waits until the cog clears it.
''  Every C function becomes a PRI method (the METHODS insert) that does exactly that.
''
''  The interpreter fetches one byte at a time from the program image (LccCode):
''    $00-$7F  a packed number: bits 4..0 give n, bits 6..5 the form
''             (2^n, 2^n - 1, NOT 2^n, -2^n)
''    $80-$8F  NUM.Kd: a number in the d = (op & 3) + 1 bytes that follow, most
''             significant first; op & 12 adds the base of global memory (M, 4), the
''             argument frame (A, 8) or the local frame (L, 12)
''    $90-$BF  NUM.MZx, NUM.AZx, NUM.LZx: base + the low four bits
''    $C0-$FF  the core opcodes in use, through the jump table OpcJmpTable
''
''  The evaluation stack lies in hub memory and grows upwards: a program has the free hub
''  memory above Spin's own stack, a callable object (/OBJECT) the long array Stack. A
''  call (JFI, JSI) pushes a frame of four longs: the return address, the caller's frame
''  and argument pointers, and the size of the arguments with bit 0 set when the caller
''  wants a value. ARG leaves its value on the stack; the first ARG since the last call
''  marks where the callee's argument frame begins (Optimise keeps only that one), and the
''  frame reaches up to the routine's address. ENT takes the frame size when one was pushed
''  since the call and reserves that many bytes, rounded up to whole longs, for locals;
''  RET and EXT unwind the frame. A stack that reaches the end of its memory stops the
''  program with the message "Stack overflow".
''
''  Library routines run as LMM code: long by long from hub memory, so the cog keeps room.
''  The LMM opcode takes the library's index from the stack, finds the routine in
''  LibPtrTable (its address, with the parameter count in the low bits) and runs it.
''  Library opcodes such as MPY.S32 reach it as "NUM.I32 #LIB+n" followed by LMM and take
''  their operands from the stack; imported C functions reach it through a stub (ENT,
''  NUM.I32 #LIB+n, LMM, RET.I32) and read their arguments from the argument frame. A
''  routine ends by jumping back into the interpreter, with its value pushed. In LMM code
''  "jmp #LmmJump" followed by "long @label" jumps, "jmp #LmmCall" and a label calls a
''  subroutine (one level), which returns with "mov vm_lmm_pc,vm_lmm_ret"; short loops
''  step vm_lmm_pc back by the distance of two labels. A few rarely used core opcodes run
''  from hub memory too: "call #RunHub" followed by "long @label".
''  An imported function is defined by a line "' <<LIB NAME n>>" (its name in capitals
''  and its parameter count) followed by the routine's label.
''
''  What C gets
''  -----------
''  Integer division truncates toward zero and the remainder takes the dividend's sign.
''  Division by zero does not stop: the quotient is -1 (all bits set, unsigned too) and
''  the remainder the dividend; the most negative number divided by -1 gives itself,
''  remainder 0. ASR.S32 shifts in the sign, SHR.I32 zeros; shift counts use their low
''  five bits. Loads of 8 and 16 bits widen with zeros (I) or with the sign (S).
''
''  Floats are IEEE single precision with subnormals: + - * / and the square root round
''  to the nearest value, ties to even; a result too large is infinity. An invalid
''  operation (0/0, inf-inf, 0*inf, the root of a negative number) gives the NaN
''  $FFC00000; a NaN operand is returned, made quiet (the left one when both are). MOD.F32
''  is C's fmod. A float converted to an integer is truncated toward zero; NaN, the
''  infinities and values out of range give $80000000 (narrow conversions keep its low
''  bits). Comparisons with a NaN are false, JNE.F32 true; the two zeros are equal.
''  HGH and LOW give the greater and the lesser operand (for floats the one that is not a
''  NaN, if any); MBG the high 32 bits of the 64-bit product; MOV.I08 copies bytes: the
''  count on top of the stack, the source below it and the destination below that.
''
''  Special registers: a pointer from -514 to -496 names a register of the chip, and
''  loads and stores of every width through it reach the register: -496 PAR to -511 VSCL
''  are the registers of the interpreter's cog (its own OUTA, DIRA, counters...), -512
''  CLKFREQ the hub long at 0, -513 CLKMODE the hub byte at 4 (a store does not change
''  the clock), -514 CHIPVER the last byte of ROM (read only). Other negative pointers
''  read their own value and store nothing. A store of 8 or 16 bits to a register writes
''  the whole value stored. SPR.I32 pushes such a pointer: the byte after it holds the
''  register number's low 8 bits ($F0-$FF PAR to VSCL, $00 CLKFREQ, $01 CLKMODE, $02
''  CHIPVER).
''
''  Serial lines: putchar sends on SO_PIN from the interpreter's cog. A second cog, the
''  receiver, listens on SI_PIN from the start and keeps what arrives in a ring of
''  RX_SIZE bytes (when it is full, what arrives is dropped), so that no character is
''  lost while the program is busy; getchar takes from the ring and waits when it is
''  empty. A byte $FF reads as -1 (EOF): the simulator sends $FF when its input has ended.
''
'' <<KERNEL FOR LCC>>
' <<INSERT HEADER>>
'  The header box of the program goes here.
' <<FINISH HEADER>>

CON
' <<INSERT CLKMODE>>
  _CLKMODE      = XTAL1+PLL16X
  _XINFREQ      = 5_000_000
' <<FINISH CLKMODE>>

' <<INSERT SXPIN>>
  SO_PIN        = 30
  SI_PIN        = 31
  SX_BAUDRATE   = 9600
  SX_INVERT     = false
' <<FINISH SXPIN>>
' <<INSERT TVPIN>>
  TV_PIN        = -1
' <<FINISH TVPIN>>

  MAX_ARGS      = 8                             ' arguments of one call from Spin
  STACK_LONGS   = 320                           ' a callable object's evaluation stack
  SPIN_STACK    = 256                           ' bytes kept for Spin's own stack
  STACK_SPARE   = 256                           ' bytes the stack may grow past a check
  HUB_END       = $8000
  RX_SIZE       = 128                           ' bytes of the serial input buffer

VAR
  long  Command                                 ' +0  bytecode to run; 0 while the cog is idle
  long  CallResult                              ' +4  the value the last call returned
  long  CodeBase                                ' +8  @LccCode
  long  ObjectBase                              ' +12 what @ addresses in DAT are relative to
  long  LibTable                                ' +16 @LibPtrTable, 0 without libraries
  long  BitTicks                                ' +20 clock ticks per serial bit
  long  MsTicks                                 ' +24 clock ticks per millisecond
  long  TxMask                                  ' +28 serial output pin as a mask
  long  RxMask                                  ' +32 serial input pin as a mask
  long  StackBase                               ' +36 where the evaluation stack begins
  long  StackTop                                ' +40 where a call stops with an overflow
  long  Register                                ' +44 a special register's value on its way
  long  RxHead                                  ' +48 where the receiver puts the next character
  long  RxTail                                  ' +52 where getchar takes the next character
  long  ArgCount                                ' +56 arguments stored by Kernel_Push
  long  Args[MAX_ARGS]                          ' +60 the outermost call's argument frame
  long  RxBuffer[RX_SIZE / 4]                   ' +92 characters received, a ring
  long  Cog
  long  RxCog
' <<IF OBJECT>>
  long  Stack[STACK_LONGS]
' <<END>>

' <<IF DEBUG>>
' <<SET COGDEBUGGER>>
' <<END>>
' <<IF COGDEBUGGER>>
OBJ
' <<INSERT COGDEBUG>>
  debug         : "Tavrix_CogDebug"
' <<FINISH COGDEBUG>>

' <<END>>
{ The first public method runs the program. A callable object (/OBJECT) has no main
  program: its owner calls Kernel_Start and then the methods of the C functions.
}
' <<IFNOT OBJECT>>
PUB Kernel_Main
  Kernel_Start
  Kernel_Run( @LccCode )                        ' the image begins with a jump to main
' <<IF TEST>>
' <<OR DEBUG>>
  repeat                                        ' keep the kernel for inspection
' <<ELSE>>
  Kernel_Stop
' <<END>>

' <<END>>
PUB Kernel_Start
  Kernel_Stop
  Command := 0
  CodeBase := @LccCode
  ObjectBase := @ObjectRef - ObjectRef
' <<IF KERNEL.LIBS>>
  LibTable := @LibPtrTable
' <<END>>
  BitTicks := clkfreq / SX_BAUDRATE
  MsTicks := clkfreq / 1_000
  TxMask := 0
  RxMask := 0
  if SO_PIN => 0
    TxMask := |< SO_PIN
  if SI_PIN => 0
    RxMask := |< SI_PIN
' <<IF OBJECT>>
  StackBase := @Stack
  StackTop := @Stack[STACK_LONGS] - STACK_SPARE
' <<ELSE>>
  StackBase := @result + SPIN_STACK             ' the free memory above Spin's stack
  StackTop := HUB_END - STACK_SPARE
' <<END>>
  RxHead := 0
  RxTail := 0
  if RxMask
    RxCog := cognew( @Receiver, @Command ) + 1
  Cog := cognew( @Entry, @Command ) + 1
  return Cog

PUB Kernel_Stop
  if Cog
    cogstop( Cog~ - 1 )
  if RxCog
    cogstop( RxCog~ - 1 )

PUB Kernel_Push( value )
  if ArgCount < MAX_ARGS
    Args[ArgCount++] := value

PUB Kernel_Run( address )
  Kernel_Call( address )

PUB Kernel_Call( address )
  Command := address
  repeat while Command
  ArgCount := 0
  return CallResult

PUB Kernel_Version
' <<INSERT KERNELVERSION>>
  return String( "Tavrix LccVm" )
' <<FINISH KERNELVERSION>>

PUB Kernel_SourceFile
' <<INSERT SOURCEFILE>>
  return String( "source.c" )
' <<FINISH SOURCEFILE>>

' <<IF KERNEL.VARS>>
PUB Kernel_VarNames
  return @VarNames

' <<END>>
' <<INSERT METHODS>>
PRI main
  Kernel_Run( @LccCode )
' <<FINISH METHODS>>

DAT
' ---------------------------------------------------------------------------------------
'  The interpreter cog.
' ---------------------------------------------------------------------------------------
                        org     0
Entry                   mov     vm_t1,par
                        add     vm_t1,#8
                        rdlong  vm_codebase,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_objbase,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_libtable,vm_t1
                        add     vm_t1,#12
                        rdlong  vm_t2,vm_t1             ' TxMask
                        or      outa,vm_t2              ' the serial line idles high
                        or      dira,vm_t2
                        add     vm_t1,#8
                        rdlong  vm_stackbase,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_stacktop,vm_t1
                        add     vm_t1,#20
                        mov     vm_argbase,vm_t1        ' Args

' Wait for a call from Spin; its frame returns to address 0, which ends the call.
Idle                    rdlong  vm_t,par wz
              if_z      jmp     #Idle
                        mov     vm_sp,vm_stackbase
                        mov     vm_pc,#0
                        mov     vm_y,#0
                        call    #PushFrame
                        mov     vm_ap,vm_argbase
                        mov     vm_fp,vm_sp
                        mov     vm_args,#0
                        mov     vm_pc,vm_t
                        jmp     #Fetch

' Pushes vm_x, then fetches and runs the next bytecode. The opcode is moved up by the
' jump table's place (which lies above $C0), so that a core opcode indexes the table.
PushX                   wrlong  vm_x,vm_sp
                        add     vm_sp,#4
Fetch                   rdbyte  vm_op,vm_pc
                        add     vm_op,#(JumpTable-$C0)&$1FF
                        movs    Dispatch,vm_op
                        add     vm_pc,#1
                        cmp     vm_op,#JumpTable wc
              if_c      jmp     #Pushes
Dispatch                jmp     #0-0

' $00-$7F: 2^n, 2^n - 1, NOT 2^n or -2^n.
Pushes                  sub     vm_op,#(JumpTable-$C0)&$1FF
                        cmp     vm_op,#$80 wc
              if_nc     jmp     #PushForm
                        mov     vm_x,#1
                        shl     vm_x,vm_op
                        test    vm_op,#$20 wz
                        test    vm_op,#$40 wc
              if_nc_and_nz sub  vm_x,#1
              if_c      neg     vm_x,vm_x
              if_c_and_z sub    vm_x,#1
                        jmp     #PushX

' $80-$8F: a number in the 1 to 4 bytes that follow, plus the base of the kind in bits 3..2
' (none, M, A or L); $90-$BF: the low four bits plus the base of the kind in bits 5..4.
PushForm                cmp     vm_op,#$90 wc
              if_c      jmp     #PushBytes
                        mov     vm_x,vm_op
                        shr     vm_op,#4                ' 9 to 11: M, A, L
                        add     vm_op,#Bases-8
                        movs    :base,vm_op
                        and     vm_x,#15
:base                   add     vm_x,0-0
                        jmp     #PushX
PushBytes               mov     vm_t2,vm_op
                        and     vm_t2,#3
                        add     vm_t2,#1                ' the number of bytes
                        shr     vm_op,#2
                        and     vm_op,#3
                        add     vm_op,#Bases
                        movs    :base,vm_op
                        mov     vm_x,#0
:getbyte                rdbyte  vm_t3,vm_pc
                        add     vm_pc,#1
                        shl     vm_x,#8
                        or      vm_x,vm_t3
                        djnz    vm_t2,#:getbyte
:base                   add     vm_x,0-0
                        jmp     #PushX

' Stack helpers: PopX pops vm_x; PopYX pops vm_y, then vm_x; PopTarget pops vm_t, then
' vm_y and vm_x.
PopTarget               sub     vm_sp,#4
                        rdlong  vm_t,vm_sp
PopYX                   sub     vm_sp,#4
                        rdlong  vm_y,vm_sp
PopX                    sub     vm_sp,#4
                        rdlong  vm_x,vm_sp
PopTarget_ret
PopYX_ret
PopX_ret                ret

' The pointer of a load: PopAddr pops it into vm_x. A negative pointer names a special
' register, whose value _RegisterGet copies to the hub long Register; vm_x then points
' there, so that a load of any width reads it.
PopAddr                 sub     vm_sp,#4
                        rdlong  vm_x,vm_sp
                        cmps    vm_x,#0 wc
              if_c      call    #RunHub
                        long    @_RegisterGet            ' a no-op when not called
PopAddr_ret             ret

' The value and pointer of a store: PopPtr pops them into vm_y and vm_x. A negative
' pointer names a special register: _RegisterPut writes it and points vm_x at the hub long
' Register, where the store itself then goes.
PopPtr                  sub     vm_sp,#4
                        rdlong  vm_y,vm_sp
                        sub     vm_sp,#4
                        rdlong  vm_x,vm_sp
                        cmps    vm_x,#0 wc
              if_c      call    #RunHub
                        long    @_RegisterPut            ' a no-op when not called
PopPtr_ret              ret

PushFrame               wrlong  vm_pc,vm_sp
                        add     vm_sp,#4
                        wrlong  vm_fp,vm_sp
                        add     vm_sp,#4
                        wrlong  vm_ap,vm_sp
                        add     vm_sp,#4
                        wrlong  vm_y,vm_sp
                        add     vm_sp,#4
PushFrame_ret           ret

' Unsigned division: vm_x / vm_y into vm_x, the remainder into vm_t1. DivideLong divides
' vm_t1 * 2^32 + vm_x, vm_t1 being below vm_y. A divisor of 0 gives all ones and the
' dividend as the remainder.
Divide                  mov     vm_t1,#0
DivideLong              mov     vm_t2,#32
:bit                    shl     vm_x,#1 wc
                        rcl     vm_t1,#1 wc
              if_c      sub     vm_t1,vm_y              ' the remainder overflowed: it is above vm_y
              if_nc     cmpsub  vm_t1,vm_y wc
              if_c      or      vm_x,#1
                        djnz    vm_t2,#:bit
Divide_ret
DivideLong_ret          ret

' Multiplication: vm_x * vm_y, the low 32 bits of the product in vm_x, the high 32 bits
' in vm_t1 (both operands unsigned); vm_y is kept.
Multiply                mov     vm_t1,#0
                        mov     vm_t2,#32
                        shr     vm_x,#1 wc
:bit          if_c      add     vm_t1,vm_y wc
                        rcr     vm_t1,#1 wc
                        rcr     vm_x,#1 wc
                        djnz    vm_t2,#:bit
Multiply_ret            ret

' Shifts vm_fm left until its top bit is set and lowers vm_fe by as many; 0 stays 0.
Normalize               tjz     vm_fm,#Normalize_ret
:shift                  shl     vm_fm,#1 wc
              if_nc     sub     vm_fe,#1
              if_nc     jmp     #:shift
                        rcr     vm_fm,#1
Normalize_ret           ret

' ---------------------------------------------------------------------------------------
'  Calls and frames.
' ---------------------------------------------------------------------------------------
JFI_I32                 mov     vm_y,#1                 ' the caller wants the value
                        jmp     #CallRoutine
JSI                     mov     vm_y,#0
CallRoutine             call    #PopX                   ' the routine's address
                        mov     vm_t2,vm_args wz        ' the callee's argument frame
              if_z      mov     vm_t2,vm_sp             ' no arguments
                        mov     vm_t1,vm_sp
                        sub     vm_t1,vm_t2             ' their size
                        or      vm_y,vm_t1
                        call    #PushFrame
                        mov     vm_ap,vm_t2
                        mov     vm_fp,vm_sp
                        mov     vm_args,#0
                        mov     vm_pc,vm_x
                        jmp     #Fetch

' The first ARG since the last call marks the value on top as the first argument; the
' arguments reach up to the routine's address. Later ARG markers change nothing.
ARG_I32                 tjnz    vm_args,#Fetch
                        mov     vm_args,vm_sp
                        sub     vm_args,#4
                        jmp     #Fetch

ENT                     cmp     vm_sp,vm_fp wz          ' a frame size pushed since the call?
              if_nz     call    #PopX
              if_nz     add     vm_x,#3
              if_nz     andn    vm_x,#3                 ' whole longs
              if_nz     add     vm_sp,vm_x              ' room for the locals
                        cmp     vm_sp,vm_stacktop wc
              if_nc     call    #RunHub
                        long    @_StackOverflow          ' a no-op when not called
                        jmp     #Fetch

RET_I32                 call    #PopX
                        mov     vm_retval,vm_x
EXT                     mov     vm_sp,vm_fp
                        call    #PopX
                        mov     vm_y,vm_x               ' argument bytes and the value flag
                        call    #PopX
                        mov     vm_ap,vm_x
                        call    #PopX
                        mov     vm_fp,vm_x
                        call    #PopX
                        mov     vm_pc,vm_x
                        mov     vm_t1,vm_y
                        andn    vm_t1,#1
                        sub     vm_sp,vm_t1             ' drop the arguments
                        tjz     vm_pc,#Finished
                        test    vm_y,#1 wz
              if_z      jmp     #Fetch
                        mov     vm_x,vm_retval
                        jmp     #PushX
Finished                mov     vm_t1,par
                        add     vm_t1,#4
                        wrlong  vm_retval,vm_t1
                        wrlong  vm_pc,par               ' 0: the call is done
                        jmp     #Idle

' ---------------------------------------------------------------------------------------
'  Jumps. A conditional jump finds its target above the values it compares.
' ---------------------------------------------------------------------------------------
JPI                     call    #PopX
                        mov     vm_pc,vm_x
                        jmp     #Fetch

JPT_I32                 call    #PopYX
                        tjz     vm_x,#Fetch
                        mov     vm_pc,vm_y
                        jmp     #Fetch

JPF_I32                 call    #PopYX
                        tjnz    vm_x,#Fetch
                        mov     vm_pc,vm_y
                        jmp     #Fetch

JEQ_I32                 call    #PopTarget
                        cmp     vm_x,vm_y wz
              if_z      mov     vm_pc,vm_t
                        jmp     #Fetch

JNE_I32                 call    #PopTarget
                        cmp     vm_x,vm_y wz
              if_nz     mov     vm_pc,vm_t
                        jmp     #Fetch

JGT_I32                 call    #PopTarget
                        cmp     vm_x,vm_y wc, wz
              if_a      mov     vm_pc,vm_t
                        jmp     #Fetch

JGE_I32                 call    #PopTarget
                        cmp     vm_x,vm_y wc
              if_ae     mov     vm_pc,vm_t
                        jmp     #Fetch

JLT_I32                 call    #PopTarget
                        cmp     vm_x,vm_y wc
              if_b      mov     vm_pc,vm_t
                        jmp     #Fetch

JLE_I32                 call    #PopTarget
                        cmp     vm_x,vm_y wc, wz
              if_be     mov     vm_pc,vm_t
                        jmp     #Fetch

JGT_S32                 call    #PopTarget
                        cmps    vm_x,vm_y wc, wz
              if_a      mov     vm_pc,vm_t
                        jmp     #Fetch

JGE_S32                 call    #PopTarget
                        cmps    vm_x,vm_y wc
              if_ae     mov     vm_pc,vm_t
                        jmp     #Fetch

JLT_S32                 call    #PopTarget
                        cmps    vm_x,vm_y wc
              if_b      mov     vm_pc,vm_t
                        jmp     #Fetch

JLE_S32                 call    #PopTarget
                        cmps    vm_x,vm_y wc, wz
              if_be     mov     vm_pc,vm_t
                        jmp     #Fetch

' ---------------------------------------------------------------------------------------
'  Memory: GTI loads through the pointer on the stack, PTI stores the value on top
'  through the pointer below it.
' ---------------------------------------------------------------------------------------
GTI_I32                 call    #PopAddr
                        rdlong  vm_x,vm_x
                        jmp     #PushX

GTI_I16                 call    #PopAddr
                        rdword  vm_x,vm_x
                        jmp     #PushX

GTI_I08                 call    #PopAddr
                        rdbyte  vm_x,vm_x
                        jmp     #PushX

GTI_S16                 call    #PopAddr
                        rdword  vm_x,vm_x
                        jmp     #S2S_Word

GTI_S08                 call    #PopAddr
                        rdbyte  vm_x,vm_x
                        jmp     #S2S_Byte

PTI_I32                 call    #PopPtr
                        wrlong  vm_y,vm_x
                        jmp     #Fetch

PTI_I16                 call    #PopPtr
                        wrword  vm_y,vm_x
                        jmp     #Fetch

PTI_I08                 call    #PopPtr
                        wrbyte  vm_y,vm_x
                        jmp     #Fetch

' ---------------------------------------------------------------------------------------
'  Arithmetic and logic on the values on top of the stack.
' ---------------------------------------------------------------------------------------
ADD_I32                 call    #PopYX
                        add     vm_x,vm_y
                        jmp     #PushX

SUB_I32                 call    #PopYX
                        sub     vm_x,vm_y
                        jmp     #PushX

AND_I32                 call    #PopYX
                        and     vm_x,vm_y
                        jmp     #PushX

IOR_I32                 call    #PopYX
                        or      vm_x,vm_y
                        jmp     #PushX

XOR_I32                 call    #PopYX
                        xor     vm_x,vm_y
                        jmp     #PushX

SHL_I32                 call    #PopYX
                        shl     vm_x,vm_y
                        jmp     #PushX

SHR_I32                 call    #PopYX
                        shr     vm_x,vm_y
                        jmp     #PushX

ASR_S32                 call    #PopYX
                        sar     vm_x,vm_y
                        jmp     #PushX

NEG_I32                 call    #PopX
                        neg     vm_x,vm_x
                        jmp     #PushX

NOT_I32                 call    #PopX
                        xor     vm_x,K_FFFFFFFF
                        jmp     #PushX

SL2_I32                 call    #PopX
                        shl     vm_x,#2
                        jmp     #PushX

SR2_I32                 call    #PopX
                        shr     vm_x,#2
                        jmp     #PushX

DUP_I32                 call    #PopX
                        wrlong  vm_x,vm_sp
                        add     vm_sp,#4
                        jmp     #PushX

INC_I32                 call    #PopX
                        add     vm_x,#1
                        jmp     #PushX

INC_I16                 call    #PopX
                        add     vm_x,#1
                        jmp     #I2I_Word

INC_I08                 call    #PopX
                        add     vm_x,#1
                        jmp     #I2I_Byte

DEC_I32                 call    #PopX
                        sub     vm_x,#1
                        jmp     #PushX

DEC_I16                 call    #PopX
                        sub     vm_x,#1
                        jmp     #I2I_Word

DEC_I08                 call    #PopX
                        sub     vm_x,#1
                        jmp     #I2I_Byte

I2I_I16                 call    #PopX
I2I_Word                and     vm_x,K_FFFF
                        jmp     #PushX

I2I_I08                 call    #PopX
I2I_Byte                and     vm_x,#$FF
                        jmp     #PushX

S2S_S16                 call    #PopX
S2S_Word                shl     vm_x,#16
                        sar     vm_x,#16
                        jmp     #PushX

S2S_S08                 call    #PopX
S2S_Byte                shl     vm_x,#24
                        sar     vm_x,#24
                        jmp     #PushX

' Integer square roots run from hub memory (_SquareRoot).
SQR_S32                 call    #RunHub
                        long    @_SquareRootSigned
SQR_I32                 call    #RunHub
                        long    @_SquareRoot

' A special register as a negative pointer: the byte after the opcode holds the low 8
' bits of the register's number, $F0-$FF for 496-511 and $00-$02 for 512-514.
SPR_I32                 rdbyte  vm_x,vm_pc
                        add     vm_pc,#1
                        cmp     vm_x,#$F0 wc
              if_c      add     vm_x,#$100
                        add     vm_x,#$100
                        neg     vm_x,vm_x
                        jmp     #PushX

' The read-only area is ordinary hub memory here.
ROM                     jmp     #Fetch

' ---------------------------------------------------------------------------------------
'  Library routines, run long by long from hub memory.
' ---------------------------------------------------------------------------------------
LMM                     call    #PopX                   ' the library's index
                        shl     vm_x,#2
                        add     vm_x,vm_libtable
                        rdlong  vm_lmm_pc,vm_x
                        andn    vm_lmm_pc,#3            ' the low bits hold the parameter count
                        add     vm_lmm_pc,vm_objbase
LMM_Next                rdlong  :first,vm_lmm_pc        ' four longs a round, in step with the hub
                        add     vm_lmm_pc,#4
:first                  nop
                        rdlong  :second,vm_lmm_pc
                        add     vm_lmm_pc,#4
:second                 nop
                        rdlong  :third,vm_lmm_pc
                        add     vm_lmm_pc,#4
:third                  nop
                        rdlong  :fourth,vm_lmm_pc
                        add     vm_lmm_pc,#4
:fourth                 nop
                        jmp     #LMM_Next

' LMM code calls a subroutine with "jmp #LmmCall" and jumps with "jmp #LmmJump", each
' followed by the target's address as "long @label".
LmmCall                 mov     vm_lmm_ret,vm_lmm_pc
                        add     vm_lmm_ret,#4
LmmJump                 rdlong  vm_lmm_pc,vm_lmm_pc
                        add     vm_lmm_pc,vm_objbase
                        jmp     #LMM_Next

' "call #RunHub" followed by "long @label" runs the LMM code at label.
RunHub                  movs    :address,RunHub_ret
                        mov     vm_lmm_pc,vm_objbase
:address                add     vm_lmm_pc,0-0
                        jmp     #LMM_Next
RunHub_ret              long    0                       ' the address of the long after the call

' An instruction that LMM code sets up and runs: a move between any two registers.
LmmExec                 mov     0-0,0-0
                        jmp     #LMM_Next

' ---------------------------------------------------------------------------------------
'  The core opcodes in use, in the order of their numbers from $C0.
' ---------------------------------------------------------------------------------------
JumpTable
' <<INSERT OPCJMPTABLE>>
OpcJmpTable             jmp     #ADD_I32
' <<FINISH OPCJMPTABLE>>

' Constants: registers named K_ hold the value their name spells and are never written.
K_FFFF                  long    $FFFF
K_FFFFFFFF              long    $FFFFFFFF
K_80000000              long    $80000000

' The bases of the push forms, in the order of their kinds: none, M, A, L.
Bases                   long    0
vm_codebase             long    0                       ' hub address of the program image
vm_ap                   long    0                       ' the current frame's arguments
vm_fp                   long    0                       ' the current frame's locals

vm_pc                   long    0                       ' hub address of the next bytecode
vm_sp                   long    0                       ' top of the evaluation stack
vm_args                 long    0                       ' where the next call's arguments begin; 0: none
vm_retval               long    0                       ' the value a RET passes back
vm_op                   long    0
vm_x                    long    0
vm_y                    long    0
vm_t                    long    0
vm_t1                   long    0
vm_t2                   long    0
vm_t3                   long    0
vm_objbase              long    0
vm_libtable             long    0
vm_argbase              long    0
vm_stackbase            long    0
vm_stacktop             long    0
vm_lmm_pc               long    0
vm_lmm_ret              long    0
vm_fs                   long    0                       ' a float's sign bit
vm_fe                   long    0                       ' a float's exponent
vm_fm                   long    0                       ' a float's significand
vm_ge                   long    0                       ' the second float's exponent
vm_gm                   long    0                       ' the second float's significand

                        fit     480                     ' 16 longs of the cog kept free

' ---------------------------------------------------------------------------------------
'  The serial receiver, a cog of its own: every character that arrives on the input pin
'  goes into the ring RxBuffer, so that none is lost while the interpreter is busy. When
'  the ring is full, characters are dropped until getchar makes room.
' ---------------------------------------------------------------------------------------
                        org     0
Receiver                mov     rx_t,par
                        add     rx_t,#20
                        rdlong  rx_bit,rx_t             ' BitTicks
                        add     rx_t,#12
                        rdlong  rx_mask,rx_t            ' RxMask
                        add     rx_t,#16
                        mov     rx_headp,rx_t           ' RxHead
                        mov     rx_tailp,rx_t
                        add     rx_tailp,#4             ' RxTail
                        mov     rx_buffer,rx_t
                        add     rx_buffer,#44           ' RxBuffer
:char                   waitpne rx_mask,rx_mask         ' the start bit
                        mov     rx_time,rx_bit
                        shr     rx_time,#1
                        add     rx_time,rx_bit
                        add     rx_time,cnt             ' the middle of the first data bit
                        mov     rx_n,#8
:bit                    waitcnt rx_time,rx_bit
                        test    rx_mask,ina wc
                        rcr     rx_data,#1
                        djnz    rx_n,#:bit
                        shr     rx_data,#24
                        mov     rx_t,rx_head
                        add     rx_t,#1
                        and     rx_t,#RX_SIZE-1
                        rdlong  rx_n,rx_tailp
                        cmp     rx_t,rx_n wz            ' full: the character is dropped
              if_nz     add     rx_head,rx_buffer
              if_nz     wrbyte  rx_data,rx_head
              if_nz     mov     rx_head,rx_t
              if_nz     wrlong  rx_head,rx_headp
                        waitpeq rx_mask,rx_mask         ' the stop bit
                        jmp     #:char

rx_head                 long    0
rx_bit                  res     1
rx_mask                 res     1
rx_headp                res     1
rx_tailp                res     1
rx_buffer               res     1
rx_time                 res     1
rx_n                    res     1
rx_data                 res     1
rx_t                    res     1
                        fit     496

' ---------------------------------------------------------------------------------------
'  Hub memory: LMM code (library routines and the helpers above), the tables and the
'  program image.
' ---------------------------------------------------------------------------------------
                        orgx
ObjectRef               long    @ObjectRef              ' its own address, as DAT sees it

' Special registers, reached from PopAddr and PopPtr with a negative pointer in vm_x.
_RegisterGet            neg     vm_t1,vm_x              ' 496 (PAR) to 514 (CHIPVER)
                        movs    LmmExec,vm_t1
                        movd    LmmExec,#vm_x
                        sub     vm_t1,#496
                        cmp     vm_t1,#16 wc
              if_c      jmp     #LmmExec                ' a cog register into vm_x
                        cmp     vm_t1,#16 wz
              if_z      rdlong  vm_x,#0                 ' CLKFREQ
                        cmp     vm_t1,#17 wz
              if_z      rdbyte  vm_x,#4                 ' CLKMODE
                        cmp     vm_t1,#18 wz
              if_z      rdbyte  vm_x,K_FFFF             ' CHIPVER
                        mov     vm_t1,par
                        add     vm_t1,#44
                        wrlong  vm_x,vm_t1
                        mov     vm_x,vm_t1              ' the load reads the hub long Register
                        jmp     #PopAddr_ret

_RegisterPut            neg     vm_t1,vm_x
                        movd    LmmExec,vm_t1
                        movs    LmmExec,#vm_y
                        sub     vm_t1,#496
                        cmp     vm_t1,#16 wc
              if_c      jmp     #LmmExec                ' vm_y into a cog register
                        cmp     vm_t1,#16 wz
              if_z      wrlong  vm_y,#0                 ' CLKFREQ
                        cmp     vm_t1,#17 wz
              if_z      wrbyte  vm_y,#4                 ' CLKMODE
                        mov     vm_x,par
                        add     vm_x,#44                ' the store goes to the hub long Register
                        jmp     #PopPtr_ret

' Integer square roots (SQR.S32 and SQR.I32), a bit of the root at a time; the root of a
' negative number is 0.
_SquareRootSigned       call    #PopX
                        mins    vm_x,#0
                        add     vm_lmm_pc,#4            ' over the pop below
_SquareRoot             call    #PopX
                        mov     vm_y,#0
                        mov     vm_t1,#1
                        shl     vm_t1,#30
_SqrBit                 mov     vm_t2,vm_y
                        add     vm_t2,vm_t1
                        cmp     vm_x,vm_t2 wc
              if_nc     sub     vm_x,vm_t2
                        shr     vm_y,#1
              if_nc     add     vm_y,vm_t1
                        shr     vm_t1,#2 wz
_SqrLoop       if_nz     sub     vm_lmm_pc,#@_SqrLoop+4-@_SqrBit
                        mov     vm_x,vm_y
                        jmp     #PushX

' The stack has reached the end of its memory: the program stops with a message.
_StackOverflow          rdlong  vm_y,vm_lmm_pc          ' the address in the next long
                        long    @_OverflowText           ' a no-op
                        add     vm_y,vm_objbase
_OverflowChar           rdbyte  vm_x,vm_y wz
              if_z      mov     vm_pc,#0                ' the end of the call
              if_z      jmp     #Finished
                        add     vm_y,#1
                        jmp     #LmmCall
                        long    @_SendByte
_OverflowLoop           sub     vm_lmm_pc,#@_OverflowLoop+4-@_OverflowChar
_OverflowText           byte    13, 10, "Stack overflow", 13, 10, 0
                        long                            ' ALIGN the code that follows

' Sends the low byte of vm_x on the serial output pin, with one start and one stop bit.
' An LMM subroutine; changes vm_x, vm_t and vm_t1 to vm_t3.
_SendByte               mov     vm_t,par
                        add     vm_t,#28
                        rdlong  vm_t,vm_t               ' TxMask
                        mov     vm_t1,par
                        add     vm_t1,#20
                        rdlong  vm_t1,vm_t1             ' BitTicks
                        and     vm_x,#$FF
                        or      vm_x,#$100              ' the stop bit
                        shl     vm_x,#1                 ' the start bit
                        mov     vm_t2,#10
                        mov     vm_t3,cnt
                        add     vm_t3,vm_t1
_SendBit                shr     vm_x,#1 wc
                        muxc    outa,vm_t
                        waitcnt vm_t3,vm_t1
                        sub     vm_t2,#1 wz
_SendLoop      if_nz     sub     vm_lmm_pc,#@_SendLoop+4-@_SendBit
                        mov     vm_lmm_pc,vm_lmm_ret

' ---------------------------------------------------------------------------------------
'  Integer library routines: operands from the stack, the result pushed.
' ---------------------------------------------------------------------------------------
' Multiplication: the low 32 bits are the same for signed and unsigned operands.
LIB_MPY_S32
LIB_MPY_I32             call    #PopYX
                        call    #Multiply
                        jmp     #PushX

' The high 32 bits of the 64-bit product.
LIB_MBG_I32             call    #PopYX
                        call    #Multiply
                        mov     vm_x,vm_t1
                        jmp     #PushX

LIB_MBG_S32             call    #PopYX
                        mov     vm_t,vm_x
                        call    #Multiply
                        cmps    vm_t,#0 wc              ' the unsigned product less the
              if_c      sub     vm_t1,vm_y              ' corrections for negative operands
                        cmps    vm_y,#0 wc
              if_c      sub     vm_t1,vm_t
                        mov     vm_x,vm_t1
                        jmp     #PushX

LIB_DIV_I32             call    #PopYX
                        call    #Divide
                        jmp     #PushX

LIB_MOD_I32             call    #PopYX
                        call    #Divide
                        mov     vm_x,vm_t1
                        jmp     #PushX

' Signed division truncates towards zero; the remainder takes the dividend's sign.
LIB_DIV_S32             call    #PopYX
                        mov     vm_t3,vm_x
                        xor     vm_t3,vm_y              ' the quotient's sign
                        abs     vm_x,vm_x
                        abs     vm_y,vm_y wz
              if_z      neg     vm_x,#1                 ' divided by zero: -1
              if_z      jmp     #PushX
                        call    #Divide
                        cmps    vm_t3,#0 wc
              if_c      neg     vm_x,vm_x
                        jmp     #PushX

LIB_MOD_S32             call    #PopYX
                        mov     vm_t3,vm_x
                        abs     vm_x,vm_x
                        abs     vm_y,vm_y
                        call    #Divide
                        mov     vm_x,vm_t1
                        cmps    vm_t3,#0 wc
              if_c      neg     vm_x,vm_x
                        jmp     #PushX

LIB_ABS_S32             call    #PopX
                        abs     vm_x,vm_x
                        jmp     #PushX

' The greater (HGH) and the lesser (LOW) of two values.
LIB_HGH_I32             call    #PopYX
                        min     vm_x,vm_y
                        jmp     #PushX

LIB_HGH_S32             call    #PopYX
                        mins    vm_x,vm_y
                        jmp     #PushX

LIB_LOW_I32             call    #PopYX
                        max     vm_x,vm_y
                        jmp     #PushX

LIB_LOW_S32             call    #PopYX
                        maxs    vm_x,vm_y
                        jmp     #PushX

' Copies vm_t bytes from vm_y up to vm_x.
LIB_MOV_I08             call    #PopTarget
                        cmp     vm_t,#0 wz
              if_z      jmp     #Fetch
_MovByte                rdbyte  vm_t1,vm_y
                        wrbyte  vm_t1,vm_x
                        add     vm_y,#1
                        add     vm_x,#1
                        sub     vm_t,#1 wz
_MovLoop       if_nz     sub     vm_lmm_pc,#@_MovLoop+4-@_MovByte
                        jmp     #Fetch

' ---------------------------------------------------------------------------------------
'  Floating-point library routines. Inside them a float is a sign bit (vm_fs), a biased
'  exponent (vm_fe) and a significand with its top bit set (vm_fm), worth
'  vm_fm / 2^31 * 2^(vm_fe - 127); subnormals get an exponent of 0 or below.
' ---------------------------------------------------------------------------------------
' Unpacks the float in vm_t1 into vm_fe and vm_fm: zero gives vm_fm 0, infinity and NaN
' vm_fe 255. An LMM subroutine.
_FUnpack                mov     vm_fe,vm_t1
                        shl     vm_fe,#1
                        shr     vm_fe,#24 wz
                        mov     vm_fm,vm_t1
                        shl     vm_fm,#8
              if_nz     or      vm_fm,K_80000000
              if_z      mov     vm_fe,#1                ' a subnormal
              if_z      call    #Normalize
                        mov     vm_lmm_pc,vm_lmm_ret

' Rounds vm_fs, vm_fe and vm_fm to the nearest float (ties to even) and pushes it: an
' exponent too large gives infinity, one too small a subnormal or a zero.
_FPack                  mov     vm_x,vm_fs
                        cmp     vm_fm,#0 wz
              if_z      jmp     #PushX
                        maxs    vm_fe,#255
                        mov     vm_t1,#1
                        subs    vm_t1,vm_fe             ' the places to shift a subnormal
                        cmps    vm_t1,#1 wc
              if_nc     mov     vm_fe,#1
              if_nc     max     vm_t1,#31
              if_nc     mov     vm_t2,vm_fm
              if_nc     shr     vm_fm,vm_t1
              if_nc     neg     vm_t1,vm_t1
              if_nc     shl     vm_t2,vm_t1 wz          ' the bits shifted out
              if_nc_and_nz or   vm_fm,#1                ' stick to the lowest bit
                        mov     vm_t1,vm_fm
                        and     vm_t1,#$FF              ' the bits below the last place
                        shr     vm_fm,#8
                        cmp     vm_t1,#$80 wc, wz
              if_a      add     vm_fm,#1
              if_z      test    vm_fm,#1 wc
              if_z_and_c add    vm_fm,#1
                        sub     vm_fe,#1
                        shl     vm_fe,#23
                        add     vm_fm,vm_fe             ' a carry of the rounding moves into the exponent
                        mov     vm_t1,#$FF
                        shl     vm_t1,#23
                        max     vm_fm,vm_t1             ' infinity at most
                        or      vm_x,vm_fm
                        jmp     #PushX

' Ends the operation when vm_x or vm_y is a NaN, pushing it made quiet (vm_x first);
' otherwise returns. An LMM subroutine.
_FNaNs                  mov     vm_t2,#$FF
                        shl     vm_t2,#24               ' infinity, shifted left once
                        mov     vm_t3,#1
                        shl     vm_t3,#22               ' the quiet bit
                        mov     vm_t1,vm_x
                        shl     vm_t1,#1
                        cmp     vm_t2,vm_t1 wc
              if_c      or      vm_x,vm_t3
              if_c      jmp     #PushX
                        mov     vm_t1,vm_y
                        shl     vm_t1,#1
                        cmp     vm_t2,vm_t1 wc
              if_c      or      vm_y,vm_t3
              if_c      mov     vm_x,vm_y
              if_c      jmp     #PushX
                        mov     vm_lmm_pc,vm_lmm_ret

' The result of an invalid operation.
_FInvalid               mov     vm_x,#1
                        shl     vm_x,#22
                        neg     vm_x,vm_x               ' $FFC00000
                        jmp     #PushX

LIB_SUB_F32             call    #PopYX
                        jmp     #LmmCall
                        long    @_FNaNs
                        xor     vm_y,K_80000000
                        jmp     #LmmJump
                        long    @_FSum

LIB_ADD_F32             call    #PopYX
                        jmp     #LmmCall
                        long    @_FNaNs
_FSum                   mov     vm_t1,vm_x
                        shl     vm_t1,#1
                        mov     vm_t2,vm_y
                        shl     vm_t2,#1
                        cmp     vm_t1,vm_t2 wc          ' the greater magnitude into vm_x
              if_c      mov     vm_t,vm_x
              if_c      mov     vm_x,vm_y
              if_c      mov     vm_y,vm_t
              if_c      mov     vm_t,vm_t1
              if_c      mov     vm_t1,vm_t2
              if_c      mov     vm_t2,vm_t
                        mov     vm_t,vm_x
                        xor     vm_t,vm_y               ' bit 31: the signs differ
                        mov     vm_t3,#$FF
                        shl     vm_t3,#24
                        cmp     vm_t1,vm_t3 wz
              if_nz     jmp     #LmmJump
                        long    @_FSumFinite
                        cmp     vm_t2,vm_t3 wz          ' infinity: less infinity is invalid
              if_z      shl     vm_t,#1 wc
              if_z_and_c jmp    #LmmJump
                        long    @_FInvalid
                        jmp     #PushX
_FSumFinite             cmp     vm_t1,#0 wz
              if_z      and     vm_x,vm_y               ' two zeros: -0 only from -0 + -0
              if_z      jmp     #PushX
                        cmp     vm_t2,#0 wz
              if_z      jmp     #PushX
                        mov     vm_fs,vm_x
                        and     vm_fs,K_80000000
                        mov     vm_t1,vm_y
                        jmp     #LmmCall
                        long    @_FUnpack
                        mov     vm_ge,vm_fe
                        mov     vm_gm,vm_fm
                        mov     vm_t1,vm_x
                        jmp     #LmmCall
                        long    @_FUnpack
                        mov     vm_t1,vm_fe
                        sub     vm_t1,vm_ge
                        max     vm_t1,#31               ' the places between them
                        shr     vm_fm,#1                ' room for a carry
                        shr     vm_gm,#1
                        add     vm_fe,#1
                        mov     vm_t2,vm_gm
                        shr     vm_gm,vm_t1             ' the smaller aligned with the greater
                        neg     vm_t1,vm_t1 wz
              if_nz     shl     vm_t2,vm_t1 wz          ' the bits shifted out
              if_nz     or      vm_gm,#1                ' stick to the lowest bit
                        shl     vm_t,#1 wc
              if_nc     add     vm_fm,vm_gm
              if_c      sub     vm_fm,vm_gm wz
              if_c_and_z mov    vm_x,#0                 ' an exact zero is +0
              if_c_and_z jmp    #PushX
                        call    #Normalize
                        jmp     #LmmJump
                        long    @_FPack


LIB_MPY_F32             call    #PopYX
                        jmp     #LmmCall
                        long    @_FNaNs
                        mov     vm_t,#0
                        jmp     #LmmCall
                        long    @_FClasses
                        mov     vm_t1,vm_y
                        jmp     #LmmCall
                        long    @_FUnpack
                        mov     vm_ge,vm_fe
                        mov     vm_gm,vm_fm
                        mov     vm_t1,vm_x
                        jmp     #LmmCall
                        long    @_FUnpack
                        add     vm_fe,vm_ge
                        sub     vm_fe,#126
                        mov     vm_x,vm_fm
                        mov     vm_y,vm_gm
                        call    #Multiply               ' the top half of the product
                        mov     vm_fm,vm_t1
                        cmp     vm_x,#0 wz
              if_nz     or      vm_fm,#1                ' the lower half sticks to the lowest bit
                        call    #Normalize
                        jmp     #LmmJump
                        long    @_FPack

LIB_DIV_F32             call    #PopYX
                        jmp     #LmmCall
                        long    @_FNaNs
                        mov     vm_t,#4
                        jmp     #LmmCall
                        long    @_FClasses
                        mov     vm_t1,vm_y
                        jmp     #LmmCall
                        long    @_FUnpack
                        mov     vm_ge,vm_fe
                        mov     vm_gm,vm_fm
                        mov     vm_t1,vm_x
                        jmp     #LmmCall
                        long    @_FUnpack
                        sub     vm_fe,vm_ge
                        add     vm_fe,#127
                        mov     vm_t1,vm_fm
                        shr     vm_t1,#2
                        mov     vm_x,#0
                        mov     vm_y,vm_gm
                        shr     vm_y,#1
                        call    #DivideLong             ' vm_fm * 2^30 / (vm_gm / 2)
                        mov     vm_fm,vm_x
                        cmp     vm_t1,#0 wz
              if_nz     or      vm_fm,#1                ' a remainder sticks to the lowest bit
                        call    #Normalize
                        jmp     #LmmJump
                        long    @_FPack

' The special operands of a product (vm_t 0) or a quotient (vm_t 4), an LMM subroutine:
' the result's sign into vm_fs; ends the operation when the result is infinite, zero or
' invalid, else returns.
_FClasses               mov     vm_fs,vm_x
                        xor     vm_fs,vm_y
                        and     vm_fs,K_80000000
                        mov     vm_t3,#$FF
                        shl     vm_t3,#24               ' infinity, shifted left once
                        mov     vm_t1,vm_x
                        shl     vm_t1,#1
                        mov     vm_t2,vm_y
                        shl     vm_t2,#1
                        mov     vm_fe,#0                ' bit 0: infinite, bit 1: zero
                        cmp     vm_t1,vm_t3 wz
              if_z      or      vm_fe,#1
                        cmp     vm_t1,#0 wz
              if_z      or      vm_fe,#2
                        mov     vm_fm,#1                ' what an infinite vm_y makes
                        mov     vm_ge,#2                ' what a zero vm_y makes
                        test    vm_t,#4 wz
              if_nz     mov     vm_fm,#2                ' the other way round for a divisor
              if_nz     mov     vm_ge,#1
                        cmp     vm_t2,vm_t3 wz
              if_z      or      vm_fe,vm_fm
                        cmp     vm_t2,#0 wz
              if_z      or      vm_fe,vm_ge
                        cmp     vm_fe,#3 wz             ' both: 0 * inf, 0 / 0, inf / inf
              if_z      jmp     #LmmJump
                        long    @_FInvalid
                        cmp     vm_fe,#2 wz
              if_z      mov     vm_x,vm_fs              ' a zero
              if_z      jmp     #PushX
                        shr     vm_t3,#1
                        or      vm_t3,vm_fs
                        cmp     vm_fe,#1 wz
              if_z      mov     vm_x,vm_t3              ' an infinity
              if_z      jmp     #PushX
                        mov     vm_lmm_pc,vm_lmm_ret

' The square root.
LIB_SQR_F32             call    #PopX
                        mov     vm_y,vm_x
                        jmp     #LmmCall
                        long    @_FNaNs
                        mov     vm_t1,vm_x
                        shl     vm_t1,#1 wz
              if_z      jmp     #PushX                  ' a zero: itself
                        test    vm_x,K_80000000 wz
              if_nz     jmp     #LmmJump                ' below zero: invalid
                        long    @_FInvalid
                        mov     vm_t3,#$FF
                        shl     vm_t3,#24
                        cmp     vm_t1,vm_t3 wz
              if_z      jmp     #PushX                  ' infinity: itself
                        mov     vm_t1,vm_x
                        jmp     #LmmCall
                        long    @_FUnpack
                        mov     vm_fs,#0
                        sub     vm_fe,#127
                        test    vm_fe,#1 wz             ' an even power of two:
              if_z      shr     vm_fm,#1                ' the radicand is vm_fm / 2
              if_nz     sub     vm_fe,#1                ' an odd one: vm_fm and one power less
                        sar     vm_fe,#1
                        add     vm_fe,#127
                        mov     vm_gm,#0                ' the root
                        mov     vm_ge,#0                ' the remainder
                        mov     vm_t2,#26               ' bits of the root
_FSqrBit                shl     vm_fm,#1 wc
                        rcl     vm_ge,#1
                        shl     vm_fm,#1 wc
                        rcl     vm_ge,#1                ' the next two bits of the radicand
                        mov     vm_t1,vm_gm
                        shl     vm_t1,#2
                        or      vm_t1,#1
                        cmpsub  vm_ge,vm_t1 wc
                        rcl     vm_gm,#1
                        sub     vm_t2,#1 wz
_FSqrLoop      if_nz     sub     vm_lmm_pc,#@_FSqrLoop+4-@_FSqrBit
                        mov     vm_fm,vm_gm
                        shl     vm_fm,#6
                        cmp     vm_ge,#0 wz
              if_nz     or      vm_fm,#1                ' a remainder sticks to the lowest bit
                        jmp     #LmmJump
                        long    @_FPack

' The remainder of a division truncated toward zero (C's fmod), exact.
LIB_MOD_F32             call    #PopYX
                        jmp     #LmmCall
                        long    @_FNaNs
                        mov     vm_t1,vm_x
                        shl     vm_t1,#1
                        mov     vm_t2,vm_y
                        shl     vm_t2,#1
                        mov     vm_t3,#$FF
                        shl     vm_t3,#24
                        cmp     vm_t1,vm_t3 wz          ' an infinite dividend
              if_nz     cmp     vm_t2,#0 wz             ' or a zero divisor: invalid
              if_z      jmp     #LmmJump
                        long    @_FInvalid
                        cmp     vm_t1,vm_t2 wc          ' smaller than the divisor: itself
              if_c      jmp     #PushX
                        mov     vm_fs,vm_x
                        and     vm_fs,K_80000000
                        mov     vm_t1,vm_y
                        jmp     #LmmCall
                        long    @_FUnpack
                        mov     vm_ge,vm_fe
                        mov     vm_gm,vm_fm
                        mov     vm_t1,vm_x
                        jmp     #LmmCall
                        long    @_FUnpack
                        shr     vm_fm,#8                ' both as 24-bit integers
                        shr     vm_gm,#8
                        sub     vm_fe,vm_ge wz          ' the places between them
_FModSkip      if_z      add     vm_lmm_pc,#@_FModLast-@_FModSkip-4
_FModBit                cmpsub  vm_fm,vm_gm
                        shl     vm_fm,#1
                        sub     vm_fe,#1 wz
_FModLoop      if_nz     sub     vm_lmm_pc,#@_FModLoop+4-@_FModBit
_FModLast               cmpsub  vm_fm,vm_gm
                        mov     vm_x,vm_fs
                        cmp     vm_fm,#0 wz
              if_z      jmp     #PushX                  ' a zero with the dividend's sign
                        shl     vm_fm,#8
                        mov     vm_fe,vm_ge
                        call    #Normalize
                        jmp     #LmmJump
                        long    @_FPack

LIB_ABS_F32             call    #PopX
                        andn    vm_x,K_80000000
                        jmp     #PushX

LIB_NEG_F32             call    #PopX
                        xor     vm_x,K_80000000
                        jmp     #PushX

' Unsigned (I2F) and signed (S2F) integers to floats, rounded to the nearest.
LIB_I2F_F32             call    #PopX
                        mov     vm_fs,#0
                        add     vm_lmm_pc,#@_FFromInt-@LIB_S2F_F32
LIB_S2F_F32             call    #PopX
                        mov     vm_fs,vm_x
                        and     vm_fs,K_80000000
                        abs     vm_x,vm_x
_FFromInt               mov     vm_fm,vm_x
                        mov     vm_fe,#158              ' 127 + 31
                        call    #Normalize
                        jmp     #LmmJump
                        long    @_FPack

' Floats to signed integers, truncated toward zero.
LIB_F2S_S32             call    #PopX
                        jmp     #LmmCall
                        long    @_FToInt
                        jmp     #PushX

LIB_F2S_S16             call    #PopX
                        jmp     #LmmCall
                        long    @_FToInt
                        jmp     #S2S_Word

LIB_F2S_S08             call    #PopX
                        jmp     #LmmCall
                        long    @_FToInt
                        jmp     #S2S_Byte

' vm_x as an integer, truncated; NaN, infinities and values out of range give
' $80000000. An LMM subroutine.
_FToInt                 mov     vm_t1,vm_x
                        shl     vm_t1,#1
                        shr     vm_t1,#24               ' the exponent
                        mov     vm_t2,#158
                        sub     vm_t2,vm_t1             ' the places to shift right
                        cmps    vm_t2,#1 wc
              if_c      mov     vm_x,K_80000000         ' 2^31 or more
              if_c      mov     vm_lmm_pc,vm_lmm_ret
                        mov     vm_t3,vm_x
                        shl     vm_x,#8
                        or      vm_x,K_80000000
                        cmp     vm_t2,#32 wc
              if_nc     mov     vm_x,#0                 ' below 1
              if_c      shr     vm_x,vm_t2
                        cmps    vm_t3,#0 wc
              if_c      neg     vm_x,vm_x
                        mov     vm_lmm_pc,vm_lmm_ret

' Comparison keys, an LMM subroutine: vm_t1 and vm_t2 get vm_x and vm_y as signed
' integers in the order of the floats (the two zeros alike); C is set when either is a
' NaN, and vm_t3 holds infinity shifted left once.
_FKeys                  mov     vm_t3,#$FF
                        shl     vm_t3,#24
                        mov     vm_t1,vm_x
                        shl     vm_t1,#1
                        cmp     vm_t3,vm_t1 wc
                        mov     vm_t2,vm_y
                        shl     vm_t2,#1
              if_nc     cmp     vm_t3,vm_t2 wc
                        shr     vm_t1,#1
                        shr     vm_t2,#1
                        test    vm_x,K_80000000 wz
              if_nz     neg     vm_t1,vm_t1
                        test    vm_y,K_80000000 wz
              if_nz     neg     vm_t2,vm_t2
                        mov     vm_lmm_pc,vm_lmm_ret

LIB_JEQ_F32             call    #PopTarget
                        jmp     #LmmCall
                        long    @_FKeys
              if_nc     cmp     vm_t1,vm_t2 wz
              if_nc_and_z mov   vm_pc,vm_t
                        jmp     #Fetch

LIB_JNE_F32             call    #PopTarget
                        jmp     #LmmCall
                        long    @_FKeys
              if_nc     cmp     vm_t1,vm_t2 wz
              if_c_or_nz mov    vm_pc,vm_t
                        jmp     #Fetch

LIB_JGT_F32             call    #PopTarget
                        jmp     #LmmCall
                        long    @_FKeys
              if_c      jmp     #Fetch
                        cmps    vm_t1,vm_t2 wc, wz
              if_a      mov     vm_pc,vm_t
                        jmp     #Fetch

LIB_JGE_F32             call    #PopTarget
                        jmp     #LmmCall
                        long    @_FKeys
              if_c      jmp     #Fetch
                        cmps    vm_t1,vm_t2 wc
              if_ae     mov     vm_pc,vm_t
                        jmp     #Fetch

LIB_JLT_F32             call    #PopTarget
                        jmp     #LmmCall
                        long    @_FKeys
              if_c      jmp     #Fetch
                        cmps    vm_t1,vm_t2 wc
              if_b      mov     vm_pc,vm_t
                        jmp     #Fetch

LIB_JLE_F32             call    #PopTarget
                        jmp     #LmmCall
                        long    @_FKeys
              if_c      jmp     #Fetch
                        cmps    vm_t1,vm_t2 wc, wz
              if_be     mov     vm_pc,vm_t
                        jmp     #Fetch

' A float is true when it is not a zero (a NaN is true).
LIB_JPT_F32             call    #PopYX
                        shl     vm_x,#1 wz
              if_nz     mov     vm_pc,vm_y
                        jmp     #Fetch

LIB_JPF_F32             call    #PopYX
                        shl     vm_x,#1 wz
              if_z      mov     vm_pc,vm_y
                        jmp     #Fetch

' The greater and the lesser of two floats; of a NaN and a number, the number.
LIB_HGH_F32             call    #PopYX
                        jmp     #LmmCall
                        long    @_FKeys
              if_c      jmp     #LmmJump
                        long    @_FNotNaN
                        cmps    vm_t1,vm_t2 wc
              if_c      mov     vm_x,vm_y
                        jmp     #PushX

LIB_LOW_F32             call    #PopYX
                        jmp     #LmmCall
                        long    @_FKeys
              if_c      jmp     #LmmJump
                        long    @_FNotNaN
                        cmps    vm_t2,vm_t1 wc
              if_c      mov     vm_x,vm_y
                        jmp     #PushX

_FNotNaN                mov     vm_t1,vm_x
                        shl     vm_t1,#1
                        cmp     vm_t3,vm_t1 wc
              if_c      mov     vm_x,vm_y               ' vm_x is the NaN
                        jmp     #PushX

' ---------------------------------------------------------------------------------------
'  Functions a C program imports: arguments from the argument frame, the value pushed.
' ---------------------------------------------------------------------------------------
' int putchar(int c): sends c on the serial output pin and returns it.
' <<LIB PUTCHAR 1>>
_putchar                rdlong  vm_x,vm_ap
                        jmp     #LmmCall
                        long    @_SendByte
                        rdlong  vm_x,vm_ap
                        jmp     #PushX

' int getchar(void): waits for the next character from the serial input pin, which the
' receiver cog has put into RxBuffer. A byte $FF reads as -1 (EOF): the simulator sends
' $FF when its input has ended.
' <<LIB GETCHAR 0>>
_getchar                mov     vm_t,par
                        add     vm_t,#48                ' RxHead
                        mov     vm_t1,par
                        add     vm_t1,#52               ' RxTail
                        rdlong  vm_t2,vm_t1
_GetWait                rdlong  vm_t3,vm_t
                        cmp     vm_t3,vm_t2 wz
_GetLoop       if_z      sub     vm_lmm_pc,#@_GetLoop+4-@_GetWait
                        mov     vm_t3,par
                        add     vm_t3,#92               ' RxBuffer
                        add     vm_t3,vm_t2
                        rdbyte  vm_x,vm_t3
                        add     vm_t2,#1
                        and     vm_t2,#RX_SIZE-1
                        wrlong  vm_t2,vm_t1
                        cmp     vm_x,#$FF wz
              if_z      neg     vm_x,#1
                        jmp     #PushX

' int waitms(int ms): waits ms milliseconds and returns 0.
' <<LIB WAITMS 1>>
_waitms                 mov     vm_t1,par
                        add     vm_t1,#24
                        rdlong  vm_t1,vm_t1             ' MsTicks
                        mov     vm_t3,cnt
                        add     vm_t3,vm_t1
                        rdlong  vm_t2,vm_ap wz
                        mov     vm_x,#0
              if_z      jmp     #PushX
_WaitTick               waitcnt vm_t3,vm_t1
                        sub     vm_t2,#1 wz
_WaitLoop      if_nz     sub     vm_lmm_pc,#@_WaitLoop+4-@_WaitTick
                        jmp     #PushX


' The libraries in use: argument count and name, then routine addresses.
' <<IF KERNEL.LIBS>>
' <<INSERT LIBNAMES>>
LibNames        byte    1, "putchar", 0                 ' +0    putchar(int)
' <<FINISH LIBNAMES>>
' <<INSERT LIBPTRTABLE>>
LibPtrTable     long    @_putchar       | 1             ' +0    putchar(int)
' <<FINISH LIBPTRTABLE>>
' <<END>>

' The opcodes in use, for debuggers: numbers with names, then routine addresses.
' <<INSERT OPCNAMES>>
OpcNames        byte    $00, "?", 0
' <<FINISH OPCNAMES>>
' <<INSERT OPCPTRTABLE>>
OpcPtrTable     word    ADD_I32                         ' C0
' <<FINISH OPCPTRTABLE>>

' The program's variables made by the compiler: type, address and name.
' <<INSERT VARNAMES>>
VarNames        byte    0
' <<FINISH VARNAMES>>

' The program image. Its longs lie on long boundaries of the image.
                        long                            ' ALIGN the image on a long
' <<INSERT LCCCODE>>
LccCode Byte    $84, $13                        ' 0000          NUM.P32 #MEM+main
' <<FINISH LCCCODE>>
