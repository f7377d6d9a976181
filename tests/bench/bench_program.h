// What the timing programs share: appending generated instructions to the store, each
// with the next line number.
#pragma once

#include <cstdint>
#include <string>

#include "bytecode/store.h"

namespace bench {

inline int32_t NextLine = 0;  // the line of the last instruction added; 0 before a new program

inline void Add(const std::string& opcode, const std::string& prefix = "", const std::string& operand = "") {
    bytecode::Instruction slot;
    slot.line = ++NextLine;
    slot.opcode = opcode;
    slot.prefix = prefix;
    slot.operand = operand;
    bytecode::AppendSlot();
    bytecode::SetSlot(bytecode::Bytecode.codeCount, slot);
}

inline void AddLabel(const std::string& name) { Add("LAB", "", name); }

}  // namespace bench
