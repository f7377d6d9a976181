// Helpers for the bytecode tests: filling the store from rows and showing slots as text.
#pragma once

#include <string>
#include <vector>

#include "bytecode/store.h"

namespace store_fixture {

struct SlotRow {
    std::string opcode;
    std::string operand;  // with its prefix: "#MEM+x"
    int32_t line = 0;
};

// A store as the process starts with it, then initialised: no state of an earlier test
// (loopCount, unitSize ...) survives.
inline void ResetStore() {
    bytecode::ResetStore();
    bytecode::BytecodeInit("ASSEMBLER");
}

// Empties the store and appends the rows as slots 1, 2, ...
inline void FillStore(const std::vector<SlotRow>& rows) {
    ResetStore();
    for (const SlotRow& row : rows) {
        bytecode::Instruction slot;
        slot.opcode = row.opcode;
        slot.line = row.line;
        bytecode::SplitOperand(row.operand, slot.prefix, slot.operand);
        bytecode::AppendSlot();
        bytecode::SetSlot(bytecode::Bytecode.codeCount, slot);
    }
}

// Slot n as "line opcode prefix|operand", e.g. "12 NUM.S32 #|5".
inline std::string SlotText(int32_t n) {
    const bytecode::Instruction& slot = bytecode::Slot(n);
    return std::to_string(slot.line) + " " + slot.opcode + " " + slot.prefix + "|" + slot.operand;
}

// Every slot 1..codeCount as SlotText.
inline std::vector<std::string> StoreText() {
    std::vector<std::string> text;
    for (int32_t n = 1; n <= bytecode::Bytecode.codeCount; ++n) text.push_back(SlotText(n));
    return text;
}

}  // namespace store_fixture
