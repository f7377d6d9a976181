// The bytecode store: the one program a tool holds in memory, as numbered instruction
// slots (1 to codeCount) and, beside them, the data records that the lcc conversion keeps
// for the generator. It is loaded from and saved to bytecode files, converted from lcc's
// stack code, and rewritten in place by the optimiser.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace bytecode {

struct Instruction {
    int32_t line = 0;     // origin line: lcc input line, or the first column of a bytecode file
    std::string opcode;   // "ADD.I32", "LAB" for a label, "---" deleted, "" empty
    std::string prefix;   // "", "#", "#MEM+", "#LOC+", "#ARG+" or "#LIB+"
    std::string operand;  // the text after the prefix; the name of a label
    int32_t address = 0;  // code offset, carried for listings
    int32_t size = 0;     // encoded size in bytes, carried for listings
    int32_t value = 0;    // numeric value of the operand, carried for listings
};

struct DataRecord {
    int32_t line = 0;
    std::string kind;  // the lcc directive word: "file", "comment" ...
    std::string text;  // the rest of the lcc line
};

// The store. Slot 0 exists but is never part of the program; slots 1..codeCount are.
// `slots.size() - 1` is the room; slots beyond codeCount keep whatever they last held.
//
// The one rule every change keeps: 0 <= codeCount <= room. Code outside this subsystem
// reads the store through `Bytecode` (a const view) and changes it only through the named
// operations below, which check the rule in every build (a change that would break it, or
// a slot read beyond the room, ends the run with an internal error); a program slot
// changed by them is one of 1..codeCount.
struct Store {
    std::vector<Instruction> slots;
    int32_t codeCount = 0;
    std::vector<DataRecord> data;  // records 1..dataCount (entry 0 unused)
    int32_t dataCount = 0;
    int32_t dataStart = 0;
    int32_t loadCount = 0;
    std::string labelPrefix;
    int32_t lccLine = 0;
    bool literalMode = false;
    int32_t unitSize = 0;
    int32_t savedCount = 0;
    int32_t loopCount = 0;
    bool loadFailed = false;  // a file loaded since BytecodeInit could not be read whole: nothing is saved
};
extern const Store& Bytecode;

// Slot n of the store, 0 <= n <= room.
const Instruction& Slot(int32_t n);
// A slot that is part of the program as saved: not empty, not deleted by the optimiser.
bool IsLiveSlot(const Instruction& slot);
// The room: the highest slot number the store holds at the moment.
int32_t Room();

// ---------------------------------------------------------------------------------
// Changing the store.
enum class SlotField { Opcode, Prefix, Operand };
const std::string& FieldOf(const Instruction& instruction, SlotField field);

// One field, or the three fields an edit names, of program slot n.
void SetSlotField(int32_t n, SlotField field, const std::string& text);
void SetSlotFields(int32_t n, const std::string& opcode, const std::string& prefix, const std::string& operand);
// The whole of program slot n (origin line and listing values included).
void SetSlot(int32_t n, const Instruction& instruction);
// The origin line of program slot n.
void SetSlotLine(int32_t n, int32_t line);
// The listing values of program slot n: its code offset, size in bytes and operand value.
void SetSlotPlacement(int32_t n, int32_t address, int32_t size, int32_t value);
// Shortens the program to its first `count` slots (0 <= count <= codeCount); the slots
// beyond keep their contents.
void TruncateProgram(int32_t count);
// Moves program slots first..codeCount, in their order, in front of slots 1..first-1.
void BringToFront(int32_t first);
// The origin line of data record n (1..dataCount).
void SetDataLine(int32_t n, int32_t line);
// The data area's first slot (1..codeCount + 1), or 0: not known, no data area.
void SetDataStart(int32_t slot);
// The lcc line counter of the conversion (a stage that feeds it lines of its own).
void SetLccLine(int32_t line);
// The optimiser's figures for the saved file: passes run and instructions saved.
void SetLoopCount(int32_t loops);
void AddSavedCount(int32_t saved);

// The store as the process starts with it (for tests; a process runs once).
void ResetStore();

void BytecodeInit(const std::string& style);
void BytecodeLoad(const std::string& file, const std::string& extension, const std::string& mode);
void BytecodeSave(const std::string& file, const std::string& extension, const std::string& mode,
                  const std::string& title);

void AppendSlot();
void AppendInstruction(const std::string& opcode, const std::string& operand);
void AppendDataSlot();
void AppendData(const std::string& kind, const std::string& text);

// The last label of that name among slots 1..codeCount, or 0.
int32_t FindLabel(const std::string& name);
// Every label name's position as FindLabel gives it, in one walk over the program.
std::unordered_map<std::string, int32_t> LabelPositions();
void FindDataStart();
void CloseProgram();

// Splits an operand text into prefix and operand as the loader does:
// "#MEM+x" gives "#MEM+" and "x", "#5" gives "#" and "5", "x" gives "" and "x".
void SplitOperand(const std::string& text, std::string& prefix, std::string& operand);

}  // namespace bytecode
