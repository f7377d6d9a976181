// Jump and call optimisations. Every jump or call takes its target from the stack, pushed
// just before it by "NUM #MEM+name": slot i-1 pushes the target, slot i jumps or calls.
// The optimisations follow the target to its label (slot w) and look at what stands there.
#include <string>

#include "bytecode/instructions.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"

namespace optimiser {

namespace {

// Matches the push of a jump or call target and the transfer itself; the target's name
// goes into capture register 1.
bool MatchTransferToLabel(int32_t i, const std::string& transfer) {
    if (!MatchInstruction(i - 1, "NUM", "#MEM+", "1=*")) return false;
    return MatchInstruction(i, transfer, "", "");
}

// A jump whose target label is followed by an exit or return instruction: the push of the
// target becomes a copy of that instruction (type included) and the jump goes, since
// jumping there only to leave does the same as leaving here.
void ReplaceJumpToLeave(int32_t i, const std::string& leave, const std::string& message) {
    BeginPattern(2);
    if (!MatchTransferToLabel(i, "JPI")) return;
    int32_t w = LabelPosition(Optimiser.run.captures[1]);
    if (w == 0) return;
    if (!MatchInstruction(w + 1, leave, "", "")) return;
    if (!MatchInstruction(w + 1, "1=*", "", "")) return;  // the whole opcode, type included
    const std::string leaveOpcode = Optimiser.run.captures[1];
    RewriteInstruction(i - 1, leaveOpcode, "", "", message);
    DeleteInstruction(i, "");
    MarkInstruction(w + 1);
}

}  // namespace

// A jump to the label that follows it at once does nothing: the push and the jump go.
void RemoveJumpToNext(int32_t i) {
    BeginPattern(3);
    if (!MatchTransferToLabel(i, "JPI")) return;
    if (!MatchInstruction(i + 1, bytecode::LabelOpcode, "", "*=1")) return;
    DeleteInstruction(i - 1, "Removed Jump To Next");
    DeleteInstruction(i, "");
}

// A jump to a label where another jump stands at once goes straight to that jump's target.
// One link of a chain per visit; a jump to a jump back to its own label is left alone.
void UpdateJumpToJump(int32_t i) {
    BeginPattern(2);
    if (!MatchTransferToLabel(i, "JPI")) return;
    int32_t w = LabelPosition(Optimiser.run.captures[1]);
    if (w == 0) return;
    if (!MatchInstruction(w + 1, "NUM", "#MEM+", "2=*")) return;
    if (!MatchInstruction(w + 2, "JPI", "", "")) return;
    if (Optimiser.run.captures[1] == Optimiser.run.captures[2]) return;
    const std::string finalTarget = Optimiser.run.captures[2];
    RewriteInstruction(i - 1, "*", "*", finalTarget, "Updated Jump To Jump");
    MarkInstruction(w + 1);
    MarkInstruction(w + 2);
}

void UpdateJumpToExit(int32_t i) { ReplaceJumpToLeave(i, "EXT", "Updated Jump To Exit"); }

void UpdateJumpToReturn(int32_t i) { ReplaceJumpToLeave(i, "RET", "Updated Jump To Return"); }

// Conditional jumps keep their form: their target is pushed in front of them like any
// other jump's, and no rewrite of them is known to be safe for every jump form.
void OptimiseJumpTrue(int32_t) {}
void OptimiseJumpFalse(int32_t) {}

// A call of a routine that does nothing but call another routine (entry without a frame,
// the inner call, exit or return) calls the inner routine directly. The forwarding routine
// stays until nothing names it. A routine that only calls itself is left alone, or every
// pass would rewrite the call to the same name and the passes would never settle.
void RemoveCallViaVector(int32_t i) {
    BeginPattern(2);
    if (!MatchTransferToLabel(i, "JSI")) return;
    int32_t w = LabelPosition(Optimiser.run.captures[1]);
    if (w == 0) return;
    if (!MatchInstruction(w + 1, "ENT", "", "")) return;
    if (!MatchInstruction(w + 2, "NUM", "#MEM+", "2=*")) return;
    if (!MatchInstruction(w + 3, "JSI", "", "")) return;
    if (!MatchInstruction(w + 4, "EXT", "", "") && !MatchInstruction(w + 4, "RET", "", "")) return;
    if (Optimiser.run.captures[1] == Optimiser.run.captures[2]) return;
    const std::string innerRoutine = Optimiser.run.captures[2];
    RewriteInstruction(i - 1, "*", "*", innerRoutine, "Compacted Call via Vector");
    for (int32_t n = w; n <= w + 4; ++n) MarkInstruction(n);
}

}  // namespace optimiser
