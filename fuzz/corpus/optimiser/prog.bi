
; Bytecode from the compile driver

STYLE           BYTECODE
SIZED           138
ERROR           0

00001           NUM.P32 #MEM+main
00001           JPI     
00003   main
00003           NUM.I32 #8
00003           ENT     
00004           NUM.P32 #MEM+@1
00004           ARG.P32 
00004           NUM.P32 #MEM+asm
00004           JSI     
00005           NUM.P32 #MEM+counter
00005           GTI.I32 
00005           NUM.I32 #8
00005           DIV.S32 
00005           NUM.P32 #MEM+counter
00005           PTI.I32 
00006           NUM.P32 #MEM+@2
00006           ARG.P32 
00006           NUM.I32 #3
00006           ARG.I32 
00006           NUM.P32 #MEM+printf
00006           JSI     
00007           NUM.P32 #MEM+buffer
00007           ARG.P32 
00007           NUM.P32 #MEM+puts
00007           JSI     
00008           NUM.P32 #MEM+@2
00008           ARG.P32 
00008           NUM.P32 #MEM+strlen
00008           JSI     
00009           NUM.P32 #MEM+wrap
00009           JSI     
00010           NUM.P32 #MEM+idle
00010           JSI     
00011           NUM.P32 #MEM+@5
00011           JPI     
00012           NUM.I32 #1
00012           RET.I32 
00013   @5
00013           EXT     
00015   wrap
00015           ENT     
00016           NUM.P32 #MEM+work
00016           JSI     
00017           RET.I32 
00019   idle
00019           NUM.I32 #4
00019           ENT     
00020           EXT     
00022   work
00022           NUM.I32 #4
00022           ENT     
00023           NUM.P32 #MEM+flags
00023           GTI.S16 
00023           NOT.I32 
00023           NOT.I32 
00024           NUM.I32 #0
00024           NUM.P32 #MEM+@10
00024           JEQ.I32 
00025           NUM.P32 #MEM+mode
00025           GTI.I08 
00025           NOT.I32 
00025           NUM.P32 #MEM+@8
00025           JPF.I32 
00026           NUM.P32 #MEM+@7
00026           JPI     
00027   @8
00027           NUM.P32 #MEM+@9
00027           JPI     
00028   @7
00028           NUM.P32 #MEM+@9
00028           JPI     
00029   @9
00029           NUM.P32 #MEM+@11
00029           JPI     
00030           ADD.I32 
00031   @10
00031   @11
00032           NUM.P32 #MEM+table
00032           NUM.P32 #MEM+ratio
00032           GTI.F32 
00032           PTI.F32 
00033           EXT     
00035   unused
00035           ENT     
00036           NUM.P32 #MEM+@12
00036           ARG.P32 
00036           NUM.P32 #MEM+printf
00036           JSI     
00037           EXT     
00039   strlen
00039           ENT     
00040           NUM.I32 #0
00040           RET.I32 
00041           EXT     
00043   printf
00043           LIB     
00044   puts
00044           LIB     
00045   puts
00045           LIB     
00046   strlen
00046           LIB     
00048   @1
00048           CHAR    'N'
00048           CHAR    'U'
00048           CHAR    'M'
00048           CHAR    '.'
00048           CHAR    'I'
00048           CHAR    '3'
00048           CHAR    '2'
00048           CHAR    ' '
00048           CHAR    '#'
00048           CHAR    '-'
00048           CHAR    '1'
00048           CHAR    0
00049   @2
00049           CHAR    'h'
00049           CHAR    'i'
00049           CHAR    10
00049           CHAR    0
00050   @12
00050           CHAR    'x'
00050           CHAR    0
00052   counter
00052           LONG    0
00053   flags
00053           WORD    0
00054   mode
00054           BYTE    1
00055   buffer
00055           SKIP    BYTE[12]
00056   ratio
00056           REAL    1.5
00057   table
00057           SKIP    LONG[3]
00058   spare
00058           LONG    7
00059           END     

