// Variable placement and inserted assembly, both run once per file at the start of the
// first pass. Global variables are regrouped at the end of the program (the top of
// memory) by size, largest first, so that each group stays aligned to its size; a call of
// an assembly routine on a constant string becomes the bytecode instruction the string
// spells, which is how a C program writes an instruction of its own.
#include <string>

#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "bytecode/text.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

namespace {

// Size class of the variable whose first data item is slot b: the unit size of the item,
// or for reserved space (the data item that holds no value) of the unit whose name begins
// its operand ("SKIP LONG[5]" is of class 4). Anything else is of class 0.
int32_t SizeClassOfVariable(int32_t b) {
    const bytecode::Instruction& item = bytecode::Slot(b);
    bool reserved = bytecode::IsDataItem(item.opcode) && !bytecode::IsValueItem(item.opcode);
    return bytecode::DataItemUnit(reserved ? item.operand.substr(0, 4) : item.opcode);
}

// Appends a fresh END slot, closing the program again after slots were moved behind it.
void AppendEnd() {
    AppendOptimiserSlot();
    bytecode::Instruction end;
    end.opcode = bytecode::EndOpcode;
    ReplaceSlot(bytecode::Bytecode.codeCount, end);
}

// The text of a string literal whose first CHAR item is slot first: quoted characters
// give themselves, other items their decimal code as written; the item "0" ends the
// string, and so does the first slot that is no CHAR item. Each item is marked so the
// trace box can show the string.
std::string CollectString(int32_t first) {
    std::string text;
    for (int32_t n = first; IsInProgram(n) && bytecode::Slot(n).opcode == bytecode::CharItem; ++n) {
        MarkInstruction(n);
        const std::string& operand = bytecode::Slot(n).operand;
        if (operand == "0") break;
        if (shell::StartsWith(operand, "'"))
            text += operand.substr(1, 1);
        else
            text += operand;
    }
    return text;
}

// The fields of an instruction written as text: the opcode up to the first space, then
// the operand, split into prefix and operand as a bytecode file's reader splits it.
struct InstructionFields {
    std::string opcode, prefix, operand;
};

InstructionFields SplitInstructionText(const std::string& text) {
    InstructionFields fields;
    std::string operand;
    bytecode::SplitWord(text, fields.opcode, operand);
    bytecode::SplitOperand(operand, fields.prefix, fields.operand);
    return fields;
}

// At slot i: the address of a string literal passed as the only argument of a call,
// without result, of a routine whose name begins with "asm". The string's label goes into
// capture register 1.
bool MatchAsmCall(int32_t i) {
    BeginPattern(4);
    if (!MatchInstruction(i, "NUM", "#MEM+", "1=*")) return false;
    if (!MatchInstruction(i + 1, "ARG.P32", "", "")) return false;
    if (!MatchInstruction(i + 2, "NUM.P32", "#MEM+", "asm")) return false;
    return MatchInstruction(i + 3, "JSI", "", "");
}

// Replaces the asm call at slot i by the instruction its string spells, when the argument
// is a string literal. The string itself stays until nothing refers to it.
void InsertAsmCall(int32_t i) {
    if (!MatchAsmCall(i)) return;
    int32_t j = LabelPosition(Optimiser.run.captures[1]);
    if (j == 0) return;
    if (!IsInProgram(j + 1) || bytecode::Slot(j + 1).opcode != bytecode::CharItem) return;
    InstructionFields fields = SplitInstructionText(CollectString(j + 1));
    RewriteInstruction(i, fields.opcode, fields.prefix, fields.operand, "Inserted Asm Code");
    DeleteInstruction(i + 1, "");
    DeleteInstruction(i + 2, "");
    DeleteInstruction(i + 3, "");
}

}  // namespace

// Moves every global variable of the size class to the end of the program. The walk runs
// from the end towards the start and appends each variable after those moved before it,
// so the variables of one class end up in reverse order. Data under local labels (string
// literals) stays in place.
void MoveVariablesToTop(int32_t sizeClass) {
    for (int32_t b = bytecode::Bytecode.codeCount; b >= 2; --b) {
        BeginPattern(2);
        if (!MatchInstruction(b - 1, bytecode::LabelOpcode, "", "1=*")) continue;
        if (shell::StartsWith(Optimiser.run.captures[1], "@")) continue;
        if (SizeClassOfVariable(b) == sizeClass) MoveVariableToTop(b);
    }
}

// Moves the variable whose first data item is slot b (its label is slot b-1) behind the
// program: the label takes the place of the closing END, the items are appended after it,
// and a fresh END closes the program again. A program that does not end in END is closed
// first, so that no item is overwritten.
void MoveVariableToTop(int32_t b) {
    if (bytecode::Bytecode.codeCount < 1 || bytecode::Slot(bytecode::Bytecode.codeCount).opcode != bytecode::EndOpcode)
        AppendEnd();
    MoveInstruction(bytecode::Bytecode.codeCount, b - 1, "Moved variable to top of memory");
    for (int32_t n = b; IsInProgram(n) && bytecode::IsDataItem(bytecode::Slot(n).opcode); ++n) {
        AppendOptimiserSlot();
        MoveInstruction(bytecode::Bytecode.codeCount, n, "");
    }
    AppendEnd();
}

// Replaces every call of an assembly routine on a constant string by the instruction that
// the string spells.
void InsertAsmCode() {
    const int32_t last = bytecode::Bytecode.codeCount;
    for (int32_t i = 1; i <= last; ++i)
        if (shell::StartsWith(bytecode::Slot(i).opcode, "NUM")) InsertAsmCall(i);
}

}  // namespace optimiser
