// Instruction-level simplifications: short runs of ordinary instructions rewritten in place
// without following jumps or labels. Each optimisation is given the current slot i, whose
// opcode selected it, and looks at its neighbours through the pattern language.
#include <string>

#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

namespace {

// A divisor whose text reads as exactly one (the division then changes nothing).
bool IsDivisionByOne(const std::string& divisorText) { return shell::Value(divisorText) == 1.0; }

// One form of the complement dropped in front of a conditional jump: "NOT", "NUM", jump
// becomes "NUM", opposite jump. Complementing the value and jumping on its truth is the
// same as jumping on its falsehood, and the NUM between them only pushes the jump address.
void FixInvertedConditional(int32_t i, const std::string& jump, const std::string& opposite) {
    BeginPattern(2);
    if (!MatchInstruction(i, "NOT", "", "")) return;
    if (!MatchInstruction(i + 1, "NUM", "", "")) return;
    if (!MatchInstruction(i + 2, jump, "", "")) return;
    DeleteInstruction(i, "Fixed Inverted Conditional");
    RewriteInstruction(i + 2, opposite + "*", "", "", "");
}

// One form of a comparison with the literal 0 turned into a jump on the value's truth:
// "NUM #0", "NUM address", comparison becomes "NUM address", truth jump. A value differs
// from zero exactly when it is true, so JNE against 0 is JPT and JEQ against 0 is JPF.
void CreateBooleanConditionalForm(int32_t i, const std::string& comparison,
                                  const std::string& truthJump) {
    BeginPattern(3);
    if (!MatchInstruction(i - 2, "NUM", "<#>", "<0>")) return;
    if (!MatchInstruction(i - 1, "NUM", "", "")) return;
    if (!MatchInstruction(i, comparison, "", "")) return;
    DeleteInstruction(i - 2, "Created Boolean conditional");
    RewriteInstruction(i, truthJump + "*", "", "", "");
}

bool IsCall(const std::string& opcode) {
    return opcode.compare(0, 3, "JSI") == 0 || opcode.compare(0, 3, "JFI") == 0;
}

}  // namespace

// ABS of a value that ABS has just made non-negative changes nothing: the second goes,
// and the first keeps its type.
void RemoveConsecutiveAbs(int32_t i) {
    BeginPattern(2);
    if (!MatchInstruction(i, "ABS", "", "")) return;
    if (!MatchInstruction(i + 1, "ABS", "", "")) return;
    DeleteInstruction(i + 1, "Removed Consecutive Abs");
}

// Complementing a value twice gives the value back: both complements go.
void RemoveConsecutiveNot(int32_t i) {
    BeginPattern(2);
    if (!MatchInstruction(i, "NOT", "", "")) return;
    if (!MatchInstruction(i + 1, "NOT", "", "")) return;
    DeleteInstruction(i, "Removed Consecutive Not");
    DeleteInstruction(i + 1, "");
}

// A complement in front of a conditional jump becomes the opposite jump. Two forms, each
// with its own window; once the first has deleted the NOT, the second finds nothing.
void FixInvertedConditionals(int32_t i) {
    FixInvertedConditional(i, "JPF", "JPT");
    FixInvertedConditional(i, "JPT", "JPF");
}

// Between an argument marker and the call it belongs to, only the first marker is needed:
// the later ones go. The whole argument sequence is marked so the trace box shows it.
void RemoveDuplicateArgMarkers(int32_t i) {
    BeginPattern(2);
    if (!MatchInstruction(i - 1, "", "", "")) return;  // a live slot must precede the marker
    if (!MatchInstruction(i, "ARG", "", "")) return;
    for (int32_t n = i + 1; n <= bytecode::Bytecode.codeCount; ++n) {
        const std::string& opcode = bytecode::Slot(n).opcode;
        if (opcode.compare(0, 3, "ARG") == 0) {
            DeleteInstruction(n, "Removed duplicate Arg markers");
        } else if (IsCall(opcode)) {
            if (shell::IsOpen(shell::Console.LogFile)) {
                for (int32_t m = n; m >= i; --m) MarkInstruction(m);
                MarkInstruction(i - 1);
            }
            return;
        }
    }
}

// A signed division by one is no division: the literal and the division both go. Only a
// plain literal ("#") qualifies.
//
// A signed division by a power of two is left as it is. C truncates the quotient toward
// zero (-7 / 2 is -3, and lcc folds constant expressions so), whereas a shift right that
// keeps the sign rounds toward minus infinity (-7 shifted right by 1 is -4): the same
// expression would print differently with a constant and with a variable. A truncating
// sequence (add 2^k - 1 to a negative dividend, then shift) needs eight instructions in
// place of the pattern's two, more bytes than the library call of the division.
void ReplaceDivWithSignedShiftRight(int32_t i) {
    BeginPattern(2);
    if (!MatchInstruction(i - 1, "NUM", "<#>", "1=*")) return;
    if (!MatchInstruction(i, "DIV.S", "", "")) return;
    if (!IsDivisionByOne(Optimiser.run.captures[1])) return;
    DeleteInstruction(i - 1, "Removed Div by One");
    DeleteInstruction(i, "");
}

// A procedure whose entry is followed at once by its exit needs no frame: the frame-size
// literal in front of ENT goes, which is the form of a procedure with frame size 0.
void ReduceEnterFollowedByExit(int32_t i) {
    BeginPattern(3);
    if (!MatchInstruction(i - 1, "NUM", "", "")) return;
    if (!MatchInstruction(i, "ENT", "", "")) return;
    if (!MatchInstruction(i + 1, "EXT", "", "")) return;
    DeleteInstruction(i - 1, "Reduce Enter followed by Exit");
}

// A comparison of a value with the literal 0 becomes a jump on the value's truth.
void CreateBooleanConditional(int32_t i) {
    CreateBooleanConditionalForm(i, "JNE", "JPT");
    CreateBooleanConditionalForm(i, "JEQ", "JPF");
}

}  // namespace optimiser
