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
''  The evaluation stack lies in hub memory and grows upwards. A call (JFI, JSI) pushes
''  a frame of four longs: the return address, the caller's frame and argument pointers,
''  and the size of the arguments with bit 0 set when the caller wants a value. ARG
''  leaves its value on the stack and counts it; the callee's argument frame starts at
''  the first counted value. ENT takes the frame size when one was pushed since the call
''  and reserves that many bytes for locals; RET and EXT unwind the frame.
''
''  Library routines run as LMM code: long by long from hub memory. The LMM opcode takes
''  the library's index from the stack, finds the routine in LibPtrTable (its address,
''  with the parameter count in the low bits), loads up to three arguments of the
''  current argument frame into vm_arg0..vm_arg2 and runs it. Library opcodes such as
''  MPY.S32 reach it as "NUM.I32 #LIB+n" followed by LMM and take their operands from the
''  stack; imported C functions reach it through a stub (ENT, NUM.I32 #LIB+n, LMM,
''  RET.I32). A routine ends by jumping back into the interpreter with its value pushed.
''  An imported function is defined by a line "' <<LIB NAME n>>" (its name in capitals
''  and its parameter count) followed by the routine's label.
''  There is no floating point in this kernel.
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
  STACK_LONGS   = 256                           ' the interpreter's evaluation stack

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
  long  ArgCount                                ' +36 arguments stored by Kernel_Push
  long  Args[MAX_ARGS]                          ' +40 the outermost call's argument frame
  long  Stack[STACK_LONGS]
  long  Cog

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
  Cog := cognew( @Entry, @Command ) + 1
  return Cog

PUB Kernel_Stop
  if Cog
    cogstop( Cog~ - 1 )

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
                        add     vm_t1,#4
                        rdlong  vm_bitticks,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_msticks,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_txmask,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_rxmask,vm_t1
                        mov     vm_argbase,par
                        add     vm_argbase,#40
                        mov     vm_stackbase,vm_argbase
                        add     vm_stackbase,#MAX_ARGS*4
                        or      outa,vm_txmask          ' the serial line idles high
                        or      dira,vm_txmask

' Wait for a call from Spin; its frame returns to address 0, which ends the call.
Idle                    rdlong  vm_t,par wz
              if_z      jmp     #Idle
                        mov     vm_sp,vm_stackbase
                        mov     vm_pc,#0
                        mov     vm_y,#0
                        call    #PushFrame
                        mov     vm_ap,vm_argbase
                        mov     vm_fp,vm_sp
                        mov     vm_argc,#0
                        mov     vm_pc,vm_t
                        jmp     #Fetch

' Pushes vm_x, then fetches and runs the next bytecode.
PushX                   wrlong  vm_x,vm_sp
                        add     vm_sp,#4
Fetch                   rdbyte  vm_op,vm_pc
                        add     vm_pc,#1
                        cmp     vm_op,#$80 wc
              if_c      jmp     #Packed
                        cmp     vm_op,#$C0 wc
              if_c      jmp     #PushForm
                        sub     vm_op,#$C0
                        add     vm_op,#JumpTable
                        movs    Dispatch,vm_op
                        nop                             ' the change must not be next in line
Dispatch                jmp     #0-0

' $00-$7F: 2^n, 2^n - 1, NOT 2^n or -2^n.
Packed                  mov     vm_x,#1
                        shl     vm_x,vm_op
                        test    vm_op,#$20 wz
                        test    vm_op,#$40 wc
              if_nc_and_nz sub  vm_x,#1
              if_c      neg     vm_x,vm_x
              if_c_and_z sub    vm_x,#1
                        jmp     #PushX

' $80-$BF: a number in the bytes that follow, or a short offset, plus the kind's base.
PushForm                mov     vm_t1,vm_op
                        shr     vm_t1,#4
                        and     vm_t1,#3 wz
              if_z      jmp     #PushBytes
                        mov     vm_x,vm_op
                        and     vm_x,#15
                        jmp     #AddBase
PushBytes               mov     vm_t2,vm_op
                        and     vm_t2,#3
                        add     vm_t2,#1
                        mov     vm_x,#0
