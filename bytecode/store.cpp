// The bytecode store: slots, capacity, data records and the label and data-area lookups.
#include "bytecode/store.h"

#include <algorithm>

#include "bytecode/instructions.h"
#include "bytecode/internal.h"
#include "shell/shell.h"

namespace bytecode {

namespace {

// Slot 0 is there from the start, so the room is never negative.
Store FreshStore() {
    Store store;
    store.slots.resize(1);
    return store;
}
Store TheStore = FreshStore();

// The store's rule, checked in every build: a change that would break it is a fault of
// the program, which ends the run with an internal error instead of writing where no
// slot is.
void Require(bool holds, const char* what) {
    if (!holds) shell::InternalError(std::string("Bytecode store: ") + what);
}
bool StoreIsSound() { return TheStore.codeCount >= 0 && TheStore.codeCount <= Room(); }
Instruction& ProgramSlot(int32_t n) {
    Require(StoreIsSound() && n >= 1 && n <= TheStore.codeCount, "no program slot");
    return TheStore.slots[static_cast<size_t>(n)];
}

}  // namespace

const Store& Bytecode = TheStore;

Store& InternalStore() { return TheStore; }

const Instruction& Slot(int32_t n) {
    Require(n >= 0 && static_cast<size_t>(n) < TheStore.slots.size(), "no such slot");
    return TheStore.slots[static_cast<size_t>(n)];
}

bool IsLiveSlot(const Instruction& slot) {
    return !slot.opcode.empty() && !shell::StartsWith(slot.opcode, DeletedOpcode);
}

int32_t Room() { return static_cast<int32_t>(TheStore.slots.size()) - 1; }

const std::string& FieldOf(const Instruction& instruction, SlotField field) {
    switch (field) {
        case SlotField::Opcode: return instruction.opcode;
        case SlotField::Prefix: return instruction.prefix;
        case SlotField::Operand: break;
    }
    return instruction.operand;
}

void SetSlotField(int32_t n, SlotField field, const std::string& text) {
    Instruction& slot = ProgramSlot(n);
    switch (field) {
        case SlotField::Opcode: slot.opcode = text; return;
        case SlotField::Prefix: slot.prefix = text; return;
        case SlotField::Operand: slot.operand = text; return;
    }
}

void SetSlotFields(int32_t n, const std::string& opcode, const std::string& prefix, const std::string& operand) {
    // Copies first: a text may be one of this slot's own fields.
    std::string newOpcode = opcode, newPrefix = prefix, newOperand = operand;
    Instruction& slot = ProgramSlot(n);
    slot.opcode = std::move(newOpcode);
    slot.prefix = std::move(newPrefix);
    slot.operand = std::move(newOperand);
}

void SetSlot(int32_t n, const Instruction& instruction) { ProgramSlot(n) = instruction; }
void SetSlotLine(int32_t n, int32_t line) { ProgramSlot(n).line = line; }

void SetSlotPlacement(int32_t n, int32_t address, int32_t size, int32_t value) {
    Instruction& slot = ProgramSlot(n);
    slot.address = address;
    slot.size = size;
    slot.value = value;
}

void TruncateProgram(int32_t count) {
    Require(StoreIsSound() && count >= 0 && count <= TheStore.codeCount, "truncation beyond the program");
    TheStore.codeCount = count;
}

void BringToFront(int32_t first) {
    Require(StoreIsSound() && first >= 1 && first <= TheStore.codeCount + 1, "no program slot");
    auto begin = TheStore.slots.begin() + 1;
    std::rotate(begin, begin + (first - 1), begin + TheStore.codeCount);
}

void SetDataLine(int32_t n, int32_t line) {
    Require(n >= 1 && n <= TheStore.dataCount && static_cast<size_t>(n) < TheStore.data.size(), "no data record");
    TheStore.data[static_cast<size_t>(n)].line = line;
}

void SetDataStart(int32_t slot) {
    Require(StoreIsSound() && slot >= 0 && slot <= TheStore.codeCount + 1, "data start beyond the program");
    TheStore.dataStart = slot;
}

void SetLccLine(int32_t line) { TheStore.lccLine = line; }
void SetLoopCount(int32_t loops) { TheStore.loopCount = loops; }
void AddSavedCount(int32_t saved) { TheStore.savedCount += saved; }

void ResetStore() { TheStore = FreshStore(); }

void BytecodeInit(const std::string& style) {
    shell::LogMessage("   Initialising bytecode store");
    TheStore.lccLine = 0;
    TheStore.loadCount = 0;
    TheStore.codeCount = 0;
    TheStore.dataStart = 0;
    TheStore.savedCount = 0;
    TheStore.slots.assign(InitialRoom + 1, Instruction());
    if (style == "ASSEMBLER") {
        TheStore.data.assign(InitialRoom + 1, DataRecord());
        TheStore.dataCount = 0;
    }
}

void AppendSlot() {
    TheStore.codeCount += 1;
    EnsureRoom(TheStore.slots, TheStore.codeCount);
}

void AppendDataSlot() {
    TheStore.dataCount += 1;
    EnsureRoom(TheStore.data, TheStore.dataCount);
}

int32_t FindLabel(const std::string& name) {
    for (int32_t n = TheStore.codeCount; n >= 1; --n) {
        const Instruction& slot = Slot(n);
        if (slot.opcode == LabelOpcode && slot.operand == name) return n;
    }
    return 0;
}

std::unordered_map<std::string, int32_t> LabelPositions() {
    std::unordered_map<std::string, int32_t> positions;
    for (int32_t n = 1; n <= TheStore.codeCount; ++n)
        if (Slot(n).opcode == LabelOpcode) positions[Slot(n).operand] = n;
    return positions;
}

void FindDataStart() {
    auto isLabel = [](int32_t n) { return Slot(n).opcode == LabelOpcode; };
    auto isEnd = [](int32_t n) { return Slot(n).opcode == EndOpcode; };
    int32_t n = TheStore.codeCount;
    while (n >= 1 && (isEnd(n) || isLabel(n) || IsDataItem(Slot(n).opcode))) --n;
    int32_t start = n + 1;
    // Compiler-made labels (string literals) at the head of the trailing run stay with
    // the code: the data area starts at the first named variable, or at END.
    while (start <= TheStore.codeCount && isLabel(start) && shell::StartsWith(Slot(start).operand, "@")) {
        ++start;
        while (start <= TheStore.codeCount && !isLabel(start) && !isEnd(start)) ++start;
    }
    TheStore.dataStart = start;
}

void CloseProgram() {
    if (TheStore.codeCount == 0 || Slot(TheStore.codeCount).opcode != EndOpcode) AppendInstruction(EndOpcode, "");
    // The trailing labels and values before END; reserved room (SKIP) is not counted to
    // the data here, as it never was.
    int32_t n = TheStore.codeCount - 1;
    while (n >= 1 && (Slot(n).opcode == LabelOpcode || IsValueItem(Slot(n).opcode))) --n;
    TheStore.dataStart = n + 1;
}

void SplitOperand(const std::string& text, std::string& prefix, std::string& operand) {
    prefix = PrefixOfOperand(text);
    operand = text.substr(prefix.size());
}

}  // namespace bytecode
