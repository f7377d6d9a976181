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
// Types: the suffixes of lcc's type letters. "I" is unsigned and "S" signed here, the
// reverse of lcc's letters.

// The type suffix for lcc's type letters ("U4" gives ".I32", "V" gives ".V00"), or "".
std::string TypeForLcc(const std::string& lccType);

// ---------------------------------------------------------------------------------
// Mnemonics: the first three characters of every opcode. Conversions are listed by
// their own mnemonics (source letter, "2", target letter).
bool IsMnemonic(const std::string& mnemonic);

// The mnemonics that the tools take apart by their first three characters: a push of
// the operand, a push of a special register, a call that returns a value ("JFI.S32").
constexpr const char* PushMnemonic = "NUM";
constexpr const char* RegisterMnemonic = "SPR";
constexpr const char* ValueCallMnemonic = "JFI";

// ---------------------------------------------------------------------------------
// The opcodes that no instruction table lists: a label, a slot the optimiser deleted, the
// end of the program.
constexpr const char* LabelOpcode = "LAB";
constexpr const char* DeletedOpcode = "---";
constexpr const char* EndOpcode = "END";

// The untyped opcodes that the tools make or treat apart: procedure entry and exit, the
// jump and the call without a value (both to the address pushed before them), the mark
// of an imported routine after its label, the call of the library routine selected by
// the push before, and the mark of an address in the read-only area.
constexpr const char* EntryOpcode = "ENT";
constexpr const char* ExitOpcode = "EXT";
constexpr const char* JumpOpcode = "JPI";
constexpr const char* CallOpcode = "JSI";
constexpr const char* ImportOpcode = "LIB";
constexpr const char* LibraryCallOpcode = "LMM";
constexpr const char* ReadOnlyOpcode = "ROM";

// ---------------------------------------------------------------------------------
// Data items: the opcodes of initialised data and reserved space. BYTE, WORD and LONG
// hold integers, CHAR a text byte, REAL a float; SKIP reserves room, its operand the
// unit and the count ("LONG[5]").
constexpr const char* ByteItem = "BYTE";
constexpr const char* CharItem = "CHAR";
constexpr const char* WordItem = "WORD";
constexpr const char* LongItem = "LONG";
constexpr const char* RealItem = "REAL";
constexpr const char* SkipItem = "SKIP";

// Columns: opcode, unit size in bytes (0 for SKIP, whose operand says how much it
// reserves), whether the item holds a value (SKIP only reserves space).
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
// The integer item of a unit size: BYTE for 1, WORD for 2, LONG for 4; BYTE for any other.
const char* IntegerItem(int32_t unit);

// ---------------------------------------------------------------------------------
// Operand prefixes, written directly in front of the operand text: a literal ("#5",
// "#OUTA"), an offset in global memory, the local frame or the argument frame, the index
// of a library routine. An operand without a prefix is a label's name or a data value.
constexpr const char* LiteralPrefix = "#";
constexpr const char* MemoryPrefix = "#MEM+";
constexpr const char* LocalsPrefix = "#LOC+";
constexpr const char* ArgumentsPrefix = "#ARG+";
constexpr const char* LibraryPrefix = "#LIB+";

// Where a push's value points, as the kernel's push forms encode it (the kind in bits 3..2
// of a K form, 5..4 of a Z form). ORDER: the kernel template's Bases (none, M, A, L).
enum class PushKind { Plain = 0, Memory = 1, Arguments = 2, Locals = 3 };
// The kind of a push with that prefix: the frame prefixes their frame, any other Plain.
PushKind PushKindOfPrefix(const std::string& prefix);
// The named prefix an operand text starts with ("#MEM+", "#LOC+", "#ARG+", "#LIB+"), else
// "#" when it starts with "#", else "".
std::string PrefixOfOperand(const std::string& text);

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

// How an opcode is implemented: by the kernel itself (a core opcode), by another opcode
// that its row names, by a library routine, or by no code at all; NoRow for an opcode
// without a row. One row's implementation column gives Core, Named, Library or NoCode;
// the end of a chain of named rows is Core, Library or NoCode (or NoRow).
enum class ImplementationKind { NoRow, Core, Named, Library, NoCode };
ImplementationKind KindOfRow(const EquivalenceRow& row);

struct ImplementationEnd {
    ImplementationKind kind = ImplementationKind::NoRow;
    std::string opcode;  // the core or library opcode at the end of the chain; "" otherwise
};

// The mnemonic of an opcode: its first three characters.
std::string Mnemonic(const std::string& opcode);
// The kernel template's routine of an opcode: "ADD.I32" gives "ADD_I32", "ENT" stays.
std::string KernelRoutineName(const std::string& opcode);
// The type of an opcode: characters 5 to 7 ("S32"), "" for an untyped opcode.
std::string OpcodeType(const std::string& opcode);
// Position (1 to 363) of the opcode's row in the equivalence table, or 0 when it has none.
int32_t FindEquivalence(const std::string& opcode);
// The implementation column of the opcode's row; "" when it has no row.
std::string Implementation(const std::string& opcode);
// The end of the opcode's chain.
ImplementationEnd FollowImplementation(const std::string& opcode);

}  // namespace bytecode
