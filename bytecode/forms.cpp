// The threaded, LMM and PASM forms of a saved program: each instruction becomes a jump to
// (or a call of) the kernel routine named after its opcode, and pushes carry their operand
// on a second line. Labels, data items and END are written as in the bytecode file.
#include "bytecode/instructions.h"
#include "bytecode/internal.h"
#include "bytecode/store.h"
#include "bytecode/text.h"
#include "shell/shell.h"

namespace bytecode {

namespace {

// The jumps that take their address from the push just before them combine with it into
// one routine ("JPI_XXXX", "#JSI_LONG"). The test compares whole opcodes, so the typed
// jumps ("JFI.I32", "JPT.S32", "JPF.F32") never combine: their push is written as a plain
// push followed by the jump's own line, and no combined routine for a typed jump is needed.
const char* const CombiningJumps[] = {JumpOpcode, CallOpcode, ValueCallMnemonic, "JPT", "JPF", ImportOpcode};

bool CombinesWithPush(int32_t n) {
    if (n + 1 > Bytecode.codeCount) return false;
    for (const char* jump : CombiningJumps)
        if (Slot(n + 1).opcode == jump) return true;
    return false;
}

bool WritesNothing(const Instruction& slot) { return !IsLiveSlot(slot) || Mnemonic(slot.opcode) == LibraryCallOpcode; }

// "_MEM", "_LOC", "_ARG" or "_LIB" for an address or library prefix, "" for "#" or none.
std::string PrefixSuffix(const std::string& prefix) { return prefix.size() > 1 ? "_" + prefix.substr(1, 3) : ""; }

// Labels, data items, SKIP and END, alike in every form. False for any other slot.
bool WriteLabelOrData(shell::TextOutput& output, const Instruction& slot) {
    if (slot.opcode == LabelOpcode)
        shell::WriteTextLine(output, LabelLine(slot));
    else if (IsDataItem(slot.opcode))
        shell::WriteTextLine(output, AtColumns17And25(slot.line, slot.opcode, slot.operand));
    else if (slot.opcode == EndOpcode)
        shell::WriteTextLine(output, AtColumn17(slot.line, EndOpcode));
    else
        return false;
    return true;
}

void WriteOperation(shell::TextOutput& output, int32_t line, const std::string& operation,
                    const std::string& arguments) {
    shell::WriteTextLine(output, AtColumns17And25(line, operation, arguments));
}

// ADD.S32 and SUB.S32 in PASM: pop the right operand, pop the left, operate, push the
// left; inline under /NOPACK, else through the kernel's pop and push routines.
void WriteInlineArithmetic(shell::TextOutput& output, int32_t line, const std::string& operation) {
    if (shell::Options.NoPack) {
        WriteOperation(output, line, "rdlong", "rhs,sp");
        WriteOperation(output, line, "add", "sp,#4");
        WriteOperation(output, line, "rdlong", "lhs,sp");
        WriteOperation(output, line, operation, "lhs,rhs");
        WriteOperation(output, line, "wrlong", "lhs,sp");
    } else {
        WriteOperation(output, line, "call", "#PopRhs");
        WriteOperation(output, line, "call", "#PopLhs");
        WriteOperation(output, line, operation, "lhs,rhs");
        WriteOperation(output, line, "call", "#PushLhs");
    }
}

// The words of one form: how a routine is entered and how its operand follows.
struct FormWords {
    const char* enter;          // "JUMP" / "call"
    const char* operandWord;    // "WITH" / "long"
    const char* routineMark;    // "" / "#" in front of a routine name
    const char* combinedEnd;    // "_XXXX" / "_LONG" after a jump combined with its push
    const char* push;           // "NUM_XXXX" / "NUM_LONG"
    bool inlineArithmetic;      // ADD.S32 and SUB.S32 written as operations (PASM)
};
const FormWords ThreadedWords = {"JUMP", "WITH", "", "_XXXX", "NUM_XXXX", false};
const FormWords PasmWords = {"call", "long", "#", "_LONG", "NUM_LONG", true};

void WriteCode(shell::TextOutput& output, const FormWords& words) {
    const std::string mark = words.routineMark;
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
        const Instruction& slot = Slot(n);
        if (WritesNothing(slot) || WriteLabelOrData(output, slot)) continue;
        const bool push = shell::StartsWith(slot.opcode, std::string(PushMnemonic) + ".");
        if (push && CombinesWithPush(n)) {
            WriteOperation(output, slot.line, words.enter, mark + Slot(n + 1).opcode + words.combinedEnd);
            WriteOperation(output, slot.line, words.operandWord, slot.operand);
            ++n;  // the jump is written with its push
        } else if (push) {
            WriteOperation(output, slot.line, words.enter, mark + words.push + PrefixSuffix(slot.prefix));
            WriteOperation(output, slot.line, words.operandWord, slot.operand);
        } else if (Mnemonic(slot.opcode) == RegisterMnemonic) {
            WriteOperation(output, slot.line, words.enter, mark + words.push + "_SPR" + PrefixSuffix(slot.prefix));
            WriteOperation(output, slot.line, words.operandWord, slot.operand);
        } else if (words.inlineArithmetic && (slot.opcode == "ADD.S32" || slot.opcode == "SUB.S32")) {
            WriteInlineArithmetic(output, slot.line, slot.opcode == "ADD.S32" ? "add" : "sub");
        } else {
            WriteOperation(output, slot.line, words.enter, mark + KernelRoutineName(slot.opcode));
        }
    }
}

}  // namespace

void WriteThreadedCode(shell::TextOutput& output) { WriteCode(output, ThreadedWords); }

void WritePasmCode(shell::TextOutput& output) { WriteCode(output, PasmWords); }

}  // namespace bytecode
