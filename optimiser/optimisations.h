// The peephole optimisations, each named as its trace message names it. Each is given the
// current slot i of the pass; the dispatch table selects them by the first three
// characters of slot i's opcode.
#pragma once

#include <cstdint>
#include <string>

namespace optimiser {

// ---------------------------------------------------------------------------------
// The dispatch table: the optimisations that the first three characters of the current
// slot's opcode select. Columns: opcode start (the row of the data items holds a key of
// its own, which the mnemonic of every data item of the instruction set selects); the
// optimisations, in the order they run; one more that runs after them in the first pass
// only. Any other opcode selects none.
using Optimisation = void (*)(int32_t);
struct DispatchRow {
    const char* opcodeStart;
    Optimisation steps[5];
    Optimisation firstPassStep;
};
extern const DispatchRow DispatchTable[];
extern const int DispatchRowCount;

// The row that the opcode selects, or nullptr.
const DispatchRow* SelectedOptimisations(const std::string& opcode);
// The opcode begins with the mnemonic (first three characters) of a data item: BYT, CHA,
// WOR, LON, REA or SKI.
bool HasDataItemMnemonic(const std::string& opcode);
// Runs the optimisations that slot i's opcode selects, as a pass does at slot i.
void RunSelectedOptimisations(int32_t i, bool firstPass);

// Instruction-level simplifications.
void RemoveConsecutiveAbs(int32_t i);
void RemoveConsecutiveNot(int32_t i);
void FixInvertedConditionals(int32_t i);
void RemoveDuplicateArgMarkers(int32_t i);
void ReplaceDivWithSignedShiftRight(int32_t i);
void ReduceEnterFollowedByExit(int32_t i);
void CreateBooleanConditional(int32_t i);

// Jumps and calls.
void RemoveJumpToNext(int32_t i);
void UpdateJumpToJump(int32_t i);
void UpdateJumpToExit(int32_t i);
void UpdateJumpToReturn(int32_t i);
void OptimiseJumpTrue(int32_t i);
void OptimiseJumpFalse(int32_t i);
void RemoveCallViaVector(int32_t i);

// Dead code and labels.
void RemoveDeadCodeAfterVariable(int32_t i);
void RemoveDeadCodeAfterExit(int32_t i);
void RemoveDeadCodeAfterJump(int32_t i);
void RemoveDeadCodeAfterLib(int32_t i);
void RemoveDeadCodeAfterReturn(int32_t i);
void RemoveUnusedLabels(int32_t i);
void RemoveConsecutiveLabels(int32_t i);
void RemoveLinkedLibs(int32_t i);

// Variable placement and inserted assembly (first pass only, before the walk).
void MoveVariablesToTop(int32_t sizeClass);
void MoveVariableToTop(int32_t b);
void InsertAsmCode();

}  // namespace optimiser
