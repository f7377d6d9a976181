// The pass machinery: instruction patterns and rewrites, the edit operations, the trace of
// every change in the log, the listings, compaction and renumbering, and the lookups by
// name that let an optimisation find a label or its uses without walking the whole
// program.
#include "optimiser/machinery.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

using bytecode::Bytecode;
using bytecode::DeletedOpcode;
using bytecode::Instruction;
using bytecode::LabelOpcode;
using bytecode::Slot;
using bytecode::SlotField;
using shell::PadColumn;
using shell::Console;
using shell::Options;

namespace {

// The tests below run for every slot of every pass: plain character loops, without the
// library calls of the general text helpers.
bool BeginsWith(const std::string& text, const char* start, size_t length) {
    if (text.size() < length) return false;
    for (size_t n = 0; n < length; ++n)
        if (text[n] != start[n]) return false;
    return true;
}
bool BeginsWith(const std::string& text, const std::string& start) {
    return BeginsWith(text, start.data(), start.size());
}
bool IsDeleted(const std::string& opcode) { return opcode.size() == 3 && BeginsWith(opcode, DeletedOpcode, 3); }

// Slot n is one the store holds (0..room): a rewrite's "^n" may name it and a trace
// window may reach it, whether or not it lies in the program.
bool InRoom(int32_t slot) { return slot >= 0 && slot <= bytecode::Room(); }

void WriteLog(const std::string& text) { shell::WriteTextLine(Console.LogFile, text); }
bool LogOpen() { return shell::IsOpen(Console.LogFile); }

// ---------------------------------------------------------------------------------
// The machinery's own records of one file, reset with the file's record by BeginFile.

// The lookups: every program slot is filed under its operand in the tables its current
// fields qualify it for: label slots (opcode beginning "LAB"), and live slots (opcode not
// "---") whose prefix begins "#MEM+". An edit takes the slot out before it changes a
// field and files it again after; a slot enters when it is appended, and compaction,
// which renumbers every slot, files the program afresh.
using SlotTable = std::unordered_map<std::string, std::set<int32_t>>;
struct Lookups {
    SlotTable labelSlots;
    SlotTable referenceSlots;
};
Lookups Names;

// The trace marks, per slot of the store's room (index = slot number): changed or shown
// in the current trace box, and the slot's fields as they were before the change being
// traced. The marked slots are listed too, so that clearing the marks, at the first
// change of each window, costs what was marked rather than a walk over the program.
struct TraceMarks {
    std::vector<char> touched;
    std::vector<std::string> oldOpcode, oldPrefix, oldOperand;
    std::vector<int32_t> touchedSlots;
};
TraceMarks Marks;

bool IsLabelSlot(const Instruction& slot) { return BeginsWith(slot.opcode, LabelOpcode, 3); }
bool IsReferenceSlot(const Instruction& slot) {
    return !IsDeleted(slot.opcode) && BeginsWith(slot.prefix, bytecode::MemoryPrefix, 5);
}

void FileSlot(int32_t slot) {
    const Instruction& instruction = Slot(slot);
    if (IsLabelSlot(instruction)) Names.labelSlots[instruction.operand].insert(slot);
    if (IsReferenceSlot(instruction)) Names.referenceSlots[instruction.operand].insert(slot);
}

void RemoveFromTable(SlotTable& table, const std::string& name, int32_t slot) {
    auto found = table.find(name);
    if (found == table.end()) return;
    found->second.erase(slot);
    if (found->second.empty()) table.erase(found);
}

void UnfileSlot(int32_t slot) {
    const Instruction& instruction = Slot(slot);
    if (IsLabelSlot(instruction)) RemoveFromTable(Names.labelSlots, instruction.operand, slot);
    if (IsReferenceSlot(instruction)) RemoveFromTable(Names.referenceSlots, instruction.operand, slot);
}

void IndexProgram() {
    Names.labelSlots.clear();
    Names.referenceSlots.clear();
    // Room for a name per few slots, so that filing the program does not rehash.
    Names.labelSlots.reserve(static_cast<size_t>(Bytecode.codeCount) / 4);
    Names.referenceSlots.reserve(static_cast<size_t>(Bytecode.codeCount) / 4);
    for (int32_t slot = 1; slot <= Bytecode.codeCount; ++slot) FileSlot(slot);
}

// The marks cover the store's room, which grows only when a slot is appended.
void FitMarksToRoom() {
    size_t needed = static_cast<size_t>(bytecode::Room() + 1);
    if (Marks.touched.size() >= needed) return;
    Marks.touched.resize(needed, 0);
    Marks.oldOpcode.resize(needed);
    Marks.oldPrefix.resize(needed);
    Marks.oldOperand.resize(needed);
}

void ClearMarks() {
    size_t room = static_cast<size_t>(bytecode::Room() + 1);
    Marks.touched.assign(room, 0);
    Marks.oldOpcode.assign(room, std::string());
    Marks.oldPrefix.assign(room, std::string());
    Marks.oldOperand.assign(room, std::string());
    Marks.touchedSlots.clear();
}

// ---------------------------------------------------------------------------------
// Patterns and rewrites.

// A capture register named by a digit text; any other text names register 0.
std::string& CaptureRegister(const std::string& digit) {
    int32_t number = shell::RoundedValue(digit);
    if (number < 0 || number > 9) number = 0;
    return Optimiser.run.captures[number];
}

// The register or slot opcode that a rewrite names by number; a number outside the
// registers or the store gives an empty text.
std::string CaptureText(const std::string& numberText) {
    int32_t number = shell::RoundedValue(numberText);
    return number >= 0 && number <= 9 ? Optimiser.run.captures[number] : std::string();
}
std::string SlotOpcodeText(const std::string& numberText) {
    int32_t number = shell::RoundedValue(numberText);
    return InRoom(number) ? Slot(number).opcode : std::string();
}

// The text without as many leading characters as the head has.
std::string WithoutLeading(const std::string& text, size_t count) {
    return count >= text.size() ? std::string() : text.substr(count);
}

// The capture register named by the character at the position, or register 0 when the
// pattern has no character there.
std::string& CaptureRegisterAt(const std::string& pattern, size_t position) {
    return CaptureRegister(position < pattern.size() ? pattern.substr(position, 1) : std::string());
}

bool FieldMatches(const std::string& field, const std::string& pattern) {
    size_t length = pattern.size();
    if (length == 0) return true;
    if (length >= 2 && pattern[0] == '*' && pattern[1] == '=') return field == CaptureRegisterAt(pattern, 2);
    if (length >= 2 && pattern[length - 2] == '=' && pattern[length - 1] == '*') {
        CaptureRegisterAt(pattern, length >= 3 ? length - 3 : length) = field;
        return true;
    }
    if (pattern[0] == '<')
        return length >= 2 ? field.size() == length - 2 && field.compare(0, length - 2, pattern, 1, length - 2) == 0
                           : field.empty();
    return BeginsWith(field, pattern);
}

std::string RewrittenField(const std::string& field, const std::string& pattern) {
    size_t length = pattern.size();
    if (length == 0) return std::string();
    if (pattern == "*") return field;
    if (pattern[length - 1] == '*') return pattern.substr(0, length - 1) + WithoutLeading(field, length - 1);
    if (pattern[0] == '*') return CaptureText(pattern.substr(1));
    if (pattern[0] == '^') return SlotOpcodeText(pattern.substr(1));
    size_t at = pattern.find("+*");
    if (at != std::string::npos)
        return pattern.substr(0, at) + WithoutLeading(CaptureText(pattern.substr(at + 2)), at);
    at = pattern.find("+^");
    if (at != std::string::npos)
        return pattern.substr(0, at) + WithoutLeading(SlotOpcodeText(pattern.substr(at + 2)), at);
    return pattern;
}

// A field of a slot, rewritten by a pattern through the store; the caller keeps the
// lookups in step.
void WriteRewrittenField(int32_t slot, SlotField field, const std::string& pattern) {
    bytecode::SetSlotField(slot, field, RewrittenField(bytecode::FieldOf(Slot(slot), field), pattern));
}

void ChangeOperand(int32_t slot, const std::string& operand) {
    UnfileSlot(slot);
    bytecode::SetSlotField(slot, SlotField::Operand, operand);
    FileSlot(slot);
}

// ---------------------------------------------------------------------------------
// The trace.

void ClearTouched() {
    for (int32_t slot : Marks.touchedSlots) Marks.touched[static_cast<size_t>(slot)] = 0;
    Marks.touchedSlots.clear();
}

void KeepOldFields(int32_t slot) {
    size_t at = static_cast<size_t>(slot);
    const Instruction& instruction = Slot(slot);
    Marks.oldOpcode[at] = instruction.opcode;
    Marks.oldPrefix[at] = instruction.prefix;
    Marks.oldOperand[at] = instruction.operand;
}

// The last five characters of "0000" and the line number: the trace's column is five wide
// whatever the number (a saved file's LineNumber widens for larger ones).
std::string LineNumberText(int32_t line) {
    std::string text = "0000" + shell::NumberText(line);
    return text.substr(text.size() - 5);
}

// Opcode, prefix and operand in the columns of a listing: a label's name at the label
// column, an instruction's opcode and operand at the two columns after it.
std::string WithFields(std::string line, int labelColumn, const std::string& opcode,
                       const std::string& prefix, const std::string& operand) {
    if (opcode == LabelOpcode) return PadColumn(line, labelColumn) + operand;
    return PadColumn(PadColumn(line, labelColumn + 8) + opcode, labelColumn + 16) + prefix + operand;
}

std::string BoxLine(int32_t slot) {
    size_t at = static_cast<size_t>(slot);
    const Instruction& now = Slot(slot);
    std::string line = "| " + LineNumberText(now.line);
    line = WithFields(line, 16, Marks.oldOpcode[at], Marks.oldPrefix[at], Marks.oldOperand[at]);
    line = WithFields(line, 48, now.opcode, now.prefix, now.operand);
    return PadColumn(line, 78) + "|";
}

// The slots marked in this window outside it, in slot order. They are marked since the
// window's first change, so they lie in the program: compaction never runs in a window.
std::vector<int32_t> TouchedOutsideWindow() {
    std::vector<int32_t> slots;
    for (int32_t slot : Marks.touchedSlots)
        if (slot < Optimiser.window.start || slot > Optimiser.window.end) slots.push_back(slot);
    std::sort(slots.begin(), slots.end());
    return slots;
}

// A window reaches as far as its pattern's length, which may be beyond the store.
void WriteTraceBox() {
    const std::string dashes(77, '-');
    WriteLog("." + dashes + ".");
    for (int32_t slot = Optimiser.window.start; slot <= Optimiser.window.end; ++slot)
        if (InRoom(slot)) WriteLog(BoxLine(slot));
    std::vector<int32_t> others = TouchedOutsideWindow();
    if (!others.empty()) WriteLog("|" + dashes + "|");
    for (int32_t slot : others) WriteLog(BoxLine(slot));
    WriteLog("`" + dashes + "'");
}

}  // namespace

