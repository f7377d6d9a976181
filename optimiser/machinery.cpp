// The pass machinery: instruction patterns and rewrites, the edit operations, the trace of
// every change in the log, the listings, and the lookups by name that let an optimisation
// find a label or its uses without walking the whole program.
#include "optimiser/machinery.h"

#include <algorithm>
#include <functional>

#include "bytecode/store.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

using bytecode::Bytecode;
using bytecode::WritableStore;
using bytecode::Instruction;
using bytecode::MutableSlot;
using bytecode::Slot;
using shell::PadColumn;
using shell::Run;

namespace {

const char* const DeletedOpcode = "---";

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

int32_t Room() { return static_cast<int32_t>(Bytecode.slots.size()); }
bool InRoom(int32_t slot) { return slot >= 0 && slot < Room(); }
// The last slot of the program that the store has room for (codeCount, unless a damaged
// load left the count beyond the room).
int32_t ProgramEnd() { return std::min(Bytecode.codeCount, Room() - 1); }

void WriteLog(const std::string& text) { shell::WriteTextLine(Run.LogFile, text); }
bool LogOpen() { return shell::IsOpen(Run.LogFile); }

// ---------------------------------------------------------------------------------
// The lookups. Every slot 1..indexedCount is filed under its operand in the tables its
// current fields qualify it for; an edit takes the slot out before it changes a field
// and files it again after.

bool IsLabelSlot(const Instruction& slot) { return BeginsWith(slot.opcode, "LAB", 3); }
bool IsReferenceSlot(const Instruction& slot) {
    return !IsDeleted(slot.opcode) && BeginsWith(slot.prefix, "#MEM+", 5);
}

using SlotTable = std::unordered_map<std::string, std::set<int32_t>>;

void FileSlot(int32_t slot) {
    if (slot < 1 || slot > Optimiser.indexedCount) return;
    const Instruction& instruction = Slot(slot);
    if (IsLabelSlot(instruction)) Optimiser.labelSlots[instruction.operand].insert(slot);
    if (IsReferenceSlot(instruction)) Optimiser.referenceSlots[instruction.operand].insert(slot);
}

void RemoveFromTable(SlotTable& table, const std::string& name, int32_t slot) {
    auto found = table.find(name);
    if (found == table.end()) return;
    found->second.erase(slot);
    if (found->second.empty()) table.erase(found);
}

void UnfileSlot(int32_t slot) {
    if (slot < 1 || slot > Optimiser.indexedCount) return;
    const Instruction& instruction = Slot(slot);
    if (IsLabelSlot(instruction)) RemoveFromTable(Optimiser.labelSlots, instruction.operand, slot);
    if (IsReferenceSlot(instruction)) RemoveFromTable(Optimiser.referenceSlots, instruction.operand, slot);
}

// Takes in the slots appended since the last edit or lookup; a program that shrank
// behind the machinery's back is indexed afresh.
void SyncIndex() {
    int32_t end = ProgramEnd();
    if (end < Optimiser.indexedCount) {
        IndexProgram();
        return;
    }
    while (Optimiser.indexedCount < end) {
        Optimiser.indexedCount += 1;
        FileSlot(Optimiser.indexedCount);
    }
}

// The store slot whose opcode, prefix or operand the field is, or 0 for a text that is
// not a slot's field (SetField is given the field itself, not its slot).
int32_t SlotHoldingField(const std::string& field) {
    if (Bytecode.slots.empty()) return 0;
    const char* place = reinterpret_cast<const char*>(&field);
    const char* first = reinterpret_cast<const char*>(Bytecode.slots.data());
    const char* last = first + Bytecode.slots.size() * sizeof(Instruction);
    std::less<const char*> before;
    if (before(place, first) || !before(place, last)) return 0;
    return static_cast<int32_t>(static_cast<size_t>(place - first) / sizeof(Instruction));
}

// ---------------------------------------------------------------------------------
// Patterns and rewrites.

// A capture register named by a digit text; any other text names register 0.
std::string& CaptureRegister(const std::string& digit) {
    int32_t number = shell::RoundedValue(digit);
    if (number < 0 || number > 9) number = 0;
    return Optimiser.captures[number];
}

// The register or slot opcode that a rewrite names by number; a number outside the
// registers or the store gives an empty text.
std::string CaptureText(const std::string& numberText) {
    int32_t number = shell::RoundedValue(numberText);
    return number >= 0 && number <= 9 ? Optimiser.captures[number] : std::string();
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

// ---------------------------------------------------------------------------------
// The trace.

void EnsureTraceRoom(int32_t slot) {
    size_t needed = static_cast<size_t>(std::max(slot + 1, Room()));
    if (Optimiser.touched.size() >= needed) return;
    Optimiser.touched.resize(needed, 0);
    Optimiser.oldOpcode.resize(needed);
    Optimiser.oldPrefix.resize(needed);
    Optimiser.oldOperand.resize(needed);
}

void ClearTouched() {
    for (int32_t slot : Optimiser.touchedSlots) Optimiser.touched[static_cast<size_t>(slot)] = 0;
    Optimiser.touchedSlots.clear();
}

void KeepOldFields(int32_t slot) {
    size_t at = static_cast<size_t>(slot);
    const Instruction& instruction = Slot(slot);
    Optimiser.oldOpcode[at] = instruction.opcode;
    Optimiser.oldPrefix[at] = instruction.prefix;
    Optimiser.oldOperand[at] = instruction.operand;
}

// The last five characters of "0000" and the line number.
std::string LineNumberText(int32_t line) {
    std::string text = "0000" + shell::NumberText(line);
    return text.substr(text.size() - 5);
}

// Opcode, prefix and operand in the columns of a listing: a label's name at the label
// column, an instruction's opcode and operand at the two columns after it.
std::string WithFields(std::string line, int labelColumn, const std::string& opcode,
                       const std::string& prefix, const std::string& operand) {
    if (opcode == "LAB") return PadColumn(line, labelColumn) + operand;
    return PadColumn(PadColumn(line, labelColumn + 8) + opcode, labelColumn + 16) + prefix + operand;
}

std::string BoxLine(int32_t slot) {
    EnsureTraceRoom(slot);
    size_t at = static_cast<size_t>(slot);
    const Instruction& now = Slot(slot);
    std::string line = "| " + LineNumberText(now.line);
    line = WithFields(line, 16, Optimiser.oldOpcode[at], Optimiser.oldPrefix[at], Optimiser.oldOperand[at]);
    line = WithFields(line, 48, now.opcode, now.prefix, now.operand);
    return PadColumn(line, 78) + "|";
}

// The slots marked in this window outside it, in slot order.
std::vector<int32_t> TouchedOutsideWindow() {
    std::vector<int32_t> slots;
    int32_t end = ProgramEnd();
    for (int32_t slot : Optimiser.touchedSlots) {
        if (slot < 1 || slot > end) continue;
        if (slot >= Optimiser.windowStart && slot <= Optimiser.windowEnd) continue;
        slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

void WriteTraceBox() {
    const std::string dashes(77, '-');
    WriteLog("." + dashes + ".");
    for (int32_t slot = Optimiser.windowStart; slot <= Optimiser.windowEnd; ++slot)
        if (InRoom(slot)) WriteLog(BoxLine(slot));
    std::vector<int32_t> others = TouchedOutsideWindow();
    if (!others.empty()) WriteLog("|" + dashes + "|");
    for (int32_t slot : others) WriteLog(BoxLine(slot));
    WriteLog("`" + dashes + "'");
}

}  // namespace

// ---------------------------------------------------------------------------------
// The lookups.

void IndexProgram() {
    Optimiser.labelSlots.clear();
    Optimiser.referenceSlots.clear();
    Optimiser.indexedCount = std::max(ProgramEnd(), 0);
    // Room for a name per few slots, so that filing the program does not rehash.
    Optimiser.labelSlots.reserve(static_cast<size_t>(Optimiser.indexedCount) / 4);
    Optimiser.referenceSlots.reserve(static_cast<size_t>(Optimiser.indexedCount) / 4);
    for (int32_t slot = 1; slot <= Optimiser.indexedCount; ++slot) FileSlot(slot);
}

int32_t LabelPosition(const std::string& name) {
    SyncIndex();
    auto found = Optimiser.labelSlots.find(name);
    if (found == Optimiser.labelSlots.end()) return 0;
    for (auto slot = found->second.rbegin(); slot != found->second.rend(); ++slot)
        if (Slot(*slot).opcode == "LAB") return *slot;
    return 0;
}

int32_t OtherLabelPosition(const std::string& name, int32_t except) {
    SyncIndex();
    auto found = Optimiser.labelSlots.find(name);
    if (found == Optimiser.labelSlots.end()) return 0;
    for (int32_t slot : found->second)
        if (slot != except) return slot;
    return 0;
}

int32_t FirstReference(const std::string& name) {
    SyncIndex();
    auto found = Optimiser.referenceSlots.find(name);
    return found == Optimiser.referenceSlots.end() ? 0 : *found->second.begin();
}

std::vector<int32_t> References(const std::string& name) {
    SyncIndex();
    auto found = Optimiser.referenceSlots.find(name);
    if (found == Optimiser.referenceSlots.end()) return {};
    return std::vector<int32_t>(found->second.begin(), found->second.end());
}

void AppendOptimiserSlot() {
    SyncIndex();
    bytecode::AppendSlot();
    EnsureTraceRoom(Bytecode.codeCount);
    SyncIndex();
}

void SetSlotFields(int32_t slot, const std::string& opcode, const std::string& prefix,
                   const std::string& operand) {
    if (!InRoom(slot)) return;
    SyncIndex();
    UnfileSlot(slot);
    Instruction& instruction = MutableSlot(slot);
    // Copies first: the new texts may be this slot's own fields.
    std::string newOpcode = opcode, newPrefix = prefix, newOperand = operand;
    instruction.opcode = newOpcode;
    instruction.prefix = newPrefix;
    instruction.operand = newOperand;
    FileSlot(slot);
}

// ---------------------------------------------------------------------------------
// Patterns.

void BeginPattern(int32_t length) {
    FlushTrace();
    Optimiser.windowStart = 0;
    Optimiser.windowEnd = length - 1;
}

bool MatchInstruction(int32_t slot, const std::string& opcodePattern, const std::string& prefixPattern,
                      const std::string& operandPattern) {
    if (slot < 1 || slot > ProgramEnd()) return false;
    const Instruction& instruction = Slot(slot);
    if (IsDeleted(instruction.opcode)) return false;
    // Operand before prefix: a capture in the operand is kept even when the prefix fails.
    if (!FieldMatches(instruction.opcode, opcodePattern)) return false;
    if (!FieldMatches(instruction.operand, operandPattern)) return false;
    if (!FieldMatches(instruction.prefix, prefixPattern)) return false;
    if (Optimiser.windowStart == 0) {
        Optimiser.windowStart = slot;
        Optimiser.windowEnd += slot;
    }
    return true;
}

void SetField(std::string& field, const std::string& pattern) {
    int32_t slot = SlotHoldingField(field);
    if (slot > 0) {
        SyncIndex();
        UnfileSlot(slot);
    }
    field = RewrittenField(field, pattern);
    if (slot > 0) FileSlot(slot);
}

// ---------------------------------------------------------------------------------
// Edits.

void RewriteInstruction(int32_t slot, const std::string& opcodePattern, const std::string& prefixPattern,
                        const std::string& operandPattern, const std::string& message) {
    if (!InRoom(slot)) return;
    if (Run.Verbose && !message.empty()) shell::PrintLine("   " + message);
    RecordChange(message);
    MarkInstruction(slot);
    SyncIndex();
    UnfileSlot(slot);
    // In this order: a pattern "^n" naming this very slot sees its new opcode.
    Instruction& instruction = MutableSlot(slot);
    instruction.opcode = RewrittenField(instruction.opcode, opcodePattern);
    instruction.prefix = RewrittenField(instruction.prefix, prefixPattern);
    instruction.operand = RewrittenField(instruction.operand, operandPattern);
    FileSlot(slot);
}

void DeleteInstruction(int32_t slot, const std::string& message) {
    if (!InRoom(slot)) return;
    if (Run.Verbose && !message.empty()) shell::PrintLine("   " + message);
    RecordChange(message);
    MarkInstruction(slot);
    Instruction& instruction = MutableSlot(slot);
    if (instruction.opcode != "LAB") WritableStore().savedCount += 1;
    SyncIndex();
    UnfileSlot(slot);
    instruction.opcode = DeletedOpcode;
    instruction.prefix.clear();
    instruction.operand.clear();
    Optimiser.deletionsPending = true;
}

void MoveInstruction(int32_t target, int32_t source, const std::string& message) {
    if (!InRoom(target) || !InRoom(source)) return;
    SyncIndex();
    UnfileSlot(target);
    if (target != source) MutableSlot(target) = MutableSlot(source);
    FileSlot(target);
    DeleteInstruction(source, message);
}

void MarkInstruction(int32_t slot) {
    if (!InRoom(slot)) return;
    EnsureTraceRoom(slot);
    size_t at = static_cast<size_t>(slot);
    if (Optimiser.touched[at]) return;
    Optimiser.touched[at] = 1;
    Optimiser.touchedSlots.push_back(slot);
    KeepOldFields(slot);
}

void DeleteDeadCode(int32_t slot, const std::string& message) {
    BeginPattern(1);
    Optimiser.windowStart = slot;
    Optimiser.windowEnd = slot;
    for (int32_t next = slot + 1; next >= 1 && next <= ProgramEnd(); ++next) {
        const std::string& opcode = Slot(next).opcode;
        if (opcode == "LAB" || opcode == "END" || IsDeleted(opcode)) break;
        DeleteInstruction(next, message);
    }
}

// ---------------------------------------------------------------------------------
// The trace and the listings.

void RecordChange(const std::string& message) {
    if (!Optimiser.tracePending && LogOpen()) {
        WriteLog(message);
        ClearTouched();
        for (int32_t slot = Optimiser.windowStart; slot <= Optimiser.windowEnd; ++slot) {
            if (!InRoom(slot)) continue;
            EnsureTraceRoom(slot);
            KeepOldFields(slot);
        }
    }
    Optimiser.tracePending = true;
    Optimiser.passChanged = true;
}

void FlushTrace() {
    if (Optimiser.tracePending && LogOpen()) WriteTraceBox();
    Optimiser.tracePending = false;
    Optimiser.windowStart = 0;
    Optimiser.windowEnd = 0;
}

void ListBytecode() {
    if (!LogOpen()) return;
    const std::string stars(79, '*');
    WriteLog(stars);
    int32_t end = ProgramEnd();
    for (int32_t slot = 1; slot <= end; ++slot) {
        const Instruction& instruction = Slot(slot);
        std::string line = WithFields("* " + LineNumberText(instruction.line), 16, instruction.opcode,
                                      instruction.prefix, instruction.operand);
        WriteLog(PadColumn(line, 78) + "*");
    }
    WriteLog(stars);
    WriteLog("");
}

void ClearTraceMarks() {
    size_t room = static_cast<size_t>(std::max(Room(), 1));
    Optimiser.touched.assign(room, 0);
    Optimiser.oldOpcode.assign(room, std::string());
    Optimiser.oldPrefix.assign(room, std::string());
    Optimiser.oldOperand.assign(room, std::string());
    Optimiser.touchedSlots.clear();
}

}  // namespace optimiser
