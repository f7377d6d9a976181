// The generator-file writer and its listing. From a placed program in the bytecode store
// (addresses, sizes and values set by the stage that laid out the image), the library
// store and the allocated opcode list, it writes the generator file that Compile reads
// and a listing with the same image lines, the source comments interleaved and the
// opcode, packed number, method and library tables.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "bytecode/text.h"
#include "generator/header.h"
#include "generator/tables.h"
#include "generator/writer.h"

namespace generator {

WriterState Writer;

namespace {

// Blocks of the listing after the image (below).
void ListRest();
void ListPackedNumbers();
void ListMethods(const std::string& fileName);

using bytecode::Bytecode;
using bytecode::Instruction;
using bytecode::Mnemonic;
using bytecode::Slot;
using bytecode::TabbedLine;
using shell::PadColumn;
using shell::WriteTextLine;

// Columns of an image line: address and bytes, then the label from column 25, the opcode
// from column 33 and the operand from column 41. The reader of the CODE section relies on
// the first byte in column 9 and the description from column 25.
const int32_t LabelColumn = 24;
const int32_t OpcodeColumn = 32;
const int32_t OperandColumn = 40;
const size_t LongestShortLabel = 7;  // a longer label stands on a line of its own
const int32_t NoteColumn = 56;       // listing notes and source comments start after it
const int32_t RuleWidth = 80;

const char* const FunctionMark = "function ";  // a function's line in lcc's symbol listing

// ---------------------------------------------------------------------------------
// The store as the writer walks it: slots 1..codeCount and records 1..dataCount, which
// the store keeps within its room.

// Slots deleted by the optimiser and empty slots are no part of the image, as they are
// no part of a saved bytecode file.
int32_t NextLiveSlot(int32_t n) {
    while (n <= Bytecode.codeCount && !bytecode::IsLiveSlot(Slot(n))) ++n;
    return n;
}

// ---------------------------------------------------------------------------------
// Bytes of an item.

// An address as four hexadecimal digits. The chip's memory is 32K, so a placed address
// always fits; anything else is cut to 16 bits rather than breaking the column layout.
std::string AddressText(int32_t address) { return shell::HexText(static_cast<uint32_t>(address) & 0xFFFF, 4); }

void AddByte(std::string& bytes, uint32_t value) {
    if (!bytes.empty()) bytes += " ";
    bytes += shell::ByteText(value);
}

std::string LeastSignificantFirst(int32_t value, int count) {
    std::string bytes;
    for (int k = 0; k < count; ++k) AddByte(bytes, static_cast<uint32_t>(value) >> (8 * k));
    return bytes;
}

// A push of size 1 is a packed number, the value itself; a push of size s carries its
// value in s - 1 bytes, most significant first, after the K form of that size and of the
// kind of its prefix. Sizes outside 1 to 5 are no push the kernel knows; they are held to
// the nearest.
std::string PushBytes(const Instruction& item, const std::string& prefix) {
    const int32_t size = std::max(1, std::min(item.size, 5));
    const uint32_t value = static_cast<uint32_t>(item.value);
    if (size == 1) return shell::ByteText(value);
    std::string bytes;
    AddByte(bytes, static_cast<uint32_t>(bytecode::KFormByte(bytecode::PushKindOfPrefix(prefix), size)));
    for (int32_t k = size - 2; k >= 0; --k) AddByte(bytes, value >> (8 * k));
    return bytes;
}

// Reserved room: its size in bytes, as a zero run unless it is a single byte.
std::string SkipBytes(const Instruction& item) {
    const int32_t count = std::max(0, item.size);
    return count == 1 ? "00" : "00 [" + shell::NumberText(count) + "]";
}

// An instruction that has no code: counted once per opcode, so that a program's missing
// opcodes are reported by name however often each is used.
void ReportMissingCode(const std::string& opcode) {
    if (!Writer.MissingReported.insert(opcode).second) return;
    shell::ReportError("No opcode number for '" + opcode + "'");
}

// The byte of an opcode: its own allocated number, or that of the opcode it collapses onto.
std::string OpcodeBytes(const std::string& opcode, const std::string& prefix, const Instruction& item) {
    const OpcodeCode code = CodeOfOpcode(opcode);
    if (code.coding == OpcodeCoding::Byte) return shell::ByteText(code.number);
    if (IsLibraryCall(opcode, prefix)) return PushBytes(item, prefix);
    if (code.coding == OpcodeCoding::NoBytes) return "";
    // The image check before the head of the generator file has counted it already.
    if (!Writer.CodesChecked) ReportMissingCode(opcode);
    return "";
}

std::string ItemBytes(const std::string& opcode, const std::string& prefix, const Instruction& item) {
    if (bytecode::IsValueItem(opcode)) return LeastSignificantFirst(item.value, bytecode::DataItemUnit(opcode));
    if (opcode == bytecode::SkipItem) return SkipBytes(item);
    if (opcode == bytecode::EndOpcode) return "";
    if (Mnemonic(opcode) == bytecode::PushMnemonic) return PushBytes(item, prefix);
    if (Mnemonic(opcode) == bytecode::RegisterMnemonic) return LeastSignificantFirst(item.value, 2);
    return OpcodeBytes(opcode, prefix, item);
}

// ---------------------------------------------------------------------------------
// Image lines.

std::string ImageLine(const std::string& address, const std::string& bytes, const std::string& label,
                      const std::string& opcode, const std::string& operand) {
    return PadColumn(PadColumn(PadColumn(address + "    " + bytes, LabelColumn) + label, OpcodeColumn) + opcode,
                     OperandColumn) +
           operand;
}

void WriteToBoth(const std::string& line) {
    WriteTextLine(Writer.GeneratorFile, line);
    WriteTextLine(Writer.ListingFile, line);
}

// A conversion ("I2F.F32") is noted in the listing as "I32 -> F32".
bool IsConversion(const std::string& opcode) { return opcode.size() >= 2 && opcode[1] == '2'; }

std::string ConversionNote(const std::string& opcode) {
    const std::string target = opcode.size() > 3 ? opcode.substr(opcode.size() - 3) : opcode;
    return "; " + opcode.substr(0, 1) + "32 -> " + target;
}

// Source comments "n:source" are shown with their line number; other records as written.
std::string RecordText(const std::string& kind, const std::string& text) {
    if (kind == "file") return text;
    if (kind != "comment") return shell::TrimRight(kind + " " + text);
    // Only digits before the first colon make a line number: a source line of its own
    // ("    case 0:  return 1;") is shown as it stands.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 ||
        text.find_first_not_of("0123456789") != colon)
        return text;
    const std::string source = text.substr(colon + 1);
    const std::string number = shell::ZeroPad(shell::RoundedValue(text.substr(0, colon)), 4);
    return source.empty() ? number : number + " " + source;
}

// Records of the lcc conversion appear in the listing only, at the note column.
void WriteRecord(const std::string& kind, const std::string& text) {
    WriteTextLine(Writer.ListingFile, std::string(NoteColumn, ' ') + "; " + RecordText(kind, text));
    Writer.SeparatorPending = false;
}

// The listing separates END, and each change between instructions and data, by an empty
// line.
void MarkSeparator(const std::string& opcode) {
    if (opcode == bytecode::EndOpcode) {
        Writer.SeparatorPending = true;
    } else if (bytecode::IsValueItem(opcode)) {
        if (Writer.LastWasCode) Writer.SeparatorPending = true;
        Writer.LastWasCode = false;
    } else if (!opcode.empty() && opcode != bytecode::LabelOpcode && opcode != bytecode::SkipItem) {
        if (!Writer.LastWasCode) Writer.SeparatorPending = true;
        Writer.LastWasCode = true;
    }
    if (!Writer.SeparatorPending) return;
    WriteTextLine(Writer.ListingFile, "");
    Writer.SeparatorPending = false;
}

// ---------------------------------------------------------------------------------
// Sections of the generator file.

void WriteCountedSection(const std::string& name, const std::vector<std::string>& lines) {
    shell::TextOutput& output = Writer.GeneratorFile;
    WriteTextLine(output, name);
    WriteTextLine(output, shell::NumberText(static_cast<int64_t>(lines.size())));
    for (const std::string& line : lines) WriteTextLine(output, line);
    WriteTextLine(output, "");
}

// A variable that reserves room: "SKIP LONG[5]" gives the type LONG and the name's "[5]".
std::string ReservedVariableLine(const std::string& name, const Instruction& head) {
    const std::string rest = head.operand.size() > 4 ? head.operand.substr(4) : "";
    // Only a bracketed count belongs after the name; anything else would spoil the name.
    const std::string size = shell::StartsWith(rest, "[") ? rest : "";
    return PadColumn(head.operand.substr(0, 4), 5) + AddressText(head.address) + " " + name + size;
}

// A variable with values: the run of slots with the directive of its first slot, shown
// with its length when longer than one and its values when any is not 0.
std::string ValuedVariableLine(const std::string& name, int32_t first) {
    const Instruction& head = Slot(first);
    std::string values;
    int32_t length = 0;
    bool anyValue = false;
    for (int32_t n = first; n <= Bytecode.codeCount && Slot(n).opcode == head.opcode; n = NextLiveSlot(n + 1)) {
        const std::string value = Slot(n).prefix + Slot(n).operand;
        if (value != "0") anyValue = true;
        values += (length == 0 ? "" : ",") + value;
        length += 1;
    }
    std::string line = PadColumn(head.opcode, 5) + AddressText(head.address) + " " + name;
    if (length > 1) line += "[" + shell::NumberText(length) + "]";
    if (anyValue) line += " = " + values;
    return line;
}

// Global variables: labels beginning with "@" directly followed by a data directive.
void WriteVariables() {
    std::vector<std::string> lines;
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
        if (Slot(n).opcode != bytecode::LabelOpcode || !shell::StartsWith(Slot(n).operand, "@")) continue;
        const int32_t first = NextLiveSlot(n + 1);
        if (first > Bytecode.codeCount) continue;
        if (Slot(first).opcode == bytecode::SkipItem)
            lines.push_back(ReservedVariableLine(Slot(n).operand, Slot(first)));
        else if (bytecode::IsValueItem(Slot(first).opcode))
            lines.push_back(ValuedVariableLine(Slot(n).operand, first));
    }
    WriteCountedSection("VARS", lines);
}

