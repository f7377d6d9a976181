// Dead code and label optimisations: instructions after an unconditional transfer, labels
// that nothing names (with the data or routine they introduce), one of two labels that
// stand together, and library stubs for routines the program defines itself.
//
// A reference to a label is a live slot whose prefix begins with "#MEM+" and whose operand
// is the label's name; data items hold only numbers and never refer to labels. A name that
// begins with "@" is a local label made by the compiler; other names are global.
#include <string>
#include <vector>

#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

namespace {

// Slot n's opcode begins with the mnemonic (slot n lies in the program).
bool HoldsMnemonic(int32_t n, const char* mnemonic) {
    return IsInProgram(n) && bytecode::Slot(n).opcode.compare(0, 3, mnemonic) == 0;
}

bool IsLocalName(const std::string& name) { return shell::StartsWith(name, "@"); }

// Slot n holds a data item (a whole opcode of the instruction set's data items); a slot
// past the end of the program holds nothing.
bool HoldsDataItem(int32_t n) { return IsInProgram(n) && bytecode::IsDataItem(bytecode::Slot(n).opcode); }

// After a data item, code can only be reached through a label; an instruction that
// follows directly is never run. Labels, END, further data and deleted slots are no such
// instruction.
bool FollowedByInstruction(int32_t i) {
    if (!IsInProgram(i + 1)) return false;
    const std::string& next = bytecode::Slot(i + 1).opcode;
    return next != bytecode::LabelOpcode && next != bytecode::EndOpcode && next != bytecode::DeletedOpcode &&
           !bytecode::IsDataItem(next);
}

// An unreferenced label in front of data: the label, the run of items of the first item's
// kind, and the first item go. Items of another kind after the run stay.
void RemoveUnusedData(int32_t i, const std::string& name) {
    DeleteInstruction(i, IsLocalName(name) ? "Removed unused literal" : "Removed unused variable");
    const std::string kind = bytecode::Slot(i + 1).opcode;
    for (int32_t n = i + 2; IsInProgram(n) && bytecode::Slot(n).opcode == kind; ++n)
        DeleteInstruction(n, "");
    DeleteInstruction(i + 1, "");
}

// The body of an unreferenced routine, after its label: everything up to the next global
// label, string literal (a local label followed by CHAR), CHAR item or END. Local jump
// labels inside the body go with it. Slots already deleted are passed over, neither
// deleted nor counted again; the program's last slot is never deleted.
void RemoveRoutineBody(int32_t i) {
    const int32_t last = bytecode::Bytecode.codeCount;
    for (int32_t n = i + 1; n < last; ++n) {
        const bytecode::Instruction& slot = bytecode::Slot(n);
        if (slot.opcode == bytecode::DeletedOpcode) continue;
        if (slot.opcode == bytecode::LabelOpcode) {
            bool jumpLabel = IsLocalName(slot.operand) && bytecode::Slot(n + 1).opcode != bytecode::CharItem;
            if (!jumpLabel) return;
        } else if (slot.opcode == bytecode::EndOpcode || slot.opcode == bytecode::CharItem) {
            return;
        }
        DeleteInstruction(n, "");
    }
}

// Deletes the two slots of a library stub (label, LIB) whose name is defined again at slot
// j, and shows the kept definition in the trace box.
void RemoveStub(int32_t i, int32_t j) {
    bool otherIsStub = MatchInstruction(j + 1, "LIB", "", "");
    DeleteInstruction(i - 1, otherIsStub ? "Removed Duplicate Lib" : "Removed Linked Lib");
    DeleteInstruction(i, "");
    MarkInstruction(j);
    if (IsInProgram(j + 1)) MarkInstruction(j + 1);
}

}  // namespace

// Data ends a run of code: an instruction directly after a data item can never run.
void RemoveDeadCodeAfterVariable(int32_t i) {
    if (!IsInProgram(i) || !HasDataItemMnemonic(bytecode::Slot(i).opcode)) return;
    if (!FollowedByInstruction(i)) return;
    DeleteDeadCode(i, "Removed Dead Code After Variable");
}

// Nothing after a procedure's exit runs until the next label.
void RemoveDeadCodeAfterExit(int32_t i) {
    if (!HoldsMnemonic(i, "EXT")) return;
    DeleteDeadCode(i, "Removed Dead Code After Exit");
}

// Nothing after an unconditional jump runs until the next label. When an earlier
// optimisation of this slot has removed the jump, there is nothing to follow.
void RemoveDeadCodeAfterJump(int32_t i) {
    if (!HoldsMnemonic(i, "JPI")) return;
    DeleteDeadCode(i, "Removed Dead Code After Jump");
}

// A library stub's LIB ends the stub: nothing after it runs until the next label.
void RemoveDeadCodeAfterLib(int32_t i) {
    if (!HoldsMnemonic(i, "LIB")) return;
    DeleteDeadCode(i, "Removed Dead Code After Lib");
}

// Nothing after a return runs until the next label.
void RemoveDeadCodeAfterReturn(int32_t i) {
    if (!HoldsMnemonic(i, "RET")) return;
    DeleteDeadCode(i, "Removed Dead Code After Return");
}

// A label that no instruction names is not needed. In front of data it takes the data
// with it; a local code label goes alone (its code may be reached by falling through); a
// global code label takes its routine's body with it. "main" is the program's entry and
// always stays.
void RemoveUnusedLabels(int32_t i) {
    BeginPattern(1);
    if (!MatchInstruction(i, bytecode::LabelOpcode, "", "1=*")) return;
    const std::string name = Optimiser.run.captures[1];
    if (name == "main") return;
    if (FirstReference(name) != 0) return;
    if (HoldsDataItem(i + 1)) {
        RemoveUnusedData(i, name);
    } else if (IsLocalName(name)) {
        DeleteInstruction(i, "Removed unused local label");
    } else {
        DeleteInstruction(i, "Removed unused function label");
        RemoveRoutineBody(i);
    }
}

// Two labels standing together name the same place: one goes and its references are
// redirected to the other. A global name survives a local one beside it; of two names of
// the same kind the first survives.
void RemoveConsecutiveLabels(int32_t i) {
    BeginPattern(2);
    if (!MatchInstruction(i, bytecode::LabelOpcode, "", "1=*")) return;
    if (!MatchInstruction(i + 1, bytecode::LabelOpcode, "", "2=*")) return;
    const std::string first = Optimiser.run.captures[1];
    const std::string second = Optimiser.run.captures[2];
    bool keepSecond = IsLocalName(first) && !IsLocalName(second);
    const std::string& removed = keepSecond ? first : second;
    const std::string& kept = keepSecond ? second : first;
    DeleteInstruction(keepSecond ? i : i + 1, "Removed consecutive label");
    const std::vector<int32_t> references = References(removed);
    for (int32_t j : references) RewriteInstruction(j, "*", "*", kept, "");
}

// A library stub (label, LIB) for a name that the program defines again is not needed:
// the program's own routine, or the other stub, serves every call. Of two stubs for one
// undefined routine the first goes and the second, then alone, stays.
void RemoveLinkedLibs(int32_t i) {
    BeginPattern(2);
    if (!HoldsMnemonic(i, "LIB")) return;
    if (!MatchInstruction(i - 1, bytecode::LabelOpcode, "", "1=*")) return;
    int32_t j = OtherLabelPosition(Optimiser.run.captures[1], i - 1);
    if (j == 0) return;
    RemoveStub(i, j);
}

}  // namespace optimiser
