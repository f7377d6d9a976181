// The instruction set of the typed stack bytecode, as data: type suffixes, mnemonics, data
// items, operand prefixes, the chip's special registers and the equivalence table that says,
// for every typed opcode, which opcode implements it (the kernel itself, another opcode, a
// library routine, or no code at all).
//
// An opcode text is a three-letter mnemonic, optionally "." and a three-character type
// ("ADD.I32", "ENT"). Every tool identifies an instruction by its first three characters.
#pragma once

#include <cstdint>
#include <string>

namespace bytecode {

// ---------------------------------------------------------------------------------
// Types. Columns: suffix, meaning, width in bits, lcc's type letter and size.
// "I" is unsigned and "S" signed here, the reverse of lcc's letters.
struct TypeRow {
    const char* suffix;   // ".I32"
    const char* meaning;  // "unsigned integer"
    int width;            // 32; 0 for .V00
    const char* lccType;  // "U4"; "V" for no value
};
extern const TypeRow TypeTable[];
extern const int TypeCount;  // 10

// The type suffix for lcc's type letters ("U4" gives ".I32", "V" gives ".V00"), or "".
std::string TypeForLcc(const std::string& lccType);

// ---------------------------------------------------------------------------------
// Mnemonics. Columns: mnemonic, what it does. Conversions are listed by their own
// mnemonics (source letter, "2", target letter).
struct MnemonicRow {
    const char* mnemonic;
    const char* meaning;
};
extern const MnemonicRow MnemonicTable[];
extern const int MnemonicCount;
bool IsMnemonic(const std::string& mnemonic);

// ---------------------------------------------------------------------------------
// The opcodes that no instruction table lists: a label, a slot the optimiser deleted, the
// end of the program.
constexpr const char* LabelOpcode = "LAB";
constexpr const char* DeletedOpcode = "---";
constexpr const char* EndOpcode = "END";

// ---------------------------------------------------------------------------------
// Data items: the opcodes of initialised data and reserved space. Columns: opcode, unit
// size in bytes (0 for SKIP, whose operand says how much it reserves), whether the item
// holds a value (SKIP only reserves space).
struct DataItemRow {
    const char* opcode;
    int32_t unit;
    bool holdsValue;
};
extern const DataItemRow DataItemTable[];
extern const int DataItemCount;  // 6
// The row of a data item's opcode, or nullptr for any other opcode.
const DataItemRow* FindDataItem(const std::string& opcode);
// BYTE, CHAR, WORD, LONG, REAL or SKIP.
bool IsDataItem(const std::string& opcode);
// A data item that holds a value: all but SKIP.
bool IsValueItem(const std::string& opcode);
// The unit size of a data item; 0 for SKIP and for any other opcode.
int32_t DataItemUnit(const std::string& opcode);

// ---------------------------------------------------------------------------------
// Operand prefixes, written directly in front of the operand text.
extern const char* const OperandPrefixes[];  // "" "#" "#MEM+" "#LOC+" "#ARG+" "#LIB+"
extern const int OperandPrefixCount;

// ---------------------------------------------------------------------------------
// Special registers: a pointer constant -n names register n of the chip (496 to 511 are
// the cog registers $1F0 to $1FF; 512 to 514 the three system values).
struct SpecialRegisterRow {
    int32_t number;
    const char* name;
};
extern const SpecialRegisterRow SpecialRegisterTable[];
extern const int SpecialRegisterCount;  // 19
std::string SpecialRegisterName(int32_t number);  // "" when the number names none

// ---------------------------------------------------------------------------------
// The equivalence table: 363 rows of typed opcode and implementation, in the stored
// order (by mnemonic, then by type I08 I16 I32 P16 P32 S08 S16 S32 F32). ORDER: the
// opcode list numbers core opcodes in this order, so rows must not be reordered.
// The implementation column is "" for the six untyped rows, the opcode itself for a core
// opcode, another opcode's name, the opcode followed by " LIB" for a library routine, or
// "NOP" for a conversion that needs no code.
struct EquivalenceRow {
    const char* opcode;
    const char* implementation;
};
extern const EquivalenceRow EquivalenceTable[];
extern const int EquivalenceRowCount;  // 363

// What one row's implementation column says.
enum class RowKind { Core, Named, Library, NoCode };
RowKind KindOfRow(const EquivalenceRow& row);

// How an opcode is finally implemented, following a chain of named opcodes to its end.
enum class ImplementationKind { NoRow, Core, Library, NoCode };
struct ImplementationEnd {
    ImplementationKind kind = ImplementationKind::NoRow;
    std::string opcode;  // the core or library opcode at the end of the chain; "" otherwise
};

// The mnemonic of an opcode: its first three characters.
std::string Mnemonic(const std::string& opcode);
// The type of an opcode: characters 5 to 7 ("S32"), "" for an untyped opcode.
std::string OpcodeType(const std::string& opcode);
// Position (1 to 363) of the opcode's row in the equivalence table, or 0 when it has none.
int32_t FindEquivalence(const std::string& opcode);
// The implementation column of the opcode's row; "" when it has no row.
std::string Implementation(const std::string& opcode);
// The end of the opcode's chain.
ImplementationEnd FollowImplementation(const std::string& opcode);

}  // namespace bytecode