struct FunctionSymbol {
    std::string name;
    std::string signature;  // return type and parameter list: "int(int,int)"
};

// A "function " line of the symbol listing: the name to the first space, the return type
// after the first "=" up to " function", the parameter list from the next "(" through
// the first ")". A line without a name describes no function; a missing "=", " function",
// "(" or ")" leaves that part empty or running to the end of the line.
bool ParseFunctionLine(const std::string& line, FunctionSymbol& symbol) {
    if (!shell::StartsWith(line, FunctionMark)) return false;
    const std::string rest = shell::TrimLeft(line.substr(std::string(FunctionMark).size()));
    const size_t space = rest.find(' ');
    symbol.name = rest.substr(0, space);
    if (symbol.name.empty()) return false;
    const std::string after = space == std::string::npos ? "" : rest.substr(space);
    std::string returnType;
    size_t listFrom = 0;
    const size_t equals = after.find('=');
    if (equals != std::string::npos) {
        const size_t typeStart = std::min(after.size(), after.find_first_not_of(' ', equals + 1));
        size_t typeEnd = after.find(" function", typeStart);
        if (typeEnd == std::string::npos) typeEnd = std::min(after.size(), after.find('(', typeStart));
        returnType = after.substr(typeStart, typeEnd - typeStart);
        listFrom = typeEnd;
    }
    std::string parameters;
    const size_t open = after.find('(', listFrom);
    if (open != std::string::npos) {
        const size_t close = after.find(')', open);
        parameters = after.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    symbol.signature = returnType + parameters;
    return true;
}

// The functions of lcc's symbol listing beside the program (none when it is missing).
std::vector<FunctionSymbol> ReadFunctionSymbols(const std::string& fileName) {
    std::vector<FunctionSymbol> symbols;
    shell::TextInput input;
    if (!shell::OpenTextInput(input, shell::PathAndBase(fileName) + ".$sy")) return symbols;
    std::string line;
    FunctionSymbol symbol;
    while (shell::ReadTextLine(input, line))
        if (ParseFunctionLine(line, symbol)) symbols.push_back(symbol);
    shell::CloseTextInput(input);
    return symbols;
}

// The address of each function's code, or "----" for a function that is only declared.
std::vector<std::string> FunctionAddresses(const std::vector<FunctionSymbol>& symbols) {
    const std::unordered_map<std::string, int32_t> labels = bytecode::LabelPositions();
    std::vector<std::string> addresses;
    for (const FunctionSymbol& symbol : symbols) {
        auto found = labels.find(symbol.name);
        addresses.push_back(found == labels.end() ? "----" : AddressText(Slot(found->second).address));
    }
    return addresses;
}

void WriteFunctions(const std::string& programFile) {
    const std::vector<FunctionSymbol> symbols = ReadFunctionSymbols(programFile);
    const std::vector<std::string> addresses = FunctionAddresses(symbols);
    std::vector<std::string> lines;
    for (size_t k = 0; k < symbols.size(); ++k)
        lines.push_back(addresses[k] + " " + symbols[k].name + " " + symbols[k].signature);
    WriteCountedSection("SUBS", lines);
}

void StartGeneratorFile(const std::string& name, const std::string& programFile) {
    shell::LogMessage("Creating generator file " + name);
    if (!shell::CreateTextOutput(Writer.GeneratorFile, name)) {
        shell::ReportError("Cannot create '" + name + "'");
        return;
    }
    shell::TextOutput& output = Writer.GeneratorFile;
    for (const std::string& line :
         {std::string(), std::string("FLAG"), shell::Command.OptionsText, Tables.PreprocessorText, Tables.CompilerText,
          std::string(), std::string("KERN"), shell::Options.KernelName, std::string(), std::string("ERRS"),
          shell::NumberText(shell::Status.ErrorCount), std::string()})
        WriteTextLine(output, line);
    bytecode::WriteLibraries(output);
    bytecode::WriteOpcodes(output);
    WriteVariables();
    WriteFunctions(programFile);
    WriteTextLine(output, "CODE");
}

// Every instruction of the image that has no code is counted before the head of the
// generator file is written, so that its ERRS line holds them: a generator file never
// claims fewer errors than its program has.
void CheckImageCodes() {
    for (int32_t n = NextLiveSlot(1); n <= Bytecode.codeCount; n = NextLiveSlot(n + 1)) {
        const Instruction& slot = Slot(n);
        const std::string mnemonic = Mnemonic(slot.opcode);
        if (slot.opcode == bytecode::LabelOpcode || slot.opcode == bytecode::EndOpcode ||
            bytecode::IsDataItem(slot.opcode) || mnemonic == bytecode::PushMnemonic ||
            mnemonic == bytecode::RegisterMnemonic || IsLibraryCall(slot.opcode, slot.prefix))
            continue;
        if (CodeOfOpcode(slot.opcode).coding == OpcodeCoding::Missing) ReportMissingCode(slot.opcode);
    }
    Writer.CodesChecked = true;
}

void StartListing(const std::string& name, const std::string& programFile) {
    shell::LogMessage("Creating listing file " + name);
    if (!shell::CreateTextOutput(Writer.ListingFile, name)) {
        shell::ReportError("Cannot create '" + name + "'");
        return;
    }
    WriteTextLine(Writer.ListingFile, "");
    HeaderBox(Writer.ListingFile, "*", "", programFile);
    WriteTextLine(Writer.ListingFile, "");
    bytecode::ListOpcodeNumbers(Writer.ListingFile, Writer.SeparatorPending);
}

// The image: instruction slots and data records merged by source line, a record before
// the instructions of its own line, each item written once.
void WriteImage() {
    Writer.PendingLabel.clear();
    int32_t slot = NextLiveSlot(1);
    int32_t record = 1;
    for (;;) {
        const bool slotLeft = slot <= Bytecode.codeCount;
        const bool recordLeft = record <= Bytecode.dataCount;
        if (!slotLeft && !recordLeft) break;
        if (recordLeft && (!slotLeft || Bytecode.data[static_cast<size_t>(record)].line <= Slot(slot).line)) {
            const bytecode::DataRecord& data = Bytecode.data[static_cast<size_t>(record)];
            WriteItem(0, "", data.kind, "", data.text);
            ++record;
        } else {
            const std::string label = Writer.PendingLabel;
            WriteItem(slot, label, Slot(slot).opcode, Slot(slot).prefix, Slot(slot).operand);
            slot = NextLiveSlot(slot + 1);
        }
    }
    if (!Writer.PendingLabel.empty()) {
        const std::string label = Writer.PendingLabel;
        WriteItem(0, label, "", "", "");
    }
}

std::string BinaryDigits(uint32_t number, int count) {
    std::string digits;
    for (int k = count - 1; k >= 0; --k) digits += ((number >> k) & 1) ? '1' : '0';
    return digits;
}

}  // namespace

