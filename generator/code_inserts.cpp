// The code and table inserts: the program image read from the CODE section, the library
// tables, the Spin method stubs of the C functions, the opcode tables of the interpreter
// and the table of global variable names. Each writes at the current place of the Spin
// file; the assembly-like tables pass through the kernel assembly checker. Each leaves
// the blank state as after a line of text, whether it wrote lines or not (an empty line of
// the template after it is kept); METHODS leaves it as after an empty line.
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "generator/checker.h"
#include "generator/inserts.h"
#include "generator/spin_output.h"
#include "generator/tables.h"
#include "generator/vocabulary.h"
#include "shell/shell.h"

namespace generator {

namespace {

using shell::PadColumn;

// The labels the table inserts write, which the template's own code refers to.
const char* const LccCodeLabel = "LccCode";
const char* const LccDataLabel = "LccData";
const char* const LibNamesLabel = "LibNames";
const char* const LibPtrTableLabel = "LibPtrTable";
const char* const OpcJmpTableLabel = "OpcJmpTable";
const char* const OpcNamesLabel = "OpcNames";
const char* const OpcPtrTableLabel = "OpcPtrTable";
const char* const VarNamesLabel = "VarNames";
const char* const InsertLabels[] = {LccCodeLabel,     LccDataLabel,  LibNamesLabel,    LibPtrTableLabel,
                                    OpcJmpTableLabel, OpcNamesLabel, OpcPtrTableLabel, VarNamesLabel};

// Columns of the program image: label, "Byte", data, then the CODE line as a comment.
const int ImageLabelWidth = 8;
const int ImageWordWidth = 16;
const int ImageCommentColumn = 48;

// Columns of the table inserts: label, Spin word, data, comments.
const int TableLabelWidth = 16;
const int TableWordWidth = 24;
const int TableCommentColumn = 48;
const int TableNameColumn = 56;

// Image addresses are four hexadecimal digits and the byte count never falls, so a gap
// can never exceed the whole address range; the bound keeps a damaged count from ever
// asking for more.
const int64_t MaxFillerBytes = 0x10000;

// The table line's start: the label (or nothing) and the Spin word in their columns.
std::string TableLineStart(const std::string& label, const std::string& word) {
    return PadColumn(PadColumn(label, TableLabelWidth) + word, TableWordWidth);
}

// The image line's start: the label (or nothing) and "Byte" in their columns.
std::string ImageLineStart(const std::string& label) {
    return PadColumn(PadColumn(label, ImageLabelWidth) + "Byte", ImageWordWidth);
}

// ---------------------------------------------------------------------------------
// LCCCODE

struct ImageState {
    std::string pendingLabel = LccCodeLabel;  // the Spin label the next byte gets
    int64_t byteCount = 0;                 // the address the next byte will have
};

// Takes the pending label: the first byte line after it carries it, later lines do not.
std::string TakePendingLabel(ImageState& image) {
    std::string label = image.pendingLabel;
    image.pendingLabel.clear();
    return label;
}

// Zero bytes for the addresses the image skips, so every later byte lands at its address.
void WriteFiller(ImageState& image, int64_t address) {
    int64_t missing = address - image.byteCount;
    if (missing > MaxFillerBytes) missing = MaxFillerBytes;
    std::string line = ImageLineStart(TakePendingLabel(image));
    line.reserve(line.size() + static_cast<size_t>(missing) * 5);
    for (int64_t i = 0; i < missing; ++i) line += i == 0 ? "$00" : ", $00";
    WriteSpinLine(line);
    image.byteCount = address;
}

// "00 [n]": n zero bytes, written as one Spin repeat.
std::string ZeroRunData(ImageState& image, const std::string& line) {
    std::string countText = line.size() > 12 ? line.substr(12) : "";
    countText = countText.substr(0, countText.find(']'));
    int32_t count = shell::RoundedValue(countText);
    // A negative run is a damaged line: it is written as read but frees no addresses.
    if (count > 0) image.byteCount += count;
    return "$00 [" + shell::NumberText(count) + "]";
}

// "01 02 03": two-character groups every three columns from column 9, up to the first
// group that is a space or lies past the end of the line.
std::string ByteListData(ImageState& image, const std::string& line) {
    std::string data;
    for (size_t position = 8; position < line.size() && line[position] != ' '; position += 3) {
        if (!data.empty()) data += ", ";
        data += "$" + line.substr(position, 2);
        ++image.byteCount;
    }
    return data;
}

// One CODE line: its bytes as Spin byte data (nothing for a line without bytes), then the
// line's address and its descriptive text as a comment.
void WriteImageLine(ImageState& image, const std::string& line) {
    std::string data;
    bool hasBytes = line.size() > 8 && line[8] != ' ';
    if (hasBytes) {
        int64_t address = shell::HexValue(line.substr(0, 4));
        if (address > image.byteCount) WriteFiller(image, address);
        data = ImageLineStart(TakePendingLabel(image));
        if (line.size() > 11 && line[11] == '[')
            data += ZeroRunData(image, line);
        else
            data += ByteListData(image, line);
    }
    std::string description = line.size() > 24 ? line.substr(24) : "";
    WriteSpinLine(PadColumn(data, ImageCommentColumn) + "' " + line.substr(0, 4) + "  " + description);
}

// ---------------------------------------------------------------------------------
// Shared pieces of the library and opcode tables.

// The C prototype's parameter part as the library tables show it.
std::string ParameterSuffix(int32_t parameters) {
    switch (parameters) {
        case 1: return "(int)";
        case 2: return "(int,int)";
        case 3: return "(int,int,int)";
        default: return "";
    }
}

// The comments of a library table line: the entry's index and the C function.
std::string LibraryComment(const std::string& text, size_t index, const LibraryEntry& entry) {
    std::string line = PadColumn(text, TableCommentColumn) + "' +" + shell::NumberText(static_cast<int64_t>(index));
    return PadColumn(line, TableNameColumn) + entry.name + ParameterSuffix(entry.parameters);
}

// The decimal form with a space before non-negative numbers, as the "|" count reads.
std::string SignedNumberText(int32_t number) {
    return number >= 0 ? " " + shell::NumberText(number) : shell::NumberText(number);
}

// Opcodes from $C0 up are the interpreter's core opcodes; the lower ones are push forms
// handled without a table.
bool IsTableOpcode(const OpcodeEntry& entry) { return entry.number >= 0xC0; }

// The opcode's name with its type separator restored: "ADD_I32" shows as "ADD.I32".
std::string ShownOpcodeName(const std::string& name) {
    if (name.size() <= 3) return name;
    return name.substr(0, 3) + "." + name.substr(name.size() - 3);
}

// The variable's short name: at most eight characters, cut before the first space.
std::string ShortVariableName(const std::string& name) {
    std::string text = name.substr(0, 8);
    size_t space = text.find(' ');
    return space == std::string::npos ? text : text.substr(0, space);
}

// ---------------------------------------------------------------------------------
// METHODS

// The names the kernel template defines, by their upper-case form (Spin ignores case),
// each with its spelling in the template.
using TemplateNames = std::unordered_map<std::string, std::string>;

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void AddName(TemplateNames& names, const std::string& name) {
    if (!name.empty()) names.emplace(shell::UpperCase(name), name);
}

// The name the text begins with after its spaces, or "".
std::string LeadingName(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    if (start == text.size() || !IsNameStart(text[start])) return "";
    size_t end = start;
    while (end < text.size() && IsNameCharacter(text[end])) ++end;
    return text.substr(start, end - start);
}

// The text after the leading name (and its spaces).
std::string AfterLeadingName(const std::string& text) {
    const std::string name = LeadingName(text);
    return name.empty() ? text : text.substr(text.find(name) + name.size());
}

std::vector<std::string> CommaPieces(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A line's Spin code without its comments: "'" to the end of the line and "{ }" blocks,
// which nest and may span lines (`depth` carries the nesting from line to line). The
// insides of strings become spaces, so that neither a quote nor a name inside counts.
std::string CodeOfLine(const std::string& line, int& depth) {
    std::string code;
    bool inString = false;
    for (char c : line) {
        if (depth > 0) {
            if (c == '{') depth += 1;
            if (c == '}') depth -= 1;
            code += ' ';
        } else if (inString) {
            if (c == '"') inString = false;
            code += c == '"' ? c : ' ';
        } else if (c == '\'') {
            break;
        } else if (c == '{') {
            depth = 1;
            code += ' ';
        } else {
            if (c == '"') inString = true;
            code += c;
        }
    }
    return code;
}

// The section a line in column 1 opens, or None.
SpinSection SectionOpened(const std::string& code) {
    const std::string name = LeadingName(code);
    if (name.size() != 3 || code.compare(0, 3, name) != 0) return SpinSection::None;
    return SectionOfSpinWord(shell::UpperCase(name));
}

// A method's header line: its name, parameters, result and locals.
void NoteMethodHeader(TemplateNames& names, const std::string& code) {
    AddName(names, LeadingName(code));
    std::string rest = AfterLeadingName(code);
    const size_t bar = rest.find('|');
    const std::string locals = bar == std::string::npos ? "" : rest.substr(bar + 1);
    rest = rest.substr(0, bar);
    const size_t open = rest.find('('), close = rest.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        for (const std::string& parameter : CommaPieces(rest.substr(open + 1, close - open - 1)))
            AddName(names, LeadingName(parameter));
        rest = rest.substr(close + 1);
    }
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) AddName(names, LeadingName(rest.substr(colon + 1)));
    if (bar != std::string::npos)
        for (const std::string& local : CommaPieces(locals)) AddName(names, LeadingName(local));
}

// What one line of a section defines. CON: "NAME = value" and enumerations ("#0, A, B");
// VAR: "long a, b[4]"; OBJ: "name : file"; PUB and PRI: the method's name, parameters,
// result and locals on its header line; DAT: a line's first word when it is no Spin word
// (a label; local labels ":name" are no object names).
void NoteSectionLine(TemplateNames& names, SpinSection section, const std::string& code, bool header) {
    switch (section) {
        case SpinSection::None: break;
        case SpinSection::Con:
            for (const std::string& piece : CommaPieces(code))
                if (shell::TrimLeft(piece).compare(0, 1, "#") != 0) AddName(names, LeadingName(piece));
            break;
        case SpinSection::Var:
            for (const std::string& piece : CommaPieces(code)) {
                const bool sized = RoleOfSpinWord(shell::UpperCase(LeadingName(piece))) == SpinWordRole::Size;
                AddName(names, LeadingName(sized ? AfterLeadingName(piece) : piece));
            }
            break;
        case SpinSection::Obj: AddName(names, LeadingName(code)); break;
        case SpinSection::Pub:
        case SpinSection::Pri:
            if (header) NoteMethodHeader(names, code);
            break;
        case SpinSection::Dat: {
            const std::string word = LeadingName(code);
            if (!IsSpinReservedWord(word)) AddName(names, word);
            break;
        }
    }
}

// The text of a directive line ("' <<INSERT METHODS>>" gives "INSERT METHODS"), or "".
std::string DirectiveOfLine(const std::string& line) {
    std::string asRead;
    if (!IsDirectiveLine(line, asRead)) return "";
    return asRead.substr(0, asRead.find('>'));
}

// Every name the kernel template defines after its preamble, read in one pass: its
// constants, variables, objects, methods with their parameters, results and locals, and
// DAT labels, also those in parts that conditions may leave out, and in the placeholders
// of the inserts, which stand for what the inserts write; but not in the METHODS
// placeholder, which stands for the C functions. The labels the table inserts write
// are the template's too. A template that cannot be read defines only those labels.
TemplateNames ReadTemplateNames(const std::string& templateFile) {
    TemplateNames names;
    for (const char* label : InsertLabels) AddName(names, label);
    shell::TextInput input;
    if (!shell::OpenTextInput(input, templateFile)) return names;
    std::string line;
    SpinSection section = SpinSection::None;
    bool inPreamble = true, inMethods = false;
    int depth = 0;
    while (shell::ReadTextLine(input, line)) {
        const std::string directive = DirectiveOfLine(line);
        if (inPreamble) {
            inPreamble = line.find(KernelMarker) == std::string::npos;
            continue;
        }
        if (inMethods) {
            inMethods = !shell::StartsWith(directive, "FINISH");
            continue;
        }
        if (depth == 0 && shell::Trim(directive) == "INSERT METHODS") {
            inMethods = true;
            continue;
        }
        const std::string code = CodeOfLine(line, depth);
        const SpinSection opened = SectionOpened(code);
        const bool header = opened != SpinSection::None;
        if (header) section = opened;
        NoteSectionLine(names, section, header ? code.substr(3) : code, header);
    }
    shell::CloseTextInput(input);
    return names;
}

// Why a C function can have no Spin method, or "" when it can: Spin names are case-blind,
// so a function whose name is a Spin word, a name the kernel template defines, or an
// earlier method's name in another case, would be refused by the Spin compiler.
std::string WhyNoMethod(const std::string& name, const TemplateNames& templateNames,
                        std::unordered_set<std::string>& methodNames) {
    const std::string upper = shell::UpperCase(name);
    if (IsSpinReservedWord(name)) return "its name is a Spin reserved word";
    auto defined = templateNames.find(upper);
    if (defined != templateNames.end()) return "the kernel template defines '" + defined->second + "'";
    if (!methodNames.insert(upper).second) return "Spin names ignore case, and the name is taken";
    return "";
}

// The parameter list as the method header counts it: the signature after its first "(";
// a list beginning with "void" has no parameters, any other has one more than its commas.
int32_t MethodParameterCount(const std::string& signature) {
    size_t open = signature.find('(');
    std::string list = open == std::string::npos ? "" : signature.substr(open + 1);
    if (shell::StartsWith(list, "void")) return 0;
    int32_t count = 1;
    for (char c : list)
        if (c == ',') ++count;
    return count;
}

std::string ParameterName(int32_t k) { return "_" + shell::NumberText(k); }

std::string MethodHeader(const MethodEntry& method, int32_t parameters) {
    std::string header = "PRI " + method.name;
    if (parameters == 0) return header;
    header += "(";
    for (int32_t k = 1; k <= parameters; ++k) header += (k > 1 ? ", " : " ") + ParameterName(k);
    return header + " )";
}

void WriteMethod(const MethodEntry& method) {
    int32_t parameters = MethodParameterCount(method.signature);
    WriteSpinLine(PadColumn(MethodHeader(method, parameters), TableCommentColumn) + "' " + method.signature);
    WriteSpinLine("");
    // A function that is only declared has no code to run.
    if (shell::StartsWith(method.address, "-")) return;
    for (int32_t k = 1; k <= parameters; ++k) WriteSpinLine("  Kernel_Push( " + ParameterName(k) + " )");
    if (shell::StartsWith(method.signature, "void"))
        WriteSpinLine("  Kernel_Run( @LccCode + $" + method.address + " )");
    else
        WriteSpinLine("  return Kernel_Call( @LccCode + $" + method.address + " )");
    WriteSpinLine("");
}

}  // namespace

