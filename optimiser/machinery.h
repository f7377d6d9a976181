// The pass machinery shared by every optimisation: the pattern and rewrite languages, the
// edit operations, the trace, compaction and renumbering, and the lookups by name that the
// optimisations use instead of walking the whole program.
//
// Every change to a slot's opcode, prefix or operand while optimising goes through these
// operations (RewriteInstruction, DeleteInstruction, MoveInstruction, SetSlotFields,
// SetField on a slot's field), so that the lookups stay in step with the store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace optimiser {

void BeginPattern(int32_t length);
bool MatchInstruction(int32_t slot, const std::string& opcodePattern,
                      const std::string& prefixPattern, const std::string& operandPattern);
// Applies a rewrite pattern to a field. When the field is a slot's field in the store,
// the lookups follow the change.
void SetField(std::string& field, const std::string& pattern);
void RewriteInstruction(int32_t slot, const std::string& opcodePattern,
                        const std::string& prefixPattern, const std::string& operandPattern,
                        const std::string& message);
void DeleteInstruction(int32_t slot, const std::string& message);
void MoveInstruction(int32_t target, int32_t source, const std::string& message);
void MarkInstruction(int32_t slot);
void DeleteDeadCode(int32_t slot, const std::string& message);
void RecordChange(const std::string& message);
void FlushTrace();
void ListBytecode();
void CompactBytecode();
void RenumberLabels();

// Appends a slot to the store (AppendSlot: not cleared) and gives the trace a place for
// it; keeps the lookups below in step.
void AppendOptimiserSlot();
// Sets a slot's opcode, prefix and operand directly (keeps the lookups in step).
void SetSlotFields(int32_t slot, const std::string& opcode, const std::string& prefix,
                   const std::string& operand);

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

// Rebuilds the lookups from the store as it stands. The pass loop does this itself; code
// that fills or changes slots by hand (tests) calls it before using the machinery. Slots
// added later with AppendSlot are taken in by the next edit or lookup.
void IndexProgram();
// Clears every slot's trace mark and old fields (the pass loop does this for each file).
void ClearTraceMarks();

}  // namespace optimiser