OpcodeCode CodeOfOpcode(const std::string& opcode) {
    int32_t k = bytecode::FindOpcode(opcode);
    // A chain never revisits an entry; the bound only guards the walk.
    for (int32_t steps = 0; k > 0 && bytecode::Opcode(k).number < 0 && bytecode::Opcode(k).target > 0 &&
                            steps < bytecode::Opcodes.opcodeCount;
         ++steps)
        k = bytecode::Opcode(k).target;
    OpcodeCode code;
    if (k > 0 && bytecode::Opcode(k).number > 0) {
        code.coding = OpcodeCoding::Byte;
        code.number = bytecode::Opcode(k).number;
    } else if (k > 0 && bytecode::Opcode(k).kind == bytecode::ImplementationKind::NoCode) {
        code.coding = OpcodeCoding::NoBytes;
    }
    return code;
}

// A library opcode that calls its routine ("DIV.S32 #LIB+1", before its LMM) pushes the
// library's index, like the NUM that calls an imported function.
bool IsLibraryCall(const std::string& opcode, const std::string& prefix) {
    return prefix == bytecode::LibraryPrefix && Mnemonic(opcode) != bytecode::PushMnemonic && CodeOfOpcode(opcode).coding != OpcodeCoding::Byte;
}

void WriteItem(int32_t index, const std::string& label, const std::string& kind, const std::string& prefix,
               const std::string& operand) {
    const bool slotItem = index > 0 && index <= Bytecode.codeCount;
    if (slotItem && !Writer.DataWritten && Bytecode.dataStart > 0 && index >= Bytecode.dataStart) {
        WriteTextLine(Writer.GeneratorFile, "DATA");
        WriteTextLine(Writer.ListingFile, "");
        Writer.SeparatorPending = false;
        Writer.DataWritten = true;
    }
    if (kind == bytecode::LabelOpcode) {
        Writer.PendingLabel = operand;
        return;
    }
    if (!label.empty()) Writer.PendingLabel.clear();
    if (index == 0 && !kind.empty()) {
        WriteRecord(kind, operand);
        return;
    }
    const Instruction item = slotItem ? Slot(index) : Instruction();
    MarkSeparator(kind);
    const std::string address = AddressText(slotItem ? item.address : Writer.NextAddress);
    std::string shownLabel = label;
    if (label.size() > LongestShortLabel) {
        WriteToBoth(PadColumn(address, LabelColumn) + label);
        WriteTextLine(Writer.ListingFile, "");
        shownLabel.clear();
    }
    if (slotItem) Writer.NextAddress = item.address + std::max(0, item.size);
    // A label left over at the end that already stood on its own line has nothing more.
    if (kind.empty() && shownLabel.empty()) return;
    const std::string bytes = kind.empty() ? "" : ItemBytes(kind, prefix, item);
    const std::string line = ImageLine(address, bytes, shownLabel, kind, prefix + operand);
    WriteTextLine(Writer.GeneratorFile, line);
    if (IsConversion(kind))
        WriteTextLine(Writer.ListingFile, PadColumn(line, NoteColumn) + ConversionNote(kind));
    else
        WriteTextLine(Writer.ListingFile, line);
}

