// The disassembler of the CODE section.
#include "builder/disassemble.h"

#include <algorithm>

#include "builder/place.h"
#include "bytecode/instructions.h"
#include "bytecode/opcodes.h"
#include "bytecode/text.h"

namespace builder {

namespace {

using bytecode::PushKind;
using shell::PadColumn;

// Columns of the CODE section (as the generator file's reader knows them).
const size_t FirstByteColumn = 8;  // the first byte's two digits start in column 9
// When column 12 holds "[", the line is a zero run and the number after the bracket is its byte
// count, not the usual byte digits.
const size_t ZeroRunColumn = 11;   // "00 [n]": the "[" in column 12
const size_t LabelColumn = 24;     // the label before the item from column 25
const size_t OpcodeColumn = 32;    // the item's opcode or directive word from column 33

// Columns of the listing block.
const int BytesColumn = 8;
const int FormColumn = 32;
const int OperandColumn = 44;

// One CODE line with bytes.
struct CodeLine {
    // Read from the line's first four characters as hexadecimal.
    int32_t address = 0;
    std::vector<uint8_t> bytes;
    // The byte text as the listing shows it: the digits up to the last byte, or the "00 [n]" form
    // of a zero run.
    std::string bytesText;
    std::string word;   // the opcode or directive word the line describes
    std::string label;  // the label that stands before the item, on its line or on one before
};

// The label a line names: from column 25, up to the opcode column (or the end of a label
// line of its own).
std::string LabelOfLine(const std::string& line) {
    // A line that ends at or before column 24 has no label.
    if (line.size() <= LabelColumn) return "";
    // The label counts as standing on its own line when the line ends before the opcode column or
    // column 32 is not blank, so the label runs on past it; then everything from column 25 is the
    // label.
    const bool ownLine = line.size() <= OpcodeColumn || line[OpcodeColumn - 1] != ' ';
    return shell::Trim(ownLine ? line.substr(LabelColumn) : line.substr(LabelColumn, OpcodeColumn - LabelColumn));
}

// Finds the "OPCS" line; the next line gives how many entries follow, each "XX name" with XX the
// opcode byte in hex. The table has 256 entries, so any byte indexes it; bytes with no entry, or
// no OPCS section at all, leave "".
std::vector<std::string> ReadOpcodeNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names(256);
    auto at = std::find(lines.begin(), lines.end(), "OPCS");
    if (at == lines.end() || ++at == lines.end()) return names;
    int32_t count = shell::RoundedValue(*at);
    for (++at; count > 0 && at != lines.end(); --count, ++at)
        names[static_cast<size_t>(shell::HexValue(at->substr(0, 2)) & 0xFF)] = at->size() > 3 ? at->substr(3) : "";
    return names;
}

// The item's word is the first space-delimited token from column 33.
CodeLine ReadCodeLine(const std::string& line) {
    CodeLine code;
    code.address = static_cast<int32_t>(shell::HexValue(line.substr(0, 4)));
    code.word = line.size() > OpcodeColumn ? line.substr(OpcodeColumn) : "";
    code.word = code.word.substr(0, code.word.find(' '));
    if (line.size() > ZeroRunColumn && line[ZeroRunColumn] == '[') {
        // A negative count is taken as zero bytes.
        const int32_t count = std::max(0, shell::RoundedValue(line.substr(ZeroRunColumn + 1)));
        code.bytes.assign(static_cast<size_t>(count), 0);
        code.bytesText = "00 [" + shell::NumberText(count) + "]";
        return code;
    }
    // Bytes stand three columns apart ("84 13"); reading stops at the line's end or at a blank in
    // a byte's first column. For "84 13 " from column 9 it reads 0x84, then 0x13, then meets a
    // blank and stops.
    for (size_t at = FirstByteColumn; at < line.size() && line[at] != ' '; at += 3)
        code.bytes.push_back(static_cast<uint8_t>(shell::HexValue(line.substr(at, 2))));
    code.bytesText = shell::TrimRight(line.substr(FirstByteColumn, code.bytes.size() * 3));
    return code;
}

// The CODE section's lines with bytes, and the address after its DATA line.
std::vector<CodeLine> ReadCodeLines(const std::vector<std::string>& lines, int32_t& dataAddress) {
    // Starts after the "CODE" line and ends at the first empty line or the file's end; dataAddress
    // is left unchanged when no DATA line precedes a line with bytes.
    std::vector<CodeLine> code;
    auto at = std::find(lines.begin(), lines.end(), "CODE");
    if (at == lines.end()) return code;
    bool dataNext = false;
    std::string label;  // a label on a line without bytes, for the next item
    for (++at; at != lines.end(); ++at) {
        const std::string line = shell::TrimRight(*at);
        if (line.empty()) break;
        if (line == "DATA") {
            dataNext = true;
            continue;
        }
        // A label seen on a line without bytes is held for the next line with bytes; one on a line
        // with bytes replaces it for that line.
        if (!LabelOfLine(line).empty()) label = LabelOfLine(line);
        if (line.size() <= FirstByteColumn || line[FirstByteColumn] == ' ') continue;
        code.push_back(ReadCodeLine(line));
        code.back().label = label;
        // Cleared so that a label goes to one item only.
        label.clear();
        if (dataNext) dataAddress = code.back().address;
        dataNext = false;
    }
    return code;
}

// The image as the Spin file lays it out: every line's bytes at its address, gaps zero.
std::vector<uint8_t> ImageOf(const std::vector<CodeLine>& code) {
    // The image is as long as the furthest line end reaches; where lines overlap, the later line's
    // bytes are the ones kept.
    size_t size = 0;
    for (const CodeLine& line : code) size = std::max(size, static_cast<size_t>(line.address) + line.bytes.size());
    std::vector<uint8_t> image(size, 0);
    for (const CodeLine& line : code) std::copy(line.bytes.begin(), line.bytes.end(), image.begin() + line.address);
    return image;
}

// A linear search by the low byte of each table number; "" when no register matches, which
// DecodeAt detects as an operand of the bare literal prefix.
std::string RegisterName(uint32_t code) {
    for (int n = 0; n < bytecode::SpecialRegisterCount; ++n)
        if (static_cast<uint32_t>(bytecode::SpecialRegisterTable[n].number & 0xFF) == code)
            return bytecode::SpecialRegisterTable[n].name;
    return "";
}

// Memory offsets show as four hex digits, argument and local offsets in decimal; any other kind
// shows as a literal whose value is read as signed 32 bits, so 0xFFFFFFFF shows as -1.
std::string PushOperand(int32_t kind, uint32_t value) {
    switch (static_cast<PushKind>(kind)) {
        case PushKind::Memory: return bytecode::MemoryPrefix + ("$" + shell::HexText(value, 4));
        case PushKind::Arguments: return bytecode::ArgumentsPrefix + shell::NumberText(value);
        case PushKind::Locals: return bytecode::LocalsPrefix + shell::NumberText(value);
        default: return bytecode::LiteralPrefix + shell::NumberText(static_cast<int32_t>(value));
    }
}

std::string AddressText(int32_t address) { return "$" + shell::HexText(static_cast<uint32_t>(address), 4); }

// The byte at an address; reading past the image is a problem.
uint8_t ByteAt(const std::vector<uint8_t>& image, size_t address, Disassembly& result) {
    // Past the image it records the problem and gives 0, so decoding goes on.
    if (address < image.size()) return image[address];
    result.problems.push_back(AddressText(static_cast<int32_t>(address)) + ": the kernel reads past the image");
    return 0;
}

// One instruction at an address, as the kernel's Fetch decodes it.
DecodedItem DecodeAt(const std::vector<uint8_t>& image, int32_t address, const std::vector<std::string>& names,
                     Disassembly& result) {
    DecodedItem item;
    item.address = address;
    const size_t at = static_cast<size_t>(address);
    const int32_t first = ByteAt(image, at, result);
    item.length = 1;
    // The first byte's range chooses the form: a packed number, a push with operand bytes, a push
    // with a four-bit value, or an opcode from the OPCS table.
    if (first < bytecode::FirstPushForm) {
        item.form = bytecode::PushMnemonic;
        item.kind = 0;
        item.value = PackedValue(first);
    } else if (first < bytecode::FirstZForm) {
        // The low two bits give one to four operand bytes, read most significant first: low bits 1
        // with 0x12 0x34 following give the value 0x1234 and a length of 3.
        const int32_t count = (first & 3) + 1;
        item.form = bytecode::PushFormName(first);
        item.kind = (first >> 2) & 3;
        for (int32_t k = 1; k <= count; ++k) item.value = (item.value << 8) | ByteAt(image, at + k, result);
        item.length = count + 1;
    } else if (first < bytecode::FirstCoreNumber) {
        item.form = bytecode::PushFormName(first);
        // Here the kind lies in bits 4 and 5 and the value is the low four bits, all in one byte.
        item.kind = (first >> 4) & 3;
        item.value = static_cast<uint32_t>(first & 15);
    } else {
        item.form = names[static_cast<size_t>(first)];
        if (item.form.empty()) {
            item.form = "$" + shell::ByteText(first);
            result.problems.push_back(AddressText(address) + ": the byte " + item.form + " is no opcode in use");
        } else if (bytecode::Mnemonic(item.form) == bytecode::RegisterMnemonic) {
            // The special register's code is the byte after the opcode.
            item.value = ByteAt(image, at + 1, result);
            item.operand = bytecode::LiteralPrefix + RegisterName(item.value);
            if (item.operand == bytecode::LiteralPrefix)
                result.problems.push_back(AddressText(address) + ": no special register has the code $" +
                                          shell::ByteText(item.value));
            item.length = 2;
        }
    }
    // Opcodes keep kind -1, so only pushes get an operand from PushOperand and a register operand
    // set above stays.
    if (item.kind >= 0) item.operand = PushOperand(item.kind, item.value);
    return item;
}

// A data item: its line's bytes, least significant first.
DecodedItem DecodeData(const CodeLine& line) {
    DecodedItem item;
    item.address = line.address;
    item.length = static_cast<int32_t>(line.bytes.size());
    item.form = line.word;
    item.isData = true;
    // Items that carry no value keep no operand and a value of 0.
    if (!bytecode::IsValueItem(line.word)) return item;
    // Up to four bytes, least significant first: the bytes 34 12 give 0x1234.
    for (size_t k = std::min<size_t>(line.bytes.size(), 4); k-- > 0;) item.value = (item.value << 8) | line.bytes[k];
    // A four-byte item is shown signed, as its 32 bits read back.
    item.operand = shell::NumberText(bytecode::DataItemUnit(line.word) == 4 ? static_cast<int32_t>(item.value)
                                                                             : static_cast<int64_t>(item.value));
    return item;
}

}  // namespace