// The program image: reads the CODE section from the open generator file up to its empty
// line (or the end of the file) and writes it as Spin byte data. LccCode labels the first
// byte of the image, LccData the first byte after the DATA line.
void InsertLccCode() {
    ImageState image;
    std::string line;
    while (shell::ReadTextLine(Input.GeneratorFile, line)) {
        line = shell::TrimRight(line);
        if (line.empty()) break;
        if (line == "DATA")
            image.pendingLabel = LccDataLabel;
        else
            WriteImageLine(image, line);
    }
    MarkLastLineText();
}

// Each library function: its argument count and its zero-terminated name.
void InsertLibNames() {
    std::string label = LibNamesLabel;
    for (size_t i = 0; i < Tables.LibraryTable.size(); ++i) {
        const LibraryEntry& entry = Tables.LibraryTable[i];
        std::string text = TableLineStart(label, "byte") + shell::NumberText(entry.parameters) + ", \"" +
                           entry.name + "\", 0";
        WriteSpinLine(LibraryComment(text, i, entry));
        label.clear();
    }
    MarkLastLineText();
}

// Each library function: its routine's address, with the argument count in the low bits.
void InsertLibPtrTable() {
    std::string label = LibPtrTableLabel;
    for (size_t i = 0; i < Tables.LibraryTable.size(); ++i) {
        const LibraryEntry& entry = Tables.LibraryTable[i];
        std::string text = TableLineStart(label, "long") + "@" + entry.linkedTo;
        if (entry.parameters != 0) text = PadColumn(text, 40) + "|" + SignedNumberText(entry.parameters);
        CheckKernelLine(LibraryComment(text, i, entry));
        label.clear();
    }
    MarkLastLineText();
}

