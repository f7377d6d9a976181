// The pass machinery shared by every optimisation: the pattern and rewrite languages, the
// edit operations, the trace, compaction and renumbering, and the lookups by name that the
// optimisations use instead of walking the whole program.
//
// The optimiser changes the store only through these operations (RewriteInstruction,
// DeleteInstruction, MoveInstruction, SetField, SetSlotFields, ReplaceSlot,
// AppendOptimiserSlot, CompactBytecode, RenumberLabels), which change it through the
// store's named operations and keep the lookups in step with every change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytecode/store.h"

namespace optimiser {

// Slot n is one of the program's slots, 1..codeCount.
bool IsInProgram(int32_t n);

// ---------------------------------------------------------------------------------
// Patterns and edits. An edit names a program slot.

// Opens a pattern window of `length` slots (the window's reset), after writing the trace
// of the window before.
void BeginPattern(int32_t length);
bool MatchInstruction(int32_t slot, const std::string& opcodePattern,
                      const std::string& prefixPattern, const std::string& operandPattern);
// Applies a rewrite pattern to one field of a slot.
void SetField(int32_t slot, bytecode::SlotField field, const std::string& pattern);
void RewriteInstruction(int32_t slot, const std::string& opcodePattern,
                        const std::string& prefixPattern, const std::string& operandPattern,
                        const std::string& message);
void DeleteInstruction(int32_t slot, const std::string& message);
void MoveInstruction(int32_t target, int32_t source, const std::string& message);
void MarkInstruction(int32_t slot);
void DeleteDeadCode(int32_t slot, const std::string& message);
void RecordChange(const std::string& message);
// Writes the trace box of the window's changes, if any, and closes the window.
void FlushTrace();
// The whole program in the log.
void ListBytecode();
// A heading and the whole program in the log, after a blank line when asked.
void LogListing(bool blankBefore, const std::string& heading);
void CompactBytecode();
void RenumberLabels();

// Appends a slot to the program (the store's AppendSlot: the slot keeps what it last
// held) and takes it into the lookups and the trace.
void AppendOptimiserSlot();
// Sets a slot's opcode, prefix and operand directly.
void SetSlotFields(int32_t slot, const std::string& opcode, const std::string& prefix,
                   const std::string& operand);
// Replaces the whole of a slot, origin line and listing values included.
void ReplaceSlot(int32_t slot, const bytecode::Instruction& instruction);

// ---------------------------------------------------------------------------------
// Lookups by name, equal in result to the walks they replace.
// FindLabel: the last live "LAB" slot whose operand is the name, or 0.
int32_t LabelPosition(const std::string& name);
// The first slot whose opcode begins "LAB" (the pattern "LAB") with that operand, other
// than the given slot, or 0.
int32_t OtherLabelPosition(const std::string& name, int32_t except);
// The first live slot whose prefix begins with "#MEM+" and whose operand is the name, or 0.
int32_t FirstReference(const std::string& name);
// Every such slot, in slot order.
std::vector<int32_t> References(const std::string& name);

}  // namespace optimiser