// Every line with bytes is decoded: data items from the line, instructions from the image at the
// line's address, so an instruction that reads more or fewer bytes than its line wrote shows up
// below.
Disassembly DisassembleGeneratorText(const std::vector<std::string>& lines) {
    Disassembly result;
    const std::vector<std::string> names = ReadOpcodeNames(lines);
    const std::vector<CodeLine> code = ReadCodeLines(lines, result.dataAddress);
    const std::vector<uint8_t> image = ImageOf(code);
    for (const CodeLine& line : code) {
        DecodedItem item =
            bytecode::IsDataItem(line.word) ? DecodeData(line) : DecodeAt(image, line.address, names, result);
        item.bytes = line.bytesText;
        item.label = line.label;
        // A push whose first byte asks for two operand bytes takes 3, so a line with 2 bytes gives
        // "the kernel reads 3 bytes, the line has 2".
        if (item.length != static_cast<int32_t>(line.bytes.size()))
            result.problems.push_back(AddressText(line.address) + ": the kernel reads " + shell::NumberText(item.length) +
                                      " bytes, the line has " + shell::NumberText(static_cast<int64_t>(line.bytes.size())));
        result.items.push_back(item);
    }
    return result;
}

// On a file that cannot be opened it returns false before touching `disassembly`.
bool DisassembleGeneratorFile(const std::string& fileName, Disassembly& disassembly) {
    shell::TextInput input;
    if (!shell::OpenTextInput(input, fileName)) return false;
    std::vector<std::string> lines;
    std::string line;
    while (shell::ReadTextLine(input, line)) lines.push_back(shell::TrimRight(line));
    shell::CloseTextInput(input);
    disassembly = DisassembleGeneratorText(lines);
    return true;
}