// One private Spin method per C function, pushing its arguments and running or calling
// the function's bytecode. Each method ends with an empty line.
// A function that can have no method is left out, with a warning on the console and a
// comment in its place, so the rest of the program still compiles; Spin code cannot call
// it, and C code calls it as before.
void InsertMethods() {
    const TemplateNames templateNames = ReadTemplateNames(Input.TemplateName + ".Spin");
    std::unordered_set<std::string> methodNames;
    for (const MethodEntry& method : Tables.MethodTable) {
        const std::string reason = WhyNoMethod(method.name, templateNames, methodNames);
        if (reason.empty()) {
            WriteMethod(method);
            continue;
        }
        shell::PrintLine("Warning : no Spin method for the C function '" + method.name + "', " + reason);
        WriteSpinLine(PadColumn("' " + method.name + ": no method, " + reason, TableCommentColumn) + "' " +
                      method.signature);
        WriteSpinLine("");
    }
    MarkLastLineBlank();
}

// The interpreter's jump to each core opcode's routine.
void InsertOpcJmpTable() {
    std::string label = OpcJmpTableLabel;
    for (const OpcodeEntry& entry : Tables.OpcodeTable) {
        if (!IsTableOpcode(entry)) continue;
        std::string text = TableLineStart(label, "jmp") + "#" + entry.name;
        CheckKernelLine(PadColumn(text, TableCommentColumn) + "' " + shell::ByteText(entry.number));
        label.clear();
    }
    MarkLastLineText();
}

