// Instruction-level simplifications: short runs of ordinary instructions rewritten in place
// without following jumps or labels. Each optimisation is given the current slot i, whose
// opcode selected it, and looks at its neighbours through the pattern language.
#include <cmath>
#include <string>

#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

namespace {

// The shift count that replaces a signed division by the divisor's text: 1 to 30 for the
// whole numbers 2 to 1073741824 that have a single bit set, 0 for every other divisor.
// A divisor of -2147483648 (bit 31 alone) gives none: x / -2147483648 is 0 or 1, whereas
// shifting x right by 31 while keeping the sign gives 0 or -1.
int32_t ShiftCountOfDivisor(const std::string& divisorText) {
    double divisor = shell::Value(divisorText);
    if (divisor < 2 || divisor > 1073741824.0 || std::floor(divisor) != divisor) return 0;
    auto whole = static_cast<uint32_t>(divisor);
    if ((whole & (whole - 1)) != 0) return 0;  // more than one bit set
    int32_t count = 0;
    while (whole > 1) {
        whole >>= 1;
        ++count;
    }
    return count;
}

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
            if (shell::IsOpen(shell::Run.LogFile)) {
                for (int32_t m = n; m >= i; --m) MarkInstruction(m);
                MarkInstruction(i - 1);
            }
            return;
        }
    }
}

// A signed division by one is no division; a signed division by 2 to the power k is an
// arithmetic shift right by k. The literal keeps its opcode and type and becomes k; the
// division becomes ASR of the division's type. Only a plain literal ("#") qualifies.
void ReplaceDivWithSignedShiftRight(int32_t i) {
    BeginPattern(2);
    if (!MatchInstruction(i - 1, "NUM", "<#>", "1=*")) return;
    if (!MatchInstruction(i, "DIV.S", "", "")) return;
    const std::string divisor = Optimiser.captures[1];
    if (IsDivisionByOne(divisor)) {
        DeleteInstruction(i - 1, "Removed Div by One");
        DeleteInstruction(i, "");
        return;
    }
    int32_t shiftCount = ShiftCountOfDivisor(divisor);
    if (shiftCount == 0) return;
    RewriteInstruction(i - 1, "*", "#", shell::NumberText(shiftCount),
                       "Replaced Div with Signed Shift Right");
    RewriteInstruction(i, "ASR*", "", "", "");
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
