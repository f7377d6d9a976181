
; Bytecode Before Optimisation

FLAGS           /PROTO
STYLE           BYTECODE
SIZED           87
ERROR           0

00000           NUM.P32 #MEM+main
00000           JPI     
00004   square
00004           ENT     
00007           NUM.P32 #MEM+@2
00008           NUM.P32 #MEM+@2
00009           GTI.S32 
00010           NUM.S32 #1
00011           ADD.S32 
00012           PTI.S32 
00014           NUM.P32 #ARG+0
00015           GTI.S32 
00016           NUM.P32 #ARG+0
00017           GTI.S32 
00018           MPY.S32 
00019           RET.S32 
00020   @1
00021           EXT     
00023   main
00023           NUM.I32 #4
00023           ENT     
00025           NUM.P32 #LOC+0
00026           NUM.S32 #0
00027           PTI.S32 
00028   @4
00030           NUM.P32 #MEM+sum_of_squares
00031           NUM.P32 #MEM+sum_of_squares
00032           GTI.S32 
00033           NUM.P32 #LOC+0
00034           GTI.S32 
00035           NUM.S32 #2
00036           SHL.S32 
00037           NUM.P32 #MEM+table
00038           ADD.P32 
00039           GTI.S32 
00040           ARG.S32 
00041           NUM.P32 #MEM+square
00042           JFI.S32 
00043           ADD.S32 
00044           PTI.S32 
00045   @5
00046           NUM.P32 #LOC+0
00047           NUM.P32 #LOC+0
00048           GTI.S32 
00049           NUM.S32 #1
00050           ADD.S32 
00051           PTI.S32 
00052           NUM.P32 #LOC+0
00053           GTI.S32 
00054           NUM.S32 #3
00055           NUM.P32 #MEM+@4
00055           JLT.S32 
00057           NUM.S32 #48
00058           NUM.P32 #MEM+sum_of_squares
00059           GTI.S32 
00060           NUM.S32 #10
00061           DIV.S32 
00062           ADD.S32 
00063           ARG.S32 
00064           NUM.P32 #MEM+putchar
00065           JSI     
00068           NUM.S32 #48
00069           NUM.P32 #MEM+sum_of_squares
00070           GTI.S32 
00071           NUM.S32 #10
00072           MOD.S32 
00073           ADD.S32 
00074           ARG.S32 
00075           NUM.P32 #MEM+putchar
00076           JSI     
00079           NUM.S32 #10
00080           ARG.S32 
00081           NUM.P32 #MEM+putchar
00082           JSI     
00084   @3
00085           EXT     
00088   @2
00089           LONG    0
00090   putchar
00090           LIB     
00093   sum_of_squares
00094           LONG    0
00098   table
00099           LONG    1
00100           LONG    2
00101           LONG    3
00101           END     