// Each core opcode's byte and name, ended by opcode 0 named "?".
void InsertOpcNames() {
    std::string label = OpcNamesLabel;
    for (const OpcodeEntry& entry : Tables.OpcodeTable) {
        if (!IsTableOpcode(entry)) continue;
        WriteSpinLine(TableLineStart(label, "byte") + "$" + shell::ByteText(entry.number) + ", \"" +
                      ShownOpcodeName(entry.name) + "\", 0");
        label.clear();
    }
    WriteSpinLine(TableLineStart(label, "byte") + "$00, \"?\", 0");
    MarkLastLineText();
}

// The routine of each core opcode, in the order of the jump table.
void InsertOpcPtrTable() {
    std::string label = OpcPtrTableLabel;
    for (const OpcodeEntry& entry : Tables.OpcodeTable) {
        if (!IsTableOpcode(entry)) continue;
        std::string text = TableLineStart(label, "word") + entry.name;
        CheckKernelLine(PadColumn(text, TableCommentColumn) + "' " + shell::ByteText(entry.number));
        label.clear();
    }
    MarkLastLineText();
}

// Each global variable: type byte, big-endian address, short zero-terminated name; the
// table ends with a zero byte.
void InsertVarNames() {
    std::string label = VarNamesLabel;
    for (const VariableEntry& entry : Tables.VariableTable) {
        WriteSpinLine(TableLineStart(label, "byte") + shell::HexText(static_cast<uint32_t>(entry.type)) + ", $" +
                      shell::ByteText(entry.address >> 8) + ", $" + shell::ByteText(entry.address) + ", \"" +
                      ShortVariableName(entry.name) + "\", 0");
        label.clear();
    }
    WriteSpinLine(TableLineStart(label, "byte") + "0");
    MarkLastLineText();
}

}  // namespace generator
