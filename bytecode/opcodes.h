// The opcode list: the 64 push forms (fixed numbers 128 to 191) and the equivalence
// table's rows (positions 65 to 427, in table order), each with its usage count, its
// opcode byte and how it is implemented. Opcode allocation numbers the core
// opcodes a program uses from 192 upward. From the list come the generator file's OPCS
// section and the opcode blocks of the listing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bytecode/instructions.h"
#include "shell/shell.h"

namespace bytecode {

// The opcode byte the kernel decodes: 0..127 a packed number, 128..143 a push of the value
// in the bytes that follow (a K form), 144..191 a push of a small offset in global memory
// or a frame (a Z form), 192..255 the core opcodes a program uses, numbered by allocation.
const int32_t FirstPushForm = 128;
const int32_t FirstZForm = 144;
const int32_t LastPushForm = 191;
const int32_t FirstCoreNumber = 192;
const int32_t LastOpcodeNumber = 255;

// The first byte of a K form that carries its value in size - 1 bytes (size 2 to 5), for a
// push of that kind.
int32_t KFormByte(PushKind kind, int32_t size);

struct OpcodeListEntry {
    std::string name;    // the opcode text
    std::string mapped;  // the equivalence table's second column; "" for none or the name itself
    int32_t count = 0;   // uses in the program, directly or through a chain
    int32_t number = -1; // the opcode byte: 128..191 push forms, -1 until allocated, then 192 up
    ImplementationKind kind = ImplementationKind::Core;  // Core, Named, Library or NoCode
    int32_t target = 0;  // Named: the position of the entry `mapped` names; 0 otherwise
};

// The listing's "Link To" number of an entry: -1 core, -2 no code, 0 library, else the
// position of the entry it is named onto.
int32_t LinkNumber(const OpcodeListEntry& entry);

// Entries 1..opcodeCount (entry 0 unused).
struct OpcodeList {
    std::vector<OpcodeListEntry> entries;
    int32_t opcodeCount = 0;
    std::unordered_map<std::string, int32_t> positions;  // last entry of each name
};
extern OpcodeList Opcodes;

inline OpcodeListEntry& Opcode(int32_t n) { return Opcodes.entries[static_cast<size_t>(n)]; }

// The name of the push form with the fixed number 128..191 ("NUM.K1", "NUM.K2M", "NUM.MZ0",
// "NUM.LZF"), or "" for any other number.
std::string PushFormName(int32_t number);

void InitOpcodeList();
void AddOpcode(int32_t number, const std::string& name, const std::string& mapped);
int32_t FindOpcode(const std::string& name);  // last entry of that name, or 0
void CountOpcode(const std::string& opcode);
void CountPackedOpcode(int32_t number);
// Counts the opcodes of slots 1..dataStart and numbers the used core opcodes from 192.
void AllocateOpcodes();
int32_t SumPackedCounts(int32_t first, int32_t last);

// The OPCS section of the generator file.
void WriteOpcodes(shell::TextOutput& output);
// Listing blocks. ListOpcodeNumbers writes an empty line before each of its two groups
// when separatorPending is set, and sets it with every line.
void ListOpcodeNumbers(shell::TextOutput& output, bool& separatorPending);
void ListOpcodes(shell::TextOutput& output);
void ListCoreOpcodes(shell::TextOutput& output);
void ListLibraryOpcodes(shell::TextOutput& output);
// Full form under "/LIST:ALL" or in DevelopmentMode, brief otherwise.
void ListAllocatedOpcodes(shell::TextOutput& output);

}  // namespace bytecode
