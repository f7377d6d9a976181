// The instruction set as data, and the lookups over it.
#include "bytecode/instructions.h"

#include <unordered_map>

namespace bytecode {

namespace {

// Columns: suffix, meaning, width in bits (0 for .V00), lcc's type letters ("V" for no value).
struct TypeRow {
    // The dot and three letters that follow a mnemonic, as in ".S32"; OpcodeType returns the same
    // letters without the dot.
    const char* suffix;
    const char* meaning;
    int width;
    // TypeForLcc matches this column against the whole text, so "I4" gives ".S32" and "P2" gives
    // ".P16".
    const char* lccType;
};
// Each lcc letter pair appears in exactly one row, so the first match TypeForLcc finds is the only
// one.
const TypeRow TypeTable[] = {
    {".I08", "unsigned integer", 8, "U1"},
    {".I16", "unsigned integer", 16, "U2"},
    {".I32", "unsigned integer, the plain 32-bit word", 32, "U4"},
    {".S08", "signed integer", 8, "I1"},
    {".S16", "signed integer", 16, "I2"},
    {".S32", "signed integer", 32, "I4"},
    {".P16", "pointer", 16, "P2"},
    {".P32", "pointer", 32, "P4"},
    {".F32", "floating point", 32, "F4"},
    {".V00", "no value", 0, "V"},
};

// Columns: mnemonic, what it does.
struct MnemonicRow {
    const char* mnemonic;
    const char* meaning;
};
// Every mnemonic here is three letters, the length Mnemonic cuts from the front of an opcode.
// IsMnemonic reads only the first column.
const MnemonicRow MnemonicTable[] = {
    {"NUM", "push the operand"},
    {"SPR", "push a reference to the special register named by the operand"},
    {"GTI", "load through the pointer on the stack"},
    {"PTI", "store through a pointer"},
    {"ARG", "pass the value on the stack as a call argument"},
    {"JFI", "call the routine addressed on the stack; it returns a value"},
    {"JSI", "call the routine addressed on the stack; no value"},
    {"JPI", "jump to the address on the stack"},
    {"JEQ", "jump when equal"},
    {"JNE", "jump when not equal"},
    {"JGT", "jump when greater"},
    {"JGE", "jump when greater or equal"},
    {"JLT", "jump when less"},
    {"JLE", "jump when less or equal"},
    {"JPT", "jump when true (non-zero)"},
    {"JPF", "jump when false (zero)"},
    {"RET", "return the value on the stack"},
    {"ENT", "procedure entry"},
    {"EXT", "procedure exit"},
    {"LAB", "define the label named by the operand"},
    {"LIB", "the label before is a routine supplied by a library"},
    {"LMM", "invoke the library routine selected by the instruction before"},
    {"ROM", "the next instruction's address refers to the read-only area"},
    {"END", "end of the program"},
    {"ADD", "add"},
    {"SUB", "subtract"},
    {"MPY", "multiply"},
    {"DIV", "divide"},
    {"MOD", "remainder"},
    {"NEG", "negate"},
    {"AND", "bitwise and"},
    {"IOR", "bitwise or"},
    {"XOR", "bitwise exclusive or"},
    {"NOT", "bitwise complement"},
    {"SHL", "shift left"},
    {"SHR", "shift right"},
    {"ASR", "shift right keeping the sign"},
    {"ABS", "kernel operation"},
    {"DEC", "kernel operation"},
    {"DUP", "kernel operation"},
    {"HGH", "kernel operation"},
    {"INC", "kernel operation"},
    {"LOW", "kernel operation"},
    {"MBG", "kernel operation"},
    {"MOV", "kernel operation"},
    {"SL2", "kernel operation"},
    {"SQR", "kernel operation"},
    {"SR2", "kernel operation"},
    {"F2I", "convert float to unsigned"},
    {"F2P", "convert float to pointer"},
    {"F2S", "convert float to signed"},
    {"F2F", "convert float to float"},
    {"I2I", "convert unsigned to unsigned"},
    {"I2P", "convert unsigned to pointer"},
    {"I2S", "convert unsigned to signed"},
    {"I2F", "convert unsigned to float"},
    {"P2I", "convert pointer to unsigned"},
    {"P2P", "convert pointer to pointer"},
    {"P2S", "convert pointer to signed"},
    {"P2F", "convert pointer to float"},
    {"S2I", "convert signed to unsigned"},
    {"S2P", "convert signed to pointer"},
    {"S2S", "convert signed to signed"},
    {"S2F", "convert signed to float"},
};

// Columns: prefix, the kind of a push with it. ORDER: SplitOperand takes the first that
// an operand text starts with, so "#" comes after the named prefixes.
struct OperandPrefixRow {
    // Compared whole by PushKindOfPrefix, but only as the start of an operand text by
    // PrefixOfOperand.
    const char* prefix;
    // The library prefix and the literal prefix both give Plain. A library index is therefore
    // pushed as an ordinary number.
    PushKind kind;
};
// The two lookups below share this table. PushKindOfPrefix needs a prefix already split off;
// PrefixOfOperand finds that prefix at the front of a whole operand.
const OperandPrefixRow OperandPrefixTable[] = {
    {MemoryPrefix, PushKind::Memory}, {LocalsPrefix, PushKind::Locals}, {ArgumentsPrefix, PushKind::Arguments},
    {LibraryPrefix, PushKind::Plain}, {LiteralPrefix, PushKind::Plain},
};

}  // namespace

// Columns: opcode, unit size, holds a value. ORDER: the integer item of each size comes
// first among the items of that size (IntegerItem).
const DataItemRow DataItemTable[] = {
    {ByteItem, 1, true}, {CharItem, 1, true}, {WordItem, 2, true},
    {LongItem, 4, true}, {RealItem, 4, true}, {SkipItem, 0, false},
};
// Derived from the array's size, so a row added to the table is counted without further change.
const int DataItemCount = sizeof DataItemTable / sizeof DataItemTable[0];

// A linear search over the six rows, comparing the whole opcode. A typed opcode such as "NUM.S32",
// or any unknown text, gives nullptr, which the helpers below turn into false or 0.
const DataItemRow* FindDataItem(const std::string& opcode) {
    for (const DataItemRow& row : DataItemTable)
        if (opcode == row.opcode) return &row;
    return nullptr;
}
// True for SKIP as well, because only the row's presence is tested; IsValueItem is the test that
// excludes SKIP.
bool IsDataItem(const std::string& opcode) { return FindDataItem(opcode) != nullptr; }
// False for SKIP, whose row has holdsValue false, and false for every opcode that is not a data
// item.
bool IsValueItem(const std::string& opcode) {
    const DataItemRow* row = FindDataItem(opcode);
    return row != nullptr && row->holdsValue;
}
// Gives 0 both for SKIP, whose row's unit is 0, and for any opcode with no row, so a result of 0
// does not tell the two apart.
int32_t DataItemUnit(const std::string& opcode) {
    const DataItemRow* row = FindDataItem(opcode);
    return row == nullptr ? 0 : row->unit;
}
// Returns the first row with this unit that holds a value, so table order decides: 1 gives BYTE,
// not CHAR; 2 gives WORD; 4 gives LONG, not REAL.
const char* IntegerItem(int32_t unit) {
    for (const DataItemRow& row : DataItemTable)
        if (row.unit == unit && row.holdsValue) return row.opcode;
    // Any other unit, including 0 and 3, falls back to BYTE.
    return ByteItem;
}

// Matches the prefix exactly. An empty or unknown prefix gives Plain, the same kind as a literal.
PushKind PushKindOfPrefix(const std::string& prefix) {
    for (const OperandPrefixRow& row : OperandPrefixTable)
        if (prefix == row.prefix) return row.kind;
    return PushKind::Plain;
}

// Returns the first table prefix the text starts with, or "" for a bare name or number. A text
// shorter than a prefix never matches it, because compare then sees strings of different lengths.
std::string PrefixOfOperand(const std::string& text) {
    for (const OperandPrefixRow& row : OperandPrefixTable)
        if (text.compare(0, std::string(row.prefix).size(), row.prefix) == 0) return row.prefix;
    return "";
}

// Columns: register number, name.
const SpecialRegisterRow SpecialRegisterTable[] = {
    {496, "PAR"},  {497, "CNT"},  {498, "INA"},  {499, "INB"},  {500, "OUTA"},
    {501, "OUTB"}, {502, "DIRA"}, {503, "DIRB"}, {504, "CTRA"}, {505, "CTRB"},
    {506, "FRQA"}, {507, "FRQB"}, {508, "PHSA"}, {509, "PHSB"}, {510, "VCFG"},
    {511, "VSCL"}, {512, "CLKFREQ"}, {513, "CLKMODE"}, {514, "CHIPVER"},
};
// Derived from the array's size. SpecialRegisterName searches this many rows.
const int SpecialRegisterCount = sizeof SpecialRegisterTable / sizeof SpecialRegisterTable[0];

// Columns: typed opcode, implementation. ORDER: the opcode list's order.
//
// F2P.P32 is implemented by F2S.S32, a real float-to-integer conversion, as F2P.P16 is by
// F2S.S16 and F2I.I32 by F2S.S32: a float turned into a pointer must be converted, not keep
// its bit pattern (as naming the no-code S2S.S32 would make it).
const EquivalenceRow EquivalenceTable[] = {
    {"ABS.I08", "ABS.S32"}, {"ABS.I16", "ABS.S32"}, {"ABS.I32", "ABS.S32"}, {"ABS.P16", "ABS.S32"},
    {"ABS.P32", "ABS.S32"}, {"ABS.S08", "ABS.S32"}, {"ABS.S16", "ABS.S32"},
    {"ABS.S32", "ABS.S32 LIB"}, {"ABS.F32", "ABS.F32 LIB"},
    {"ADD.I08", "ADD.I32"}, {"ADD.I16", "ADD.I32"}, {"ADD.I32", "ADD.I32"}, {"ADD.P16", "ADD.I32"},
    {"ADD.P32", "ADD.I32"}, {"ADD.S08", "ADD.I32"}, {"ADD.S16", "ADD.I32"}, {"ADD.S32", "ADD.I32"},
    {"ADD.F32", "ADD.F32 LIB"},
    {"AND.I08", "AND.I32"}, {"AND.I16", "AND.I32"}, {"AND.I32", "AND.I32"}, {"AND.P16", "AND.I32"},
    {"AND.P32", "AND.I32"}, {"AND.S08", "AND.I32"}, {"AND.S16", "AND.I32"}, {"AND.S32", "AND.I32"},
    {"ARG.I08", "ARG.I32"}, {"ARG.I16", "ARG.I32"}, {"ARG.I32", "ARG.I32"}, {"ARG.P16", "ARG.I32"},
    {"ARG.P32", "ARG.I32"}, {"ARG.S08", "ARG.I32"}, {"ARG.S16", "ARG.I32"}, {"ARG.S32", "ARG.I32"},
    {"ARG.F32", "ARG.I32"},
    {"ASR.I08", "ASR.S32"}, {"ASR.I16", "ASR.S32"}, {"ASR.I32", "ASR.S32"}, {"ASR.P16", "ASR.S32"},
    {"ASR.P32", "ASR.S32"}, {"ASR.S08", "ASR.S32"}, {"ASR.S16", "ASR.S32"}, {"ASR.S32", "ASR.S32"},
    {"DEC.I08", "DEC.I08"}, {"DEC.I16", "DEC.I16"}, {"DEC.I32", "DEC.I32"}, {"DEC.P16", "DEC.I16"},
    {"DEC.P32", "DEC.I32"}, {"DEC.S08", "DEC.I08"}, {"DEC.S16", "DEC.I16"}, {"DEC.S32", "DEC.I32"},
    {"DIV.I08", "DIV.I32"}, {"DIV.I16", "DIV.I32"}, {"DIV.I32", "DIV.I32 LIB"},
    {"DIV.P16", "DIV.I32"}, {"DIV.P32", "DIV.I32"}, {"DIV.S08", "DIV.S32"}, {"DIV.S16", "DIV.S32"},
    {"DIV.S32", "DIV.S32 LIB"}, {"DIV.F32", "DIV.F32 LIB"},
    {"DUP.I08", "DUP.I32"}, {"DUP.I16", "DUP.I32"}, {"DUP.I32", "DUP.I32"}, {"DUP.P16", "DUP.I32"},
    {"DUP.P32", "DUP.I32"}, {"DUP.S08", "DUP.I32"}, {"DUP.S16", "DUP.I32"}, {"DUP.S32", "DUP.I32"},
    {"DUP.F32", "DUP.I32"},
    {"ENT", ""},
    {"EXT", ""},
    {"F2I.I08", "F2S.S08"}, {"F2I.I16", "F2S.S16"}, {"F2I.I32", "F2S.S32"},
    {"F2P.P16", "F2S.S16"}, {"F2P.P32", "F2S.S32"},
    {"F2S.S08", "F2S.S08 LIB"}, {"F2S.S16", "F2S.S16 LIB"}, {"F2S.S32", "F2S.S32 LIB"},
    {"F2F.F32", "NOP"},
    {"GTI.I08", "GTI.I08"}, {"GTI.I16", "GTI.I16"}, {"GTI.I32", "GTI.I32"}, {"GTI.P16", "GTI.I16"},
    {"GTI.P32", "GTI.I32"}, {"GTI.S08", "GTI.S08"}, {"GTI.S16", "GTI.S16"}, {"GTI.S32", "GTI.I32"},
    {"GTI.F32", "GTI.I32"},
    {"HGH.I08", "HGH.I32"}, {"HGH.I16", "HGH.I32"}, {"HGH.I32", "HGH.I32 LIB"},
    {"HGH.P16", "HGH.I32"}, {"HGH.P32", "HGH.I32"}, {"HGH.S08", "HGH.S32"}, {"HGH.S16", "HGH.S32"},
    {"HGH.S32", "HGH.S32 LIB"}, {"HGH.F32", "HGH.F32 LIB"},
    {"I2I.I08", "I2I.I08"}, {"I2I.I16", "I2I.I16"}, {"I2I.I32", "NOP"},
    {"I2P.P16", "I2I.I16"}, {"I2P.P32", "NOP"},
    {"I2S.S08", "I2I.I08"}, {"I2S.S16", "I2I.I16"}, {"I2S.S32", "NOP"},
    {"I2F.F32", "I2F.F32 LIB"},
    {"INC.I08", "INC.I08"}, {"INC.I16", "INC.I16"}, {"INC.I32", "INC.I32"}, {"INC.P16", "INC.I16"},
    {"INC.P32", "INC.I32"}, {"INC.S08", "INC.I08"}, {"INC.S16", "INC.I16"}, {"INC.S32", "INC.I32"},
    {"IOR.I08", "IOR.I32"}, {"IOR.I16", "IOR.I32"}, {"IOR.I32", "IOR.I32"}, {"IOR.P16", "IOR.I32"},
    {"IOR.P32", "IOR.I32"}, {"IOR.S08", "IOR.I32"}, {"IOR.S16", "IOR.I32"}, {"IOR.S32", "IOR.I32"},
    {"JEQ.I08", "JEQ.I32"}, {"JEQ.I16", "JEQ.I32"}, {"JEQ.I32", "JEQ.I32"}, {"JEQ.P16", "JEQ.I32"},
    {"JEQ.P32", "JEQ.I32"}, {"JEQ.S08", "JEQ.I32"}, {"JEQ.S16", "JEQ.I32"}, {"JEQ.S32", "JEQ.I32"},
    {"JEQ.F32", "JEQ.F32 LIB"},
    {"JFI.I08", "JFI.I32"}, {"JFI.I16", "JFI.I32"}, {"JFI.I32", "JFI.I32"}, {"JFI.P16", "JFI.I32"},
    {"JFI.P32", "JFI.I32"}, {"JFI.S08", "JFI.I32"}, {"JFI.S16", "JFI.I32"}, {"JFI.S32", "JFI.I32"},
    {"JFI.F32", "JFI.I32"},
    {"JGE.I08", "JGE.I32"}, {"JGE.I16", "JGE.I32"}, {"JGE.I32", "JGE.I32"}, {"JGE.P16", "JGE.I32"},
    {"JGE.P32", "JGE.I32"}, {"JGE.S08", "JGE.S32"}, {"JGE.S16", "JGE.S32"}, {"JGE.S32", "JGE.S32"},
    {"JGE.F32", "JGE.F32 LIB"},
    {"JGT.I08", "JGT.I32"}, {"JGT.I16", "JGT.I32"}, {"JGT.I32", "JGT.I32"}, {"JGT.P16", "JGT.I32"},
    {"JGT.P32", "JGT.I32"}, {"JGT.S08", "JGT.S32"}, {"JGT.S16", "JGT.S32"}, {"JGT.S32", "JGT.S32"},
    {"JGT.F32", "JGT.F32 LIB"},
    {"JLE.I08", "JLE.I32"}, {"JLE.I16", "JLE.I32"}, {"JLE.I32", "JLE.I32"}, {"JLE.P16", "JLE.I32"},
    {"JLE.P32", "JLE.I32"}, {"JLE.S08", "JLE.S32"}, {"JLE.S16", "JLE.S32"}, {"JLE.S32", "JLE.S32"},
    {"JLE.F32", "JLE.F32 LIB"},
    {"JLT.I08", "JLT.I32"}, {"JLT.I16", "JLT.I32"}, {"JLT.I32", "JLT.I32"}, {"JLT.P16", "JLT.I32"},
    {"JLT.P32", "JLT.I32"}, {"JLT.S08", "JLT.S32"}, {"JLT.S16", "JLT.S32"}, {"JLT.S32", "JLT.S32"},
    {"JLT.F32", "JLT.F32 LIB"},
    {"JNE.I08", "JNE.I32"}, {"JNE.I16", "JNE.I32"}, {"JNE.I32", "JNE.I32"}, {"JNE.P16", "JNE.I32"},
    {"JNE.P32", "JNE.I32"}, {"JNE.S08", "JNE.I32"}, {"JNE.S16", "JNE.I32"}, {"JNE.S32", "JNE.I32"},
    {"JNE.F32", "JNE.F32 LIB"},
    {"JPF.I08", "JPF.I32"}, {"JPF.I16", "JPF.I32"}, {"JPF.I32", "JPF.I32"}, {"JPF.P16", "JPF.I32"},
    {"JPF.P32", "JPF.I32"}, {"JPF.S08", "JPF.I32"}, {"JPF.S16", "JPF.I32"}, {"JPF.S32", "JPF.I32"},
    {"JPF.F32", "JPF.F32 LIB"},
    {"JPI", ""},
    {"JPT.I08", "JPT.I32"}, {"JPT.I16", "JPT.I32"}, {"JPT.I32", "JPT.I32"}, {"JPT.P16", "JPT.I32"},
    {"JPT.P32", "JPT.I32"}, {"JPT.S08", "JPT.I32"}, {"JPT.S16", "JPT.I32"}, {"JPT.S32", "JPT.I32"},
    {"JPT.F32", "JPT.F32 LIB"},
    {"JSI", ""},
    {"LMM", ""},
    {"LOW.I08", "LOW.I32"}, {"LOW.I16", "LOW.I32"}, {"LOW.I32", "LOW.I32 LIB"},
    {"LOW.P16", "LOW.I32"}, {"LOW.P32", "LOW.I32"}, {"LOW.S08", "LOW.S32"}, {"LOW.S16", "LOW.S32"},
    {"LOW.S32", "LOW.S32 LIB"}, {"LOW.F32", "LOW.F32 LIB"},
    {"MOD.I08", "MOD.I32"}, {"MOD.I16", "MOD.I32"}, {"MOD.I32", "MOD.I32 LIB"},
    {"MOD.P16", "MOD.I32"}, {"MOD.P32", "MOD.I32"}, {"MOD.S08", "MOD.S32"}, {"MOD.S16", "MOD.S32"},
    {"MOD.S32", "MOD.S32 LIB"}, {"MOD.F32", "MOD.F32 LIB"},
    {"MOV.I08", "MOV.I08 LIB"},
    {"MBG.I08", "MBG.I32"}, {"MBG.I16", "MBG.I32"}, {"MBG.I32", "MBG.I32 LIB"},
    {"MBG.P16", "MBG.I32"}, {"MBG.P32", "MBG.I32"}, {"MBG.S08", "MBG.S32"}, {"MBG.S16", "MBG.S32"},
    {"MBG.S32", "MBG.S32 LIB"},
    {"MPY.I08", "MPY.I32"}, {"MPY.I16", "MPY.I32"}, {"MPY.I32", "MPY.I32 LIB"},
    {"MPY.P16", "MPY.I32"}, {"MPY.P32", "MPY.I32"}, {"MPY.S08", "MPY.S32"}, {"MPY.S16", "MPY.S32"},
    {"MPY.S32", "MPY.S32 LIB"}, {"MPY.F32", "MPY.F32 LIB"},
    {"NEG.I08", "NEG.I32"}, {"NEG.I16", "NEG.I32"}, {"NEG.I32", "NEG.I32"}, {"NEG.P16", "NEG.I32"},
    {"NEG.P32", "NEG.I32"}, {"NEG.S08", "NEG.I32"}, {"NEG.S16", "NEG.I32"}, {"NEG.S32", "NEG.I32"},
    {"NEG.F32", "NEG.F32 LIB"},
    {"NOT.I08", "NOT.I32"}, {"NOT.I16", "NOT.I32"}, {"NOT.I32", "NOT.I32"}, {"NOT.P16", "NOT.I32"},
    {"NOT.P32", "NOT.I32"}, {"NOT.S08", "NOT.I32"}, {"NOT.S16", "NOT.I32"}, {"NOT.S32", "NOT.I32"},
    {"P2I.I08", "I2I.I08"}, {"P2I.I16", "I2I.I16"}, {"P2I.I32", "NOP"},
    {"P2P.P16", "I2I.I16"}, {"P2P.P32", "NOP"},
    {"P2S.S08", "I2I.I08"}, {"P2S.S16", "I2I.I16"}, {"P2S.S32", "NOP"},
    {"P2F.F32", "I2F.F32"},
    {"PTI.I08", "PTI.I08"}, {"PTI.I16", "PTI.I16"}, {"PTI.I32", "PTI.I32"}, {"PTI.P16", "PTI.I16"},
    {"PTI.P32", "PTI.I32"}, {"PTI.S08", "PTI.I08"}, {"PTI.S16", "PTI.I16"}, {"PTI.S32", "PTI.I32"},
    {"PTI.F32", "PTI.I32"},
    {"RET.I08", "RET.I32"}, {"RET.I16", "RET.I32"}, {"RET.I32", "RET.I32"}, {"RET.P16", "RET.I32"},
    {"RET.P32", "RET.I32"}, {"RET.S08", "RET.I32"}, {"RET.S16", "RET.I32"}, {"RET.S32", "RET.I32"},
    {"RET.F32", "RET.I32"},
    {"ROM", ""},
    {"S2I.I08", "I2I.I08"}, {"S2I.I16", "I2I.I16"}, {"S2I.I32", "NOP"},
    {"S2P.P16", "I2I.I16"}, {"S2P.P32", "NOP"},
    {"S2S.S08", "S2S.S08"}, {"S2S.S16", "S2S.S16"}, {"S2S.S32", "NOP"},
    {"S2F.F32", "S2F.F32 LIB"},
    {"SHL.I08", "SHL.I32"}, {"SHL.I16", "SHL.I32"}, {"SHL.I32", "SHL.I32"}, {"SHL.P16", "SHL.I32"},
    {"SHL.P32", "SHL.I32"}, {"SHL.S08", "SHL.I32"}, {"SHL.S16", "SHL.I32"}, {"SHL.S32", "SHL.I32"},
    {"SHR.I08", "SHR.I32"}, {"SHR.I16", "SHR.I32"}, {"SHR.I32", "SHR.I32"}, {"SHR.P16", "SHR.I32"},
    {"SHR.P32", "SHR.I32"}, {"SHR.S08", "SHR.I32"}, {"SHR.S16", "SHR.I32"}, {"SHR.S32", "SHR.I32"},
    {"SL2.I08", "SL2.I32"}, {"SL2.I16", "SL2.I32"}, {"SL2.I32", "SL2.I32"}, {"SL2.P16", "SL2.I32"},
    {"SL2.P32", "SL2.I32"}, {"SL2.S08", "SL2.I32"}, {"SL2.S16", "SL2.I32"}, {"SL2.S32", "SL2.I32"},
    {"SPR.I08", "SPR.I32"}, {"SPR.I16", "SPR.I32"}, {"SPR.I32", "SPR.I32"}, {"SPR.P16", "SPR.I32"},
    {"SPR.P32", "SPR.I32"}, {"SPR.S08", "SPR.I32"}, {"SPR.S16", "SPR.I32"}, {"SPR.S32", "SPR.I32"},
    {"SQR.I08", "SQR.I32"}, {"SQR.I16", "SQR.I32"}, {"SQR.I32", "SQR.I32"}, {"SQR.P16", "SQR.I32"},
    {"SQR.P32", "SQR.I32"}, {"SQR.S08", "SQR.S32"}, {"SQR.S16", "SQR.S32"}, {"SQR.S32", "SQR.S32"},
    {"SQR.F32", "SQR.F32 LIB"},
    {"SR2.I08", "SR2.I32"}, {"SR2.I16", "SR2.I32"}, {"SR2.I32", "SR2.I32"}, {"SR2.P16", "SR2.I32"},
    {"SR2.P32", "SR2.I32"}, {"SR2.S08", "SR2.I32"}, {"SR2.S16", "SR2.I32"}, {"SR2.S32", "SR2.I32"},
    {"SUB.I08", "SUB.I32"}, {"SUB.I16", "SUB.I32"}, {"SUB.I32", "SUB.I32"}, {"SUB.P16", "SUB.I32"},
    {"SUB.P32", "SUB.I32"}, {"SUB.S08", "SUB.I32"}, {"SUB.S16", "SUB.I32"}, {"SUB.S32", "SUB.I32"},
    {"SUB.F32", "SUB.F32 LIB"},
    {"XOR.I08", "XOR.I32"}, {"XOR.I16", "XOR.I32"}, {"XOR.I32", "XOR.I32"}, {"XOR.P16", "XOR.I32"},
    {"XOR.P32", "XOR.I32"}, {"XOR.S08", "XOR.I32"}, {"XOR.S16", "XOR.I32"}, {"XOR.S32", "XOR.I32"},
};
// Sizes the opcode index, and bounds the number of steps FollowImplementation may take.
const int EquivalenceRowCount = sizeof EquivalenceTable / sizeof EquivalenceTable[0];

namespace {

// A library row's implementation is its own opcode followed by this suffix, as in "DIV.S32 LIB". A
// row such as DIV.S08 names "DIV.S32" without the suffix and only reaches the library by following
// that row.
const char* const LibrarySuffix = " LIB";  // the implementation column of a library routine
// No row is keyed "NOP", so this text has to be recognised by KindOfRow before any lookup would
// follow it.
const char* const NoCode = "NOP";          // and of a conversion that needs no code

// The size check comes first so that the start position passed to compare cannot wrap below zero;
// a text shorter than four characters, including "", gives false.
bool EndsInLibrary(const std::string& text) {
    const std::string suffix = LibrarySuffix;
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Row positions by opcode, built on first use; every opcode has at most one row.
const std::unordered_map<std::string, int32_t>& EquivalenceIndex() {
    // The static local is built once, on the first call, by the lambda. Every later call returns
    // the same map.
    static const std::unordered_map<std::string, int32_t> index = [] {
        std::unordered_map<std::string, int32_t> rows;
        // Positions are stored one-based, so 0 can mean "no row" to FindEquivalence. If an opcode
        // appeared twice, the assignment would let the later row win.
        for (int32_t n = 0; n < EquivalenceRowCount; ++n) rows[EquivalenceTable[n].opcode] = n + 1;
        return rows;
    }();
    return index;
}

}  // namespace

// Returns the dotted suffix, for example ".U4" is absent and gives "" while "U4" gives ".I32". An
// unknown letter pair gives "".
std::string TypeForLcc(const std::string& lccType) {
    for (const TypeRow& row : TypeTable)
        if (lccType == row.lccType) return row.suffix;
    return "";
}

// Compares only whole three-letter mnemonics, so "NUM.S32" is not recognised; pass
// Mnemonic(opcode) instead.
bool IsMnemonic(const std::string& mnemonic) {
    for (const MnemonicRow& row : MnemonicTable)
        if (mnemonic == row.mnemonic) return true;
    return false;
}

// A linear search by register number: 496 gives "PAR" and 512 gives "CLKFREQ". Any number outside
// 496 to 514 gives "".
std::string SpecialRegisterName(int32_t number) {
    for (int n = 0; n < SpecialRegisterCount; ++n)
        if (SpecialRegisterTable[n].number == number) return SpecialRegisterTable[n].name;
    return "";
}

// The tests run in order. An empty implementation, or one equal to the row's own opcode, means
// Core ("ENT", "ADD.I32"). "NOP" means NoCode ("F2F.F32"). A " LIB" ending means Library. Anything
// else names another row, which means Named ("ADD.S08" to "ADD.I32").
ImplementationKind KindOfRow(const EquivalenceRow& row) {
    const std::string implementation = row.implementation;
    // "ABS.S32 LIB" is not equal to "ABS.S32", so library rows fall through to the suffix test
    // instead of counting as Core.
    if (implementation.empty() || implementation == row.opcode) return ImplementationKind::Core;
    if (implementation == NoCode) return ImplementationKind::NoCode;
    if (EndsInLibrary(implementation)) return ImplementationKind::Library;
    return ImplementationKind::Named;
}

// substr clamps its length, so a text shorter than three characters, including "", comes back
// whole.
std::string Mnemonic(const std::string& opcode) { return opcode.substr(0, 3); }

// "ADD.S32" becomes "ADD_S32". An opcode with no dot in the fourth place, such as "ENT" or "LMM",
// is returned unchanged.
std::string KernelRoutineName(const std::string& opcode) {
    std::string routine = opcode;
    if (routine.size() >= 4 && routine[3] == '.') routine[3] = '_';
    return routine;
}

// "ADD.S32" gives "S32". "ENT", "ADD." and any text whose fourth character is not a dot give "".
std::string OpcodeType(const std::string& opcode) {
    if (opcode.size() < 5 || opcode[3] != '.') return "";
    return opcode.substr(4, 3);
}

// Returns the one-based row position from the index, or 0 when the opcode has no row.
int32_t FindEquivalence(const std::string& opcode) {
    const auto& index = EquivalenceIndex();
    auto found = index.find(opcode);
    return found == index.end() ? 0 : found->second;
}

// Returns the raw column. Library rows keep their " LIB" suffix. "" comes back both for an opcode
// with no row and for rows such as ENT whose column is empty.
std::string Implementation(const std::string& opcode) {
    int32_t row = FindEquivalence(opcode);
    return row == 0 ? "" : EquivalenceTable[row - 1].implementation;
}

ImplementationEnd FollowImplementation(const std::string& opcode) {
    ImplementationEnd end;
    std::string current = opcode;
    // A chain never visits a row twice; the bound only guards the walk.
    for (int step = 0; step <= EquivalenceRowCount; ++step) {
        int32_t row = FindEquivalence(current);
        // end is written only when a walk succeeds. Any failure therefore returns it exactly as
        // default-constructed, with nothing kept from the steps already taken.
        if (row == 0) return end;  // no row (or a name that no row defines)
        const EquivalenceRow& entry = EquivalenceTable[row - 1];
        const ImplementationKind kind = KindOfRow(entry);
        if (kind != ImplementationKind::Named) {
            end.kind = kind;
            // A NoCode end names no instruction, so its opcode stays at the default. Core and
            // Library ends report the row reached, as ADD.S08 reports "ADD.I32".
            if (kind != ImplementationKind::NoCode) end.opcode = entry.opcode;
            return end;
        }
        // For a Named row this column holds a plain opcode with no suffix, so it can be looked up
        // again directly.
        current = entry.implementation;
    }
    // Reached only if the walk runs out of steps; the default end is returned here too.
    return end;
}

}  // namespace bytecode