void WriteGeneratorFile(const std::string& programFile) {
    const std::string base = shell::PathAndBase(programFile) + shell::Console.LogExtension;
    WriteGeneratorFiles(programFile, shell::OptionPresent(shell::Option::NoMake) ? "" : base + ".$gn",
                        shell::OptionPresent(shell::Option::NoList) ? "" : base + ".Lst");
}

void WriteGeneratorFiles(const std::string& programFile, const std::string& generatorName,
                         const std::string& listingName) {
    shell::DiscardTextOutput(Writer.GeneratorFile);
    shell::DiscardTextOutput(Writer.ListingFile);
    Writer = WriterState();
    Writer.ProgramFile = programFile;
    CheckImageCodes();
    if (!generatorName.empty()) StartGeneratorFile(generatorName, programFile);
    bytecode::FindDataStart();
    if (!listingName.empty()) StartListing(listingName, programFile);
    WriteImage();
    if (shell::IsOpen(Writer.ListingFile)) {
        ListRest();
        WriteTextLine(Writer.ListingFile, "");
        shell::CloseTextOutput(Writer.ListingFile);
    }
    if (shell::IsOpen(Writer.GeneratorFile)) {
        WriteTextLine(Writer.GeneratorFile, "");  // the end of the CODE section
        shell::CloseTextOutput(Writer.GeneratorFile);
    }
}