bool IsInProgram(int32_t n) { return n >= 1 && n <= Bytecode.codeCount; }

void BeginFile() {
    Optimiser.file = FileRecord();
    IndexProgram();
    ClearMarks();
}

// ---------------------------------------------------------------------------------
// The lookups.

int32_t LabelPosition(const std::string& name) {
    auto found = Names.labelSlots.find(name);
    if (found == Names.labelSlots.end()) return 0;
    for (auto slot = found->second.rbegin(); slot != found->second.rend(); ++slot)
        if (Slot(*slot).opcode == LabelOpcode) return *slot;
    return 0;
}

int32_t OtherLabelPosition(const std::string& name, int32_t except) {
    auto found = Names.labelSlots.find(name);
    if (found == Names.labelSlots.end()) return 0;
    for (int32_t slot : found->second)
        if (slot != except) return slot;
    return 0;
}

int32_t FirstReference(const std::string& name) {
    auto found = Names.referenceSlots.find(name);
    return found == Names.referenceSlots.end() ? 0 : *found->second.begin();
}

std::vector<int32_t> References(const std::string& name) {
    auto found = Names.referenceSlots.find(name);
    if (found == Names.referenceSlots.end()) return {};
    return std::vector<int32_t>(found->second.begin(), found->second.end());
}