:getbyte                rdbyte  vm_t3,vm_pc
                        add     vm_pc,#1
                        shl     vm_x,#8
                        or      vm_x,vm_t3
                        djnz    vm_t2,#:getbyte
                        mov     vm_t1,vm_op
                        shr     vm_t1,#2
                        and     vm_t1,#3
AddBase                 cmp     vm_t1,#1 wz
              if_z      add     vm_x,vm_codebase
                        cmp     vm_t1,#2 wz
              if_z      add     vm_x,vm_ap
                        cmp     vm_t1,#3 wz
              if_z      add     vm_x,vm_fp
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

PushFrame               wrlong  vm_pc,vm_sp
                        add     vm_sp,#4
                        wrlong  vm_fp,vm_sp
                        add     vm_sp,#4
                        wrlong  vm_ap,vm_sp
                        add     vm_sp,#4
                        wrlong  vm_y,vm_sp
                        add     vm_sp,#4
PushFrame_ret           ret

' Unsigned division: vm_x / vm_y into vm_x, the remainder into vm_t1.
Divide                  mov     vm_t1,#0
                        mov     vm_t2,#32
:bit                    shl     vm_x,#1 wc
                        rcl     vm_t1,#1 wc
              if_c      sub     vm_t1,vm_y              ' the remainder overflowed: it is above vm_y
              if_nc     cmpsub  vm_t1,vm_y wc
              if_c      or      vm_x,#1
                        djnz    vm_t2,#:bit
Divide_ret              ret

' ---------------------------------------------------------------------------------------
'  Calls and frames.
' ---------------------------------------------------------------------------------------
JFI_I32                 mov     vm_y,#1                 ' the caller wants the value
                        jmp     #CallRoutine
JSI                     mov     vm_y,#0
CallRoutine             call    #PopX                   ' the routine's address
                        mov     vm_t1,vm_argc
                        shl     vm_t1,#2
                        mov     vm_t2,vm_sp
                        sub     vm_t2,vm_t1             ' the callee's argument frame
                        or      vm_y,vm_t1
                        call    #PushFrame
                        mov     vm_ap,vm_t2
                        mov     vm_fp,vm_sp
                        mov     vm_argc,#0
                        mov     vm_pc,vm_x
                        jmp     #Fetch

ARG_I32                 add     vm_argc,#1
                        jmp     #Fetch

ENT                     cmp     vm_sp,vm_fp wz          ' a frame size pushed since the call?
              if_z      jmp     #Fetch
                        call    #PopX
                        add     vm_sp,vm_x              ' room for the locals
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
GTI_I32                 call    #PopX
                        rdlong  vm_x,vm_x
                        jmp     #PushX

GTI_I16                 call    #PopX
                        rdword  vm_x,vm_x
                        jmp     #PushX

GTI_I08                 call    #PopX
                        rdbyte  vm_x,vm_x
                        jmp     #PushX

GTI_S16                 call    #PopX
                        rdword  vm_x,vm_x
                        jmp     #S2S_Word

GTI_S08                 call    #PopX
                        rdbyte  vm_x,vm_x
                        jmp     #S2S_Byte

PTI_I32                 call    #PopYX
                        wrlong  vm_y,vm_x
                        jmp     #Fetch

PTI_I16                 call    #PopYX
                        wrword  vm_y,vm_x
                        jmp     #Fetch

PTI_I08                 call    #PopYX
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

' Integer square root, a bit of the root at a time.
SQR_S32                 call    #PopX
                        cmps    vm_x,#0 wc
              if_c      mov     vm_x,#0
                        jmp     #SquareRoot
SQR_I32                 call    #PopX
SquareRoot              mov     vm_y,#0
                        mov     vm_t1,#1
                        shl     vm_t1,#30
:bit                    mov     vm_t2,vm_y
                        add     vm_t2,vm_t1
                        cmp     vm_x,vm_t2 wc
              if_nc     sub     vm_x,vm_t2
                        shr     vm_y,#1
              if_nc     add     vm_y,vm_t1
                        shr     vm_t1,#2 wz
              if_nz     jmp     #:bit
                        mov     vm_x,vm_y
                        jmp     #PushX

' A special register: its number $1F0 + n follows the opcode as one byte.
SPR_I32                 rdbyte  vm_t1,vm_pc
                        add     vm_pc,#1
                        and     vm_t1,#$0F
                        add     vm_t1,#$1F0
                        movs    SprRead,vm_t1
                        nop                             ' the change must not be next in line