void ListDisassembly(shell::TextOutput& listing, const Disassembly& disassembly) {
    for (const char* text : {"", "Disassembly", "===========", ""}) shell::WriteTextLine(listing, text);
    shell::WriteTextLine(listing, PadColumn(PadColumn(PadColumn("Addr", BytesColumn) + "Bytes", FormColumn) + "Form",
                                            OperandColumn) +
                                      "Operand");
    shell::WriteTextLine(listing, "");
    for (const DecodedItem& item : disassembly.items) {
        const std::string address = shell::HexText(static_cast<uint32_t>(item.address), 4);
        // A blank line marks where the data begins; with no DATA line dataAddress is -1, which no
        // item's address matches.
        if (item.address == disassembly.dataAddress) shell::WriteTextLine(listing, "");
        if (!item.label.empty()) shell::WriteTextLine(listing, PadColumn(address, BytesColumn) + item.label + ":");
        shell::WriteTextLine(listing, PadColumn(PadColumn(PadColumn(address, BytesColumn) + item.bytes, FormColumn) +
                                                    item.form,
                                                OperandColumn) +
                                          item.operand);
    }
    // The problems block, with its leading blank line, is written only when there are problems.
    if (disassembly.problems.empty()) return;
    shell::WriteTextLine(listing, "");
    for (const std::string& problem : disassembly.problems) shell::WriteTextLine(listing, problem);
}

}  // namespace builder