// ---------------------------------------------------------------------------------
// Patterns.

void BeginPattern(int32_t length) {
    FlushTrace();
    Optimiser.window = WindowRecord();
    Optimiser.window.end = length - 1;
}

bool MatchInstruction(int32_t slot, const std::string& opcodePattern, const std::string& prefixPattern,
                      const std::string& operandPattern) {
    if (!IsInProgram(slot)) return false;
    const Instruction& instruction = Slot(slot);
    if (IsDeleted(instruction.opcode)) return false;
    // Operand before prefix: a capture in the operand is kept even when the prefix fails.
    if (!FieldMatches(instruction.opcode, opcodePattern)) return false;
    if (!FieldMatches(instruction.operand, operandPattern)) return false;
    if (!FieldMatches(instruction.prefix, prefixPattern)) return false;
    if (Optimiser.window.start == 0) {
        Optimiser.window.start = slot;
        Optimiser.window.end += slot;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Edits. Each takes its slot out of the lookups before the change and files it again
// after.

void SetField(int32_t slot, SlotField field, const std::string& pattern) {
    UnfileSlot(slot);
    WriteRewrittenField(slot, field, pattern);
    FileSlot(slot);
}

void SetSlotFields(int32_t slot, const std::string& opcode, const std::string& prefix,
                   const std::string& operand) {
    // Copies first: the new texts may be this slot's own fields.
    std::string newOpcode = opcode, newPrefix = prefix, newOperand = operand;
    UnfileSlot(slot);
    bytecode::SetSlotFields(slot, newOpcode, newPrefix, newOperand);
    FileSlot(slot);
}

void ReplaceSlot(int32_t slot, const Instruction& instruction) {
    UnfileSlot(slot);
    bytecode::SetSlot(slot, instruction);
    FileSlot(slot);
}

void AppendOptimiserSlot() {
    bytecode::AppendSlot();
    FitMarksToRoom();
    FileSlot(Bytecode.codeCount);
}

void RewriteInstruction(int32_t slot, const std::string& opcodePattern, const std::string& prefixPattern,
                        const std::string& operandPattern, const std::string& message) {
    if (Options.Verbose && !message.empty()) shell::PrintLine("   " + message);
    RecordChange(message);
    MarkInstruction(slot);
    UnfileSlot(slot);
    // In this order: a pattern "^n" naming this very slot sees its new opcode.
    WriteRewrittenField(slot, SlotField::Opcode, opcodePattern);
    WriteRewrittenField(slot, SlotField::Prefix, prefixPattern);
    WriteRewrittenField(slot, SlotField::Operand, operandPattern);
    FileSlot(slot);
}

void DeleteInstruction(int32_t slot, const std::string& message) {
    if (Options.Verbose && !message.empty()) shell::PrintLine("   " + message);
    RecordChange(message);
    MarkInstruction(slot);
    if (Slot(slot).opcode != LabelOpcode) bytecode::AddSavedCount(1);
    UnfileSlot(slot);
    bytecode::SetSlotFields(slot, DeletedOpcode, "", "");
    Optimiser.file.deletionsPending = true;
}

void MoveInstruction(int32_t target, int32_t source, const std::string& message) {
    if (target != source) ReplaceSlot(target, Slot(source));
    DeleteInstruction(source, message);
}

void MarkInstruction(int32_t slot) {
    // The marks cover the program's slots: a mark elsewhere is a fault of the program,
    // which ends the run in every build rather than writing where no mark is.
    if (!IsInProgram(slot)) shell::InternalError("Trace mark outside the program");
    size_t at = static_cast<size_t>(slot);
    if (Marks.touched[at]) return;
    Marks.touched[at] = 1;
    Marks.touchedSlots.push_back(slot);
    KeepOldFields(slot);
}

void DeleteDeadCode(int32_t slot, const std::string& message) {
    BeginPattern(1);
    Optimiser.window.start = slot;
    Optimiser.window.end = slot;
    for (int32_t next = slot + 1; IsInProgram(next); ++next) {
        const std::string& opcode = Slot(next).opcode;
        if (opcode == LabelOpcode || opcode == bytecode::EndOpcode || IsDeleted(opcode)) break;
        DeleteInstruction(next, message);
    }
}

// Squeezes the slots marked "---" out of the program. Deleted slots at the end go
// quietly; one inside the program counts as a change and so earns another pass, in which
// slots that have just become neighbours can match. Every slot may get a new number, so
// the lookups are built afresh.
void CompactBytecode() {
    int32_t count = Bytecode.codeCount;
    while (count > 0 && Slot(count).opcode == DeletedOpcode) count -= 1;
    bytecode::TruncateProgram(count);
    int32_t kept = 0;
    for (int32_t slot = 1; slot <= count; ++slot) {
        if (Slot(slot).opcode == DeletedOpcode) {
            Optimiser.pass.changed = true;
            continue;
        }
        kept += 1;
        // A copy, not a move: slots beyond the new end keep what they held.
        if (kept != slot) bytecode::SetSlot(kept, Slot(slot));
    }
    bytecode::TruncateProgram(kept);
    Optimiser.file.deletionsPending = false;
    bytecode::FindDataStart();
    IndexProgram();
}

// Local labels ("@..." names) become "@1", "@2" ... in the order of their LAB slots, and
// every operand that names one follows it. The new names are first written with a
// leading space, so that a renamed label is not numbered again and no new name can equal
// an old one still waiting for its turn; the spaces go at the end.
void RenumberLabels() {
    const int32_t end = Bytecode.codeCount;
    // The slots whose operand may name a local label, by that name.
    std::unordered_map<std::string, std::vector<int32_t>> users;
    for (int32_t slot = 1; slot <= end; ++slot) {
        const std::string& operand = Slot(slot).operand;
        if (!operand.empty() && operand[0] == '@') users[operand].push_back(slot);
    }
    int32_t number = 0;
    for (int32_t slot = 1; slot <= end; ++slot) {
        const Instruction& label = Slot(slot);
        if (label.opcode != LabelOpcode || label.operand.empty() || label.operand[0] != '@') continue;
        number += 1;
        auto found = users.find(label.operand);
        if (found == users.end()) continue;
        const std::string newName = " @" + shell::NumberText(number);
        for (int32_t user : found->second) ChangeOperand(user, newName);
        users.erase(found);
    }
    if (number == 0) return;
    if (Options.Verbose) shell::PrintLine("   Re-Numbered Labels");
    for (int32_t slot = 1; slot <= end; ++slot) {
        const std::string& operand = Slot(slot).operand;
        if (!operand.empty() && operand[0] == ' ') ChangeOperand(slot, shell::TrimLeft(operand));
    }
}

// ---------------------------------------------------------------------------------
// The trace and the listings.

void RecordChange(const std::string& message) {
    if (!Optimiser.window.tracePending && LogOpen()) {
        WriteLog(message);
        ClearTouched();
        for (int32_t slot = Optimiser.window.start; slot <= Optimiser.window.end; ++slot)
            if (InRoom(slot)) KeepOldFields(slot);
    }
    Optimiser.window.tracePending = true;
    Optimiser.pass.changed = true;
}

void FlushTrace() {
    if (Optimiser.window.tracePending && LogOpen()) WriteTraceBox();
    Optimiser.window = WindowRecord();
}

void LogListing(bool blankBefore, const std::string& heading) {
    if (!LogOpen()) return;
    if (blankBefore) WriteLog("");
    WriteLog(heading);
    WriteLog("");
    ListBytecode();
}

void ListBytecode() {
    if (!LogOpen()) return;
    const std::string stars(79, '*');
    WriteLog(stars);
    for (int32_t slot = 1; slot <= Bytecode.codeCount; ++slot) {
        const Instruction& instruction = Slot(slot);
        std::string line = WithFields("* " + LineNumberText(instruction.line), 16, instruction.opcode,
                                      instruction.prefix, instruction.operand);
        WriteLog(PadColumn(line, 78) + "*");
    }
    WriteLog(stars);
    WriteLog("");
}

}  // namespace optimiser
