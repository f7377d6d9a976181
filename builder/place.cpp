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
#include "generator/writer.h"
#include "shell/shell.h"

namespace builder {

namespace {

using bytecode::Bytecode;
using bytecode::WritableStore;
using bytecode::Instruction;
using bytecode::MutableSlot;
using bytecode::Slot;

const int32_t FirstKForm = 0x80;
const int32_t ZFormBase[] = {-1, 0x90, 0xA0, 0xB0};  // by kind; plain values have no Z form
const uint32_t LargestZOffset = 15;
const int32_t LargestAlignment = 64;
// Reserved room beyond this many bytes could never fit the image; the bound keeps the
// arithmetic of a damaged count in range.
const int64_t LargestRoom = 1 << 24;

// ---------------------------------------------------------------------------------
// What the placement knows of each live slot.

enum class ItemKind { Label, Fixed, Push };

struct PlacedItem {
    int32_t slot = 0;
    ItemKind kind = ItemKind::Fixed;
    int32_t alignment = 1;  // a label's; 1 for a code label
    int32_t unit = 0;       // a data item's unit, while the alignments are worked out
    PushKind push = PushKind::Plain;
    int32_t target = 0;  // the label slot that a #MEM+ operand names; 0 when none
    int64_t offset = 0;  // a push's value, or the terms added to the target's address
};

struct Placement {
    std::vector<PlacedItem> items;     // the live slots in order
    std::vector<size_t> openPushes;    // items whose value waits for an address
    std::unordered_map<std::string, int32_t> labels;  // the last label of each name
    std::unordered_set<std::string> reported;         // names and opcodes already reported
    bool noPack = false;
};

bool IsLive(const Instruction& slot) { return !slot.opcode.empty() && !shell::StartsWith(slot.opcode, "---"); }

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

PushKind KindOfPrefix(const std::string& prefix) {
    if (prefix == "#MEM+") return PushKind::Memory;
    if (prefix == "#ARG+") return PushKind::Arguments;
    if (prefix == "#LOC+") return PushKind::Locals;
    return PushKind::Plain;
}

// A push's operand: a label and terms (#MEM+), a library index (#LIB+) or a number.
void ReadPushOperand(Placement& placement, PlacedItem& item) {
    const Instruction& slot = Slot(item.slot);
    item.push = KindOfPrefix(slot.prefix);
    std::string name;
    int64_t sum = 0;
    const bool withName = item.push == PushKind::Memory;
    if (!ReadTerms(slot.operand, withName, name, sum)) {
        shell::ReportError("Cannot read the operand '" + slot.prefix + slot.operand + "'" + LineText(slot));
        return;
    }
    item.offset = sum;
    if (slot.prefix == "#LIB+" && (sum < 0 || sum >= bytecode::Libraries.libraryCount))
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

int32_t UnitOfWord(const std::string& word) {
    if (word == "BYTE" || word == "CHAR") return 1;
    if (word == "WORD") return 2;
    if (word == "LONG" || word == "REAL") return 4;
    return 0;
}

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
    if (slot.opcode == "CHAR" && text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
        value = static_cast<unsigned char>(text[1]);
        return true;
    }
    std::string name;
    int64_t sum = 0;
    if (slot.prefix.empty() && ReadTerms(text, false, name, sum)) {
        value = Low32(sum);
        return true;
    }
    return slot.opcode == "REAL" && slot.prefix.empty() && ReadFloatBits(text, value);
}

// SKIP "LONG[5]": its unit and its size in bytes.
bool ReadReservedRoom(const std::string& text, int32_t& unit, int32_t& size) {
    unit = UnitOfWord(text.substr(0, 4));
    if (unit == 0 || text.size() < 7 || text[4] != '[' || text.back() != ']') return false;
    const std::string count = text.substr(5, text.size() - 6);
    if (count.empty() || count.size() > 8 || count.find_first_not_of("0123456789") != std::string::npos) return false;
    const int64_t bytes = std::strtoll(count.c_str(), nullptr, 10) * unit;
    if (bytes > LargestRoom) return false;
    size = static_cast<int32_t>(bytes);
    return true;
}

void PlaceDataItem(PlacedItem& item) {
    Instruction& slot = MutableSlot(item.slot);
    slot.value = 0;
    if (slot.opcode == "SKIP") {
        if (!ReadReservedRoom(slot.operand, item.unit, slot.size)) {
            shell::ReportError("Cannot read the reserved room '" + slot.operand + "'" + LineText(slot));
            item.unit = 1;
            slot.size = 0;
        }
        return;
    }
    item.unit = UnitOfWord(slot.opcode);
    slot.size = item.unit;
    uint32_t value = 0;
    if (!ReadDataValue(slot, value))
        shell::ReportError("Cannot read the value '" + slot.prefix + slot.operand + "'" + LineText(slot));
    slot.value = static_cast<int32_t>(value);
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
void PlaceSpecialRegister(Placement& placement, Instruction& slot) {
    slot.size = 2;
    slot.value = 0;
    const generator::OpcodeCode code = generator::CodeOfOpcode(slot.opcode);
    int32_t registerCode = 0;
    if (code.coding != generator::OpcodeCoding::Byte) ReportMissingCode(placement, slot);
    if (!ReadSpecialRegister(slot, registerCode))
        shell::ReportError("Unknown special register '" + slot.operand + "'" + LineText(slot));
    slot.value = (code.number & 0xFF) + 256 * registerCode;
}

// Any other instruction: its opcode's byte, no bytes for a no-code row, or no code at all.
void PlaceOpcode(Placement& placement, Instruction& slot) {
    const generator::OpcodeCode code = generator::CodeOfOpcode(slot.opcode);
    slot.value = 0;
    slot.size = 0;
    if (code.coding == generator::OpcodeCoding::Byte) {
        slot.size = 1;
        slot.value = code.number;
    } else if (code.coding == generator::OpcodeCoding::Missing) {
        ReportMissingCode(placement, slot);
    }
}

// A push whose value is known now takes its final form; one that names a label starts at
// its smallest size and waits for the label's address.
void PlacePush(Placement& placement, PlacedItem& item, size_t index) {
    item.kind = ItemKind::Push;
    ReadPushOperand(placement, item);
    Instruction& slot = MutableSlot(item.slot);
    if (item.target == 0) {
        const PushEncoding encoding = EncodePush(item.push, Low32(item.offset), placement.noPack);
        slot.size = encoding.size;
        return;
    }
    slot.size = placement.noPack ? 2 : 1;
    placement.openPushes.push_back(index);
}

// ---------------------------------------------------------------------------------
// Preparation: every live slot's item, fixed sizes and values, labels' alignments.

void IndexLabels(Placement& placement) {
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n)
        if (Slot(n).opcode == "LAB") placement.labels[Slot(n).operand] = n;
}

void PrepareItem(Placement& placement, PlacedItem& item, size_t index) {
    Instruction& slot = MutableSlot(item.slot);
    const std::string mnemonic = slot.opcode.substr(0, 3);
    slot.size = 0;
    slot.value = 0;
    if (slot.opcode == "LAB") {
        item.kind = ItemKind::Label;
    } else if (slot.opcode == "END") {
        item.kind = ItemKind::Fixed;
    } else if (bytecode::IsDataItem(slot.opcode)) {
        PlaceDataItem(item);
    } else if (mnemonic == "NUM" || generator::IsLibraryCall(slot.opcode, slot.prefix)) {
        PlacePush(placement, item, index);
    } else if (mnemonic == "SPR") {
        PlaceSpecialRegister(placement, slot);
    } else {
        PlaceOpcode(placement, slot);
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
    for (const PlacedItem& item : placement.items) {
        Instruction& slot = MutableSlot(item.slot);
        if (item.kind == ItemKind::Label) address = RoundUp(address, item.alignment);
        slot.address = AddressField(address);
        address += slot.size;
    }
    return address;
}

uint32_t PushValue(const PlacedItem& item) {
    const int64_t base = item.target > 0 ? Slot(item.target).address : 0;
    return Low32(base + item.offset);
}

// Grows every open push whose value no longer fits its size. True when any grew.
bool GrowPushes(Placement& placement) {
    bool grown = false;
    for (size_t index : placement.openPushes) {
        const PlacedItem& item = placement.items[index];
        Instruction& slot = MutableSlot(item.slot);
        const int32_t needed = EncodePush(item.push, PushValue(item), placement.noPack).size;
        if (needed <= slot.size) continue;
        slot.size = needed;
        grown = true;
    }
    return grown;
}

// The values the CODE rules want: the one byte of a size-1 push, the number of a larger
// one; and the use of each push form, for the OPCS section.
void FinishPushes(Placement& placement) {
    for (const PlacedItem& item : placement.items) {
        if (item.kind != ItemKind::Push) continue;
        Instruction& slot = MutableSlot(item.slot);
        const uint32_t value = PushValue(item);
        const PushEncoding encoding = EncodePush(item.push, value, placement.noPack);
        if (slot.size == 1) {
            slot.value = encoding.byte;
            bytecode::CountPackedOpcode(encoding.byte);
        } else {
            slot.value = static_cast<int32_t>(value);
            bytecode::CountPackedOpcode(KFormByte(item.push, slot.size));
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

int32_t KFormByte(PushKind kind, int32_t size) { return FirstKForm + (size - 2) + 4 * static_cast<int32_t>(kind); }

PushEncoding EncodePush(PushKind kind, uint32_t value, bool noPack) {
    PushEncoding encoding;
    if (!noPack) {
        if (kind == PushKind::Plain) encoding.byte = PackedByte(value);
        else if (value <= LargestZOffset) encoding.byte = ZFormBase[static_cast<int>(kind)] + static_cast<int32_t>(value);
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
        const size_t space = line.find(' ');
        const std::string name = line.substr(0, space);
        const std::string number = space == std::string::npos ? "" : shell::TrimLeft(line.substr(space));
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
    if (inDataPart && shell::Run.AlignVariables) alignment = std::max(alignment, 4);
    return alignment;
}

// ---------------------------------------------------------------------------------
// The placement.

PlacementSummary PlaceProgram(const AlignmentTable& alignments) {
    shell::LogMessage("Placing the program image");
    Placement placement;
    placement.noPack = shell::Run.NoPack;
    bytecode::FindDataStart();
    IndexLabels(placement);
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
        if (!IsLive(Slot(n))) continue;
        PlacedItem item;
        item.slot = n;
        placement.items.push_back(item);
        PrepareItem(placement, placement.items.back(), placement.items.size() - 1);
    }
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
