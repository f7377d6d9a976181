// The bytecode store: the one program a tool holds in memory, as numbered instruction
// slots (1 to codeCount) and, beside them, the data records that the lcc conversion keeps
// for the generator. It is loaded from and saved to bytecode files, converted from lcc's
// stack code, and rewritten in place by the optimiser.
#pragma once

#include <cstdint>
#include <string>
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
extern Store Bytecode;

// Shorthand for slot n of the store.
inline Instruction& Slot(int32_t n) { return Bytecode.slots[static_cast<size_t>(n)]; }

void BytecodeInit(const std::string& style);
void BytecodeLoad(const std::string& file, const std::string& extension, const std::string& mode);
void BytecodeSave(const std::string& file, const std::string& extension, const std::string& mode,
                  const std::string& title);

void AppendSlot();
void AppendInstruction(const std::string& opcode, const std::string& operand);
void AppendDataSlot();
void AppendData(const std::string& kind, const std::string& text);

int32_t FindLabel(const std::string& name);
void FindDataStart();
void CloseProgram();

// Splits an operand text into prefix and operand as the loader does:
// "#MEM+x" gives "#MEM+" and "x", "#5" gives "#" and "5", "x" gives "" and "x".
void SplitOperand(const std::string& text, std::string& prefix, std::string& operand);

// True for the whole opcodes of data items: BYTE, WORD, LONG, CHAR, REAL, SKIP.
bool IsDataItem(const std::string& opcode);

}  // namespace bytecode
