// The bytecode store: slots, capacity, data records and the label and data-area lookups.
#include "bytecode/store.h"

#include "bytecode/internal.h"
#include "shell/shell.h"

namespace bytecode {

Store Bytecode;

void BytecodeInit(const std::string& style) {
    shell::LogMessage("   Initialising bytecode store");
    Bytecode.lccLine = 0;
    Bytecode.loadCount = 0;
    Bytecode.codeCount = 0;
    Bytecode.dataStart = 0;
    Bytecode.savedCount = 0;
    Bytecode.slots.assign(InitialRoom + 1, Instruction());
    if (style == "ASSEMBLER") {
        Bytecode.data.assign(InitialRoom + 1, DataRecord());
        Bytecode.dataCount = 0;
    }
}

void AppendSlot() {
    Bytecode.codeCount += 1;
    EnsureRoom(Bytecode.slots, Bytecode.codeCount);
}

void AppendDataSlot() {
    Bytecode.dataCount += 1;
    EnsureRoom(Bytecode.data, Bytecode.dataCount);
}

int32_t FindLabel(const std::string& name) {
    for (int32_t n = Bytecode.codeCount; n >= 1; --n) {
        const Instruction& slot = Slot(n);
        if (slot.opcode == "LAB" && slot.operand == name) return n;
    }
    return 0;
}

bool IsDataItem(const std::string& opcode) {
    return opcode == "BYTE" || opcode == "WORD" || opcode == "LONG" || opcode == "CHAR" ||
           opcode == "REAL" || opcode == "SKIP";
}

void FindDataStart() {
    int32_t n = Bytecode.codeCount;
    while (n >= 1 && (Slot(n).opcode == "END" || Slot(n).opcode == "LAB" || IsDataItem(Slot(n).opcode)))
        --n;
    int32_t start = n + 1;
    // Compiler-made labels (string literals) at the head of the trailing run stay with
    // the code: the data area starts at the first named variable, or at END.
    while (start <= Bytecode.codeCount && Slot(start).opcode == "LAB" &&
           shell::StartsWith(Slot(start).operand, "@")) {
        ++start;
        while (start <= Bytecode.codeCount && Slot(start).opcode != "LAB" && Slot(start).opcode != "END")
            ++start;
    }
    Bytecode.dataStart = start;
}

void CloseProgram() {
    if (Bytecode.codeCount == 0 || Slot(Bytecode.codeCount).opcode != "END") AppendInstruction("END", "");
    int32_t n = Bytecode.codeCount - 1;
    while (n >= 1) {
        const std::string& op = Slot(n).opcode;
        if (op != "LAB" && op != "BYTE" && op != "WORD" && op != "LONG" && op != "CHAR" && op != "REAL")
            break;
        --n;
    }
    Bytecode.dataStart = n + 1;
}

void SplitOperand(const std::string& text, std::string& prefix, std::string& operand) {
    if (!text.empty() && text[0] == '#') {
        std::string head = text.substr(0, 5);
        if (head == "#MEM+" || head == "#LOC+" || head == "#ARG+" || head == "#LIB+") {
            prefix = head;
            operand = text.substr(5);
        } else {
            prefix = "#";
            operand = text.substr(1);
        }
    } else {
        prefix.clear();
        operand = text;
    }
}

}  // namespace bytecode