namespace {

void ListRest() {
    shell::TextOutput& listing = Writer.ListingFile;
    WriteTextLine(listing, "");
    WriteTextLine(listing, std::string(RuleWidth, '*'));
    if (shell::DevelopmentMode() || shell::OptionPresent(shell::Option::ListAll)) {
        shell::LogMessage("   Listing packed numbers");
        ListPackedNumbers();
        shell::LogMessage("   Listing opcodes");
        bytecode::ListOpcodes(listing);
        bytecode::ListCoreOpcodes(listing);
        bytecode::ListLibraryOpcodes(listing);
    } else {
        shell::LogMessage("   Listing allocated opcodes");
    }
    bytecode::ListAllocatedOpcodes(listing);
    shell::LogMessage("   Listing methods");
    ListMethods(Writer.ProgramFile.empty() ? shell::Current.InputFile : Writer.ProgramFile);
    shell::LogMessage("   Listing libraries");
    bytecode::ListLibraries(listing);
}

// The 128 packed numbers: bits 4 to 0 of the byte give n, bits 6 and 5 the form.
void ListPackedNumbers() {
    shell::TextOutput& listing = Writer.ListingFile;
    const int32_t columns[] = {16, 32, 48, 64};
    auto row = [&](const std::string& first, const std::string (&items)[4]) {
        std::string line = first;
        for (int k = 0; k < 4; ++k) line = PadColumn(line, columns[k]) + items[k];
        return line;
    };
    for (const char* text : {"", "Packed Number List", "==================", ""}) WriteTextLine(listing, text);
    WriteTextLine(listing, row("", {"x00xxxxx", "x01xxxxx", "x10xxxxx", "x11xxxxx"}));
    WriteTextLine(listing, "");
    for (uint32_t n = 0; n < 32; ++n) {
        const uint32_t power = uint32_t(1) << n;
        WriteTextLine(listing, row("xxx" + BinaryDigits(n, 5),
                                   {shell::HexText(power, 8), shell::HexText(power - 1, 8), shell::HexText(~power, 8),
                                    shell::HexText(uint32_t(0) - power, 8)}));
    }
}

void ListMethods(const std::string& fileName) {
    shell::TextOutput& listing = Writer.ListingFile;
    const bool exported = shell::OptionPresent(shell::Option::Object);
    WriteTextLine(listing, "");
    WriteTextLine(listing, exported ? "Exported Method List" : "Method List");
    WriteTextLine(listing, exported ? "====================" : "===========");
    WriteTextLine(listing, "");
    const std::vector<FunctionSymbol> symbols = ReadFunctionSymbols(fileName);
    if (symbols.empty()) {
        WriteTextLine(listing, "None");
        return;
    }
    WriteTextLine(listing, TabbedLine({"Addr", "Method", "Parameters"}));
    WriteTextLine(listing, "");
    const std::vector<std::string> addresses = FunctionAddresses(symbols);
    for (size_t k = 0; k < symbols.size(); ++k)
        WriteTextLine(listing, TabbedLine({addresses[k], PadColumn(symbols[k].name, bytecode::ListingTab) + symbols[k].signature}));
}

}  // namespace

}  // namespace generator
