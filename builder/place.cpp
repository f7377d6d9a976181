// Placement of the program image: sizes, addresses and values of every slot.
#include "builder/place.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "bytecode/instructions.h"
#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "bytecode/text.h"
#include "generator/writer.h"
#include "shell/shell.h"

namespace builder {

namespace {

using bytecode::Bytecode;
using bytecode::Instruction;
using bytecode::PushKind;
using bytecode::Slot;

// The first Z form of each kind: 16 bytes of each, in the order of the kinds from
// Memory on; plain values have none.
int32_t ZFormBase(PushKind kind) { return bytecode::FirstZForm + 16 * (static_cast<int32_t>(kind) - 1); }
const uint32_t LargestZOffset = 15;
const int32_t LargestAlignment = 64;
// Reserved room beyond this many bytes could never fit the image; the bound keeps the
// arithmetic of a damaged count in range.
const int64_t LargestRoom = 1 << 24;

// ---------------------------------------------------------------------------------
// What the placement knows of each live slot. Its address, size and value are worked out
// here and given to the slot when the placement is done.

enum class ItemKind { Label, Fixed, Push };

struct PlacedItem {
    int32_t slot = 0;
    ItemKind kind = ItemKind::Fixed;
    int32_t alignment = 1;  // a label's; 1 for a code label
    int32_t unit = 0;       // a data item's unit, while the alignments are worked out
    PushKind push = PushKind::Plain;
    int32_t target = -1;  // the label item that a #MEM+ operand names; -1 when none
    int64_t offset = 0;   // a push's value, or the terms added to the target's address
    int32_t address = 0;
    int32_t size = 0;
    int32_t value = 0;
};

struct Placement {
    std::vector<PlacedItem> items;     // the live slots in order
    std::vector<size_t> openPushes;    // items whose value waits for an address
    std::unordered_map<std::string, int32_t> labels;  // the item of the last label of each name
    std::unordered_set<std::string> reported;         // names and opcodes already reported
    bool noPack = false;
};

std::string LineText(const Instruction& slot) { return " (line " + shell::NumberText(slot.line) + ")"; }

// Reports a problem once per key (a name, an opcode), so that a fault met a thousand
// times is one error that names it.
void ReportOnce(Placement& placement, const std::string& key, const std::string& message) {
    if (placement.reported.insert(key).second) shell::ReportError(message);
}

uint32_t Low32(int64_t value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); }

// ---------------------------------------------------------------------------------
// Operands.

// "12", "-500", "28+24", "name+12+4", "@38-128": an optional name, then decimal terms, each
// with its sign (the first may go without one when there is no name). False when the text
// is not of that form.
bool ReadTerms(const std::string& text, bool withName, std::string& name, int64_t& sum) {
    size_t at = 0;
    sum = 0;
    name.clear();
    if (withName) {
        at = std::min(text.find_first_of("+-"), text.size());
        name = text.substr(0, at);
        if (name.empty()) return false;
    } else if (text.empty()) {
        return false;
    }
    bool signNeeded = withName;
    while (at < text.size()) {
        int64_t sign = 1;
        if (text[at] == '+' || text[at] == '-') {
            sign = text[at] == '-' ? -1 : 1;
            ++at;
        } else if (signNeeded) {
            return false;
        }
        const size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
        // Ten digits hold every 32-bit value; eighteen cannot overflow the sum.
        if (end == at || end - at > 18) return false;
        sum += sign * std::strtoll(text.substr(at, end - at).c_str(), nullptr, 10);
        at = end;
        signNeeded = true;
    }
    return true;
}

// A push's operand: a label and terms (#MEM+), a library index (#LIB+) or a number.
void ReadPushOperand(Placement& placement, PlacedItem& item) {
    const Instruction& slot = Slot(item.slot);
    item.push = bytecode::PushKindOfPrefix(slot.prefix);
    std::string name;
    int64_t sum = 0;
    const bool withName = item.push == PushKind::Memory;
    if (!ReadTerms(slot.operand, withName, name, sum)) {
        shell::ReportError("Cannot read the operand '" + slot.prefix + slot.operand + "'" + LineText(slot));
        return;
    }
    item.offset = sum;
    if (slot.prefix == bytecode::LibraryPrefix && (sum < 0 || sum >= bytecode::Libraries.libraryCount))
        shell::ReportError("No library has the index " + shell::NumberText(sum) + LineText(slot));
    if (!withName) return;
    auto found = placement.labels.find(name);
    if (found != placement.labels.end())
        item.target = found->second;
    else
        ReportOnce(placement, "name " + name, "Undefined symbol '" + name + "'" + LineText(slot));
}

// ---------------------------------------------------------------------------------
// Data items.

// A floating-point text ("1.5") as the bits of a 32-bit float.
bool ReadFloatBits(const std::string& text, uint32_t& bits) {
    char* end = nullptr;
    const float number = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return false;
    std::memcpy(&bits, &number, sizeof bits);
    return true;
}

// The value of BYTE 200, CHAR 'A', WORD 4660, LONG -2 or 4000000000, REAL 1.5 or its bits.
bool ReadDataValue(const Instruction& slot, uint32_t& value) {
    const std::string& text = slot.operand;
    if (slot.opcode == bytecode::CharItem && text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
        value = static_cast<unsigned char>(text[1]);
        return true;
    }
    std::string name;
    int64_t sum = 0;
    if (slot.prefix.empty() && ReadTerms(text, false, name, sum)) {
        value = Low32(sum);
        return true;
    }
    return slot.opcode == bytecode::RealItem && slot.prefix.empty() && ReadFloatBits(text, value);
}

// SKIP "LONG[5]": its unit and its size in bytes.
bool ReadReservedRoom(const std::string& text, int32_t& unit, int32_t& size) {
    unit = bytecode::DataItemUnit(text.substr(0, 4));
    if (unit == 0 || text.size() < 7 || text[4] != '[' || text.back() != ']') return false;
    const std::string count = text.substr(5, text.size() - 6);
    if (count.empty() || count.size() > 8 || count.find_first_not_of("0123456789") != std::string::npos) return false;
    const int64_t bytes = std::strtoll(count.c_str(), nullptr, 10) * unit;
    if (bytes > LargestRoom) return false;
    size = static_cast<int32_t>(bytes);
    return true;
}

void PlaceDataItem(PlacedItem& item) {
    const Instruction& slot = Slot(item.slot);
    if (slot.opcode == bytecode::SkipItem) {
        if (!ReadReservedRoom(slot.operand, item.unit, item.size)) {
            shell::ReportError("Cannot read the reserved room '" + slot.operand + "'" + LineText(slot));
            item.unit = 1;
            item.size = 0;
        }
        return;
    }
    item.unit = bytecode::DataItemUnit(slot.opcode);
    item.size = item.unit;
    uint32_t value = 0;
    if (!ReadDataValue(slot, value))
        shell::ReportError("Cannot read the value '" + slot.prefix + slot.operand + "'" + LineText(slot));
    item.value = static_cast<int32_t>(value);
}

// ---------------------------------------------------------------------------------
// Instructions.

// The register code: the low eight bits of the register's number.
bool ReadSpecialRegister(const Instruction& slot, int32_t& code) {
    for (int n = 0; n < bytecode::SpecialRegisterCount; ++n) {
        if (slot.operand != bytecode::SpecialRegisterTable[n].name) continue;
        code = bytecode::SpecialRegisterTable[n].number & 0xFF;
        return true;
    }
    return false;
}

void ReportMissingCode(Placement& placement, const Instruction& slot) {
    ReportOnce(placement, "opcode " + slot.opcode, "No opcode number for '" + slot.opcode + "'" + LineText(slot));
}

// SPR: the opcode's number, then the register's code, as one two-byte value.
void PlaceSpecialRegister(Placement& placement, PlacedItem& item) {
    const Instruction& slot = Slot(item.slot);
    item.size = 2;
    const generator::OpcodeCode code = generator::CodeOfOpcode(slot.opcode);
    int32_t registerCode = 0;
    if (code.coding != generator::OpcodeCoding::Byte) ReportMissingCode(placement, slot);
    if (!ReadSpecialRegister(slot, registerCode))
        shell::ReportError("Unknown special register '" + slot.operand + "'" + LineText(slot));
    item.value = (code.number & 0xFF) + 256 * registerCode;
}

// Any other instruction: its opcode's byte, no bytes for a no-code row, or no code at all.
void PlaceOpcode(Placement& placement, PlacedItem& item) {
    const Instruction& slot = Slot(item.slot);
    const generator::OpcodeCode code = generator::CodeOfOpcode(slot.opcode);
    if (code.coding == generator::OpcodeCoding::Byte) {
        item.size = 1;
        item.value = code.number;
    } else if (code.coding == generator::OpcodeCoding::Missing) {
        ReportMissingCode(placement, slot);
    }
}

// A push whose value is known now takes its final form; one that names a label starts at
// its smallest size and waits for the label's address.
void PlacePush(Placement& placement, PlacedItem& item, size_t index) {
    item.kind = ItemKind::Push;
    ReadPushOperand(placement, item);
    if (item.target < 0) {
        item.size = EncodePush(item.push, Low32(item.offset), placement.noPack).size;
        return;
    }
    item.size = placement.noPack ? 2 : 1;
    placement.openPushes.push_back(index);
}

// ---------------------------------------------------------------------------------
// Preparation: every live slot's item, fixed sizes and values, labels' alignments.

void IndexLabels(Placement& placement) {
    for (size_t k = 0; k < placement.items.size(); ++k) {
        const Instruction& slot = Slot(placement.items[k].slot);
        if (slot.opcode == bytecode::LabelOpcode) placement.labels[slot.operand] = static_cast<int32_t>(k);
    }
}

void PrepareItem(Placement& placement, PlacedItem& item, size_t index) {
    const Instruction& slot = Slot(item.slot);
    const std::string mnemonic = bytecode::Mnemonic(slot.opcode);
    if (slot.opcode == bytecode::LabelOpcode) {
        item.kind = ItemKind::Label;
    } else if (slot.opcode == bytecode::EndOpcode) {
        item.kind = ItemKind::Fixed;
    } else if (bytecode::IsDataItem(slot.opcode)) {
        PlaceDataItem(item);
    } else if (mnemonic == bytecode::PushMnemonic || generator::IsLibraryCall(slot.opcode, slot.prefix)) {
        PlacePush(placement, item, index);
    } else if (mnemonic == bytecode::RegisterMnemonic) {
        PlaceSpecialRegister(placement, item);
    } else {
        PlaceOpcode(placement, item);
    }
}

// Walking back from the end: a run of data items after a label gives the label its
// largest unit; labels in a row take the largest alignment among them, so that rounding
// at the first leaves the others at the same address.
void AlignDataLabels(Placement& placement, const AlignmentTable& alignments) {
    int32_t runUnit = 0;       // largest unit of the data run after the current position
    bool runClosed = false;    // a label stands between this position and that run
    int32_t groupAlignment = 1;
    bool inGroup = false;
    for (size_t k = placement.items.size(); k-- > 0;) {
        PlacedItem& item = placement.items[k];
        if (item.kind == ItemKind::Label) {
            const Instruction& slot = Slot(item.slot);
            const bool inDataPart = Bytecode.dataStart > 0 && item.slot >= Bytecode.dataStart;
            item.alignment =
                runUnit > 0 ? DataLabelAlignment(slot.operand, runUnit, inDataPart, alignments) : 1;
            if (inGroup) item.alignment = std::max(item.alignment, groupAlignment);
            groupAlignment = item.alignment;
            inGroup = true;
            runClosed = true;
            continue;
        }
        inGroup = false;
        if (item.unit > 0) {
            runUnit = runClosed ? item.unit : std::max(runUnit, item.unit);
        } else {
            runUnit = 0;
        }
        runClosed = false;
    }
}

// ---------------------------------------------------------------------------------
// Layout passes.

int64_t RoundUp(int64_t address, int32_t alignment) {
    return alignment <= 1 ? address : (address + alignment - 1) / alignment * alignment;
}

int32_t AddressField(int64_t address) { return static_cast<int32_t>(std::min<int64_t>(address, INT32_MAX)); }

// One pass: addresses from the sizes as they stand. Returns the image's size.
int64_t LayOut(Placement& placement) {
    int64_t address = 0;
    for (PlacedItem& item : placement.items) {
        if (item.kind == ItemKind::Label) address = RoundUp(address, item.alignment);
        item.address = AddressField(address);
        address += item.size;
    }
    return address;
}

uint32_t PushValue(const Placement& placement, const PlacedItem& item) {
    const int64_t base = item.target >= 0 ? placement.items[static_cast<size_t>(item.target)].address : 0;
    return Low32(base + item.offset);
}

// Grows every open push whose value no longer fits its size. True when any grew.
bool GrowPushes(Placement& placement) {
    bool grown = false;
    for (size_t index : placement.openPushes) {
        PlacedItem& item = placement.items[index];
        const int32_t needed = EncodePush(item.push, PushValue(placement, item), placement.noPack).size;
        if (needed <= item.size) continue;
        item.size = needed;
        grown = true;
    }
    return grown;
}

// The values the CODE rules want: the one byte of a size-1 push, the number of a larger
// one; and the use of each push form, for the OPCS section.
void FinishPushes(Placement& placement) {
    for (PlacedItem& item : placement.items) {
        if (item.kind != ItemKind::Push) continue;
        const uint32_t value = PushValue(placement, item);
        const PushEncoding encoding = EncodePush(item.push, value, placement.noPack);
        if (item.size == 1) {
            item.value = encoding.byte;
            bytecode::CountPackedOpcode(encoding.byte);
        } else {
            item.value = static_cast<int32_t>(value);
            bytecode::CountPackedOpcode(bytecode::KFormByte(item.push, item.size));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Push encodings.

uint32_t PackedValue(int32_t byte) {
    const uint32_t power = uint32_t(1) << (byte & 31);
    switch ((byte >> 5) & 3) {
        case 0: return power;
        case 1: return power - 1;
        case 2: return ~power;
        default: return uint32_t(0) - power;
    }
}

// The forms in byte order, so that the first that fits gives the lowest byte.
int32_t PackedByte(uint32_t value) {
    const uint32_t candidates[] = {value, value + 1, ~value, uint32_t(0) - value};
    for (int32_t form = 0; form < 4; ++form) {
        const uint32_t power = candidates[form];
        if (power == 0 || (power & (power - 1)) != 0) continue;
        int32_t n = 0;
        while ((uint32_t(1) << n) != power) ++n;
        return form * 32 + n;
    }
    return -1;
}

int32_t OperandByteCount(uint32_t value) {
    int32_t count = 1;
    while (count < 4 && (value >> (8 * count)) != 0) ++count;
    return count;
}

PushEncoding EncodePush(PushKind kind, uint32_t value, bool noPack) {
    PushEncoding encoding;
    if (!noPack) {
        if (kind == PushKind::Plain) encoding.byte = PackedByte(value);
        else if (value <= LargestZOffset) encoding.byte = ZFormBase(kind) + static_cast<int32_t>(value);
    }
    encoding.size = encoding.byte >= 0 ? 1 : 1 + OperandByteCount(value);
    return encoding;
}

// ---------------------------------------------------------------------------------
// Alignment.

AlignmentTable ReadAlignmentTable(const std::string& fileName) {
    AlignmentTable table;
    shell::TextInput input;
    if (!shell::OpenTextInput(input, fileName)) return table;
    std::string line;
    while (shell::ReadTextLine(input, line)) {
        line = shell::Trim(line);
        if (line.empty()) continue;
        std::string name, number;
        bytecode::SplitWord(line, name, number);
        const bool digits = !number.empty() && number.size() <= 2 && number.find_first_not_of("0123456789") == std::string::npos;
        const int32_t alignment = digits ? std::atoi(number.c_str()) : 0;
        if (alignment < 1 || alignment > LargestAlignment || (alignment & (alignment - 1)) != 0) {
            shell::ReportError("Bad alignment '" + line + "' in '" + fileName + "'");
            continue;
        }
        table[name] = alignment;
    }
    shell::CloseTextInput(input);
    return table;
}

int32_t DataLabelAlignment(const std::string& name, int32_t largestUnit, bool inDataPart,
                           const AlignmentTable& alignments) {
    int32_t alignment = std::max(largestUnit, 1);
    if (!shell::StartsWith(name, "@")) {
        auto found = alignments.find(name);
        if (found != alignments.end()) alignment = std::max(alignment, found->second);
    }
    if (inDataPart && shell::Options.AlignVariables) alignment = std::max(alignment, 4);
    return alignment;
}

// ---------------------------------------------------------------------------------
// The placement.

PlacementSummary PlaceProgram(const AlignmentTable& alignments) {
    shell::LogMessage("Placing the program image");
    Placement placement;
    placement.noPack = shell::Options.NoPack;
    bytecode::FindDataStart();
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
        if (!bytecode::IsLiveSlot(Slot(n))) continue;
        PlacedItem item;
        item.slot = n;
        placement.items.push_back(item);
    }
    IndexLabels(placement);
    for (size_t k = 0; k < placement.items.size(); ++k) PrepareItem(placement, placement.items[k], k);
    AlignDataLabels(placement, alignments);

    // Sizes only grow, and a push grows at most four times, so the passes end; the bound
    // only guards the loop.
    PlacementSummary summary;
    const int32_t mostPasses = 4 * static_cast<int32_t>(placement.openPushes.size()) + 2;
    int64_t imageSize = 0;
    for (;;) {
        imageSize = LayOut(placement);
        summary.passes += 1;
        if (!GrowPushes(placement)) break;
        if (summary.passes >= mostPasses) {
            shell::ReportError("The placement did not settle after " + shell::NumberText(summary.passes) + " passes");
            break;
        }
    }
    FinishPushes(placement);
    for (const PlacedItem& item : placement.items)
        bytecode::SetSlotPlacement(item.slot, item.address, item.size, item.value);
    summary.imageSize = AddressField(imageSize);
    shell::LogMessage("   " + shell::NumberText(summary.imageSize) + " bytes in " + shell::NumberText(summary.passes) +
                      " passes");
    return summary;
}

bool CheckImageSize(int32_t imageSize) {
    const std::string size = shell::NumberText(imageSize) + " bytes";
    if (imageSize > LargestAddress) {
        shell::ReportError("Program image too large for four-digit addresses ( " + size + ", at most " +
                           shell::NumberText(LargestAddress) + " )");
        return false;
    }
    if (imageSize > HubBytes - KernelReserve) {
        shell::ReportError("Program image too large for the hub beside the kernel ( " + size + ", at most " +
                           shell::NumberText(HubBytes - KernelReserve) + " )");
        return false;
    }
    return true;
}

}  // namespace builder
