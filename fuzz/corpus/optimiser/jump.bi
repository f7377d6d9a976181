
STYLE           BYTECODE
SIZED           7
ERROR           0

00002   main
00002           ENT     
00003           NUM.P32 #MEM+@4
00003           JPI     
00004   @4
00004           EXT     
00005           END     