SprRead                 mov     vm_x,0-0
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
                        mov     vm_t1,vm_ap
                        rdlong  vm_arg0,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_arg1,vm_t1
                        add     vm_t1,#4
                        rdlong  vm_arg2,vm_t1
LMM_Next                rdlong  LMM_Inst,vm_lmm_pc
                        add     vm_lmm_pc,#4
LMM_Inst                nop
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

vm_pc                   long    0                       ' hub address of the next bytecode
vm_sp                   long    0                       ' top of the evaluation stack
vm_fp                   long    0                       ' the current frame's locals
vm_ap                   long    0                       ' the current frame's arguments
vm_argc                 long    0                       ' arguments counted for the next call
vm_retval               long    0                       ' the value a RET passes back
vm_op                   long    0
vm_x                    long    0
vm_y                    long    0
vm_t                    long    0
vm_t1                   long    0
vm_t2                   long    0
vm_t3                   long    0
vm_codebase             long    0
vm_objbase              long    0
vm_libtable             long    0
vm_bitticks             long    0
vm_msticks              long    0
vm_txmask               long    0
vm_rxmask               long    0
vm_argbase              long    0
vm_stackbase            long    0
vm_lmm_pc               long    0
vm_arg0                 long    0
vm_arg1                 long    0
vm_arg2                 long    0

                        fit     496

' ---------------------------------------------------------------------------------------
'  Hub memory: the LMM library routines, the tables and the program image.
' ---------------------------------------------------------------------------------------
                        orgx
ObjectRef               long    @ObjectRef              ' its own address, as DAT sees it

' Multiplication: the low 32 bits are the same for signed and unsigned operands.
LIB_MPY_S32
LIB_MPY_I32             call    #PopYX
                        mov     vm_t1,#0
                        shr     vm_y,#1 wc, wz           ' loop: a bit of vm_y at a time
              if_c      add     vm_t1,vm_x
                        shl     vm_x,#1
              if_nz     sub     vm_lmm_pc,#4*4          ' back to the loop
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
                        xor     vm_t3,vm_y
                        abs     vm_x,vm_x
                        abs     vm_y,vm_y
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

' int putchar(int c): sends c on the serial output pin and returns it.
' <<LIB PUTCHAR 1>>
_putchar                mov     vm_x,vm_arg0
                        and     vm_x,#$FF
                        or      vm_x,#$100              ' the stop bit
                        shl     vm_x,#1                 ' the start bit
                        mov     vm_t2,#10
                        mov     vm_t3,cnt
                        add     vm_t3,vm_bitticks
                        shr     vm_x,#1 wc              ' loop: a bit at a time
                        muxc    outa,vm_txmask
                        waitcnt vm_t3,vm_bitticks
                        sub     vm_t2,#1 wz
              if_nz     sub     vm_lmm_pc,#5*4          ' back to the loop
                        mov     vm_x,vm_arg0
                        jmp     #PushX

' int getchar(void): waits for a character on the serial input pin.
' <<LIB GETCHAR 0>>
_getchar                waitpne vm_rxmask,vm_rxmask     ' the start bit
                        mov     vm_t3,vm_bitticks
                        shr     vm_t3,#1
                        add     vm_t3,vm_bitticks       ' to the middle of the first data bit
                        add     vm_t3,cnt
                        mov     vm_t2,#8
                        mov     vm_x,#0
                        waitcnt vm_t3,vm_bitticks       ' loop: a bit at a time
                        test    vm_rxmask,ina wc
                        rcr     vm_x,#1
                        sub     vm_t2,#1 wz
              if_nz     sub     vm_lmm_pc,#5*4          ' back to the loop
                        shr     vm_x,#24
                        jmp     #PushX

' int waitms(int ms): waits ms milliseconds and returns 0.
' <<LIB WAITMS 1>>
_waitms                 mov     vm_t3,cnt
                        add     vm_t3,vm_msticks
                        mov     vm_x,vm_arg0 wz
              if_z      jmp     #PushX
                        waitcnt vm_t3,vm_msticks        ' loop: a millisecond at a time
                        sub     vm_x,#1 wz
              if_nz     sub     vm_lmm_pc,#3*4          ' back to the loop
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
