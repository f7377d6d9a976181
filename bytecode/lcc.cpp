// Conversion of lcc's stack code ("From Lcc"): a line-by-line translation in which each
// lcc operator becomes one instruction (a comparison two), and directives become labels,
// procedure entry and exit, data items or data records. Also the instruction and data
// record makers that the conversion appends with.
#include <cstdlib>

#include "bytecode/instructions.h"
#include "bytecode/internal.h"
#include "bytecode/store.h"
#include "bytecode/text.h"
#include "shell/shell.h"

namespace bytecode {

namespace {

const int TraceStep = 14;  // items of the trace line start every 14 columns

// ---------------------------------------------------------------------------------
// Operators.

enum class OperatorForm {
    Address,     // "NUM" & T, the prefix & operand
    Constant,    // "NUM" & T, "#" & operand; negative pointer constants name registers
    Typed,       // mnemonic & T, operand unchanged
    Call,        // "JSI" for no value, else "JFI" & T
    Untyped,     // mnemonic alone, operand unchanged
    Comparison,  // a push of the jump target, then mnemonic & T
    Conversion,  // source letter & "2" & target letter & T
};

// Columns: lcc operator name (type letters removed), form, mnemonic, text (the address
// prefix, or the conversion's source letter). ORDER: builder/front_trees.cpp's operator
// table lists the same operators with their operand counts; an operator in one needs a
// row in the other.
struct OperatorRow {
    const char* lcc;
    OperatorForm form;
    const char* mnemonic;
    const char* text;
};
const OperatorRow OperatorTable[] = {
    {"ADDRG", OperatorForm::Address, PushMnemonic, MemoryPrefix},
    {"ADDRL", OperatorForm::Address, PushMnemonic, LocalsPrefix},
    {"ADDRF", OperatorForm::Address, PushMnemonic, ArgumentsPrefix},
    {"CNST", OperatorForm::Constant, PushMnemonic, ""},
    {"INDIR", OperatorForm::Typed, "GTI", ""},
    {"ASGN", OperatorForm::Typed, "PTI", ""},
    {"ARG", OperatorForm::Typed, "ARG", ""},
    {"CALL", OperatorForm::Call, ValueCallMnemonic, ""},
    {"JUMP", OperatorForm::Untyped, JumpOpcode, ""},
    {"LABEL", OperatorForm::Untyped, LabelOpcode, ""},
    {"EQ", OperatorForm::Comparison, "JEQ", ""},
    {"NE", OperatorForm::Comparison, "JNE", ""},
    {"GT", OperatorForm::Comparison, "JGT", ""},
    {"GE", OperatorForm::Comparison, "JGE", ""},
    {"LT", OperatorForm::Comparison, "JLT", ""},
    {"LE", OperatorForm::Comparison, "JLE", ""},
    {"RET", OperatorForm::Typed, "RET", ""},
    {"CVF", OperatorForm::Conversion, "", "F"},
    {"CVI", OperatorForm::Conversion, "", "S"},  // lcc's I is signed here
    {"CVU", OperatorForm::Conversion, "", "I"},  // and its U unsigned
    {"CVP", OperatorForm::Conversion, "", "P"},
    {"NEG", OperatorForm::Typed, "NEG", ""},
    {"ADD", OperatorForm::Typed, "ADD", ""},
    {"SUB", OperatorForm::Typed, "SUB", ""},
    {"DIV", OperatorForm::Typed, "DIV", ""},
    {"MOD", OperatorForm::Typed, "MOD", ""},
    {"MUL", OperatorForm::Typed, "MPY", ""},
    {"LSH", OperatorForm::Typed, "SHL", ""},
    {"RSH", OperatorForm::Typed, "SHR", ""},
    {"BCOM", OperatorForm::Typed, "NOT", ""},
    {"BAND", OperatorForm::Typed, "AND", ""},
    {"BOR", OperatorForm::Typed, "IOR", ""},
    {"BXOR", OperatorForm::Typed, "XOR", ""},
};

const OperatorRow* FindOperator(const std::string& word) {
    for (const OperatorRow& row : OperatorTable)
        if (word == row.lcc) return &row;
    return nullptr;
}

// Takes lcc's type letters off the end of the word and gives the type suffix: "CNSTI4"
// gives "CNST" and ".S32", "CALLV" gives "CALL" and ".V00". Other endings (B for
// structures, F8) give no suffix and leave the word whole.
std::string TakeTypeSuffix(std::string& word) {
    if (word.size() >= 2) {
        std::string suffix = TypeForLcc(word.substr(word.size() - 2));
        if (!suffix.empty()) {
            word.erase(word.size() - 2);
            return suffix;
        }
    }
    if (!word.empty() && word.back() == 'V') {
        word.pop_back();
        return TypeForLcc("V");
    }
    return "";
}

// The register a negative pointer constant names: the value must be exactly -n for a
// register n; anything else (-500.4, -1) names none and gives "".
std::string RegisterNamed(double value) {
    if (value < -514 || value != static_cast<double>(static_cast<int32_t>(value))) return "";
    return SpecialRegisterName(-static_cast<int32_t>(value));
}

// A pointer constant -n names the chip register n instead of a memory address. The sign
// is that of the value as written, before any rounding: -0.4 is negative.
void AppendConstant(const std::string& type, const std::string& operand) {
    const bool pointer = type == ".P16" || type == ".P32";
    const double value = shell::Value(operand);
    if (!pointer || value >= 0) {
        AppendInstruction(PushMnemonic + type, LiteralPrefix + operand);
        return;
    }
    const std::string name = RegisterNamed(value);
    if (name.empty()) {
        shell::ReportError("Invalid direct memory access");
        AppendInstruction(RegisterMnemonic + type, LiteralPrefix + operand);
    } else {
        AppendInstruction(RegisterMnemonic + type, LiteralPrefix + name);
    }
}

void ConvertOperator(std::string word, std::string operand) {
    if (!operand.empty() && operand[0] == '$') operand = Bytecode.labelPrefix + operand.substr(1);
    const std::string type = TakeTypeSuffix(word);
    const OperatorRow* row = FindOperator(word);
    if (!row) {
        shell::ReportError("Unknown LCC bytecode '" + shell::Trim(word + " " + type) + "'");
        AppendInstruction(word + type, operand);
        return;
    }
    const std::string mnemonic = row->mnemonic;
    switch (row->form) {
        case OperatorForm::Address:
            AppendInstruction(mnemonic + type, row->text + operand);
            break;
        case OperatorForm::Constant:
            AppendConstant(type, operand);
            break;
        case OperatorForm::Typed:
            AppendInstruction(mnemonic + type, operand);
            break;
        case OperatorForm::Call:
            AppendInstruction(type == ".V00" ? CallOpcode : mnemonic + type, operand);
            break;
        case OperatorForm::Untyped:
            AppendInstruction(mnemonic, operand);
            break;
        case OperatorForm::Comparison:
            // The jump address is pushed last, just before the jump.
            AppendInstruction("NUM.P32", MemoryPrefix + operand);
            AppendInstruction(mnemonic + type, "");
            break;
        case OperatorForm::Conversion:
            // lcc's operand, the source size, is dropped.
            AppendInstruction(row->text + std::string("2") + type.substr(type.empty() ? 0 : 1, 1) + type, "");
            break;
    }
}

// ---------------------------------------------------------------------------------
// Directives.

// The unit of data items for a size; lcc's sizes for this target are 1, 2 and 4, and any
// other (or none yet) is taken in bytes.
int32_t DataUnit(int32_t size) { return size == 2 || size == 4 ? size : 1; }

void SetAlignment(const std::string& rest) { InternalStore().unitSize = shell::RoundedValue(rest); }

void Ignore(const std::string&) {}

void EnterLiterals(const std::string&) { InternalStore().literalMode = true; }

// "byte size value": one data item; text bytes (in lcc's lit segment) become CHAR.
void AppendByteItem(const std::string& rest) {
    std::string size, value;
    SplitWord(rest, size, value);
    InternalStore().unitSize = shell::RoundedValue(size);
    const int32_t unit = DataUnit(Bytecode.unitSize);
    if (unit == 1)
        AppendInstruction(Bytecode.literalMode ? CharItem : ByteItem, value);
    else
        AppendInstruction(IntegerItem(unit), value);
}

// "skip n": n bytes of zeros, in the current unit. A count that the unit does not divide
// is reserved in bytes, so that no byte of the space is lost.
void AppendSkip(const std::string& rest) {
    const int32_t bytes = shell::RoundedValue(rest);
    int32_t unit = DataUnit(Bytecode.unitSize);
    if (bytes == unit) {
        AppendInstruction(IntegerItem(unit), "0");
        return;
    }
    if (bytes % unit != 0) unit = 1;
    AppendInstruction(SkipItem, std::string(IntegerItem(unit)) + "[" + shell::NumberText(bytes / unit) + "]");
}

// "proc name frame arguments": the label, the frame size when there is one, the entry.
void AppendProcedure(const std::string& rest) {
    std::string name, sizes, frame, arguments;
    SplitWord(rest, name, sizes);
    SplitWord(sizes, frame, arguments);
    AppendInstruction(LabelOpcode, name);
    if (!frame.empty() && frame != "0") AppendInstruction("NUM.I32", LiteralPrefix + frame);
    AppendInstruction(EntryOpcode, "");
}

void AppendProcedureExit(const std::string&) { AppendInstruction(ExitOpcode, ""); }

// A call whose value is dropped calls without a value.
void DropValue(const std::string&) {
    const int32_t last = Bytecode.codeCount;
    if (last >= 1 && shell::StartsWith(Slot(last).opcode, std::string(ValueCallMnemonic) + "."))
        SetSlotField(last, SlotField::Opcode, CallOpcode);
}

void AppendImport(const std::string& rest) {
    AppendInstruction(LabelOpcode, rest);
    AppendInstruction(ImportOpcode, "");
}

// Columns: directive word, action (nullptr: kept as a data record).
struct DirectiveRow {
    const char* word;
    void (*action)(const std::string& rest);
};
const DirectiveRow DirectiveTable[] = {
    {"align", SetAlignment},   {"bss", Ignore},          {"code", Ignore},
    {"data", Ignore},          {"export", Ignore},       {"line", Ignore},
    {"lit", EnterLiterals},    {"byte", AppendByteItem}, {"skip", AppendSkip},
    {"file", nullptr},         {"comment", nullptr},     {"proc", AppendProcedure},
    {"endproc", AppendProcedureExit}, {"pop", DropValue}, {"import", AppendImport},
};

void ConvertDirective(const std::string& word, const std::string& rest) {
    for (const DirectiveRow& row : DirectiveTable) {
        if (word != row.word) continue;
        if (row.action)
            row.action(rest);
        else
            AppendData(word, rest);
        return;
    }
    AppendData(word, rest);
    shell::ReportError("Unknown LCC bytecode '" + shell::Trim(word + " " + rest) + "'");
}

void ConvertLine(const std::string& line) {
    if (line[0] == ';') {
        AppendData("comment", line.substr(1));
        return;
    }
    std::string word, rest;
    SplitWord(line, word, rest);
    // Operator names are upper case, directives lower case.
    if (static_cast<unsigned char>(word[0]) < 'a')
        ConvertOperator(word, rest);
    else
        ConvertDirective(word, rest);
}

// "      Code", the slot count, the lcc line, the opcode and the operand, every 14 columns.
void TraceInstruction(const std::string& opcode, const std::string& operand) {
    std::string trace = shell::NextTab("      Code", TraceStep) + shell::NumberText(Bytecode.codeCount);
    trace = shell::NextTab(trace, TraceStep) + shell::ZeroPad(Bytecode.lccLine, 6);
    trace = shell::NextTab(trace, TraceStep) + opcode;
    trace = shell::NextTab(trace, TraceStep) + operand;
    shell::WriteTextLine(shell::Console.LogFile, trace);
}

}  // namespace

void LoadLccFile(const std::string& file, const std::string& extension) {
    StartLoad();
    const std::string base = RemoveExtension(file);
    shell::LogMessage("   Loading bytecode for " + file + " from " + base + extension);
    shell::TextInput input;
    if (!shell::OpenTextInput(input, base + extension)) {
        if (input.failed) {
            InternalStore().loadFailed = true;  // counted by the reader
            return;
        }
        shell::InternalError("Cannot find '" + base + extension + "'");
    }
    // Every converted file starts by jumping to main.
    AppendInstruction("NUM.P32", std::string(MemoryPrefix) + "main");
    AppendInstruction(JumpOpcode, "");
    std::string line;
    while (shell::ReadTextLine(input, line)) {
        line = shell::Trim(line);
        if (line.empty()) continue;
        InternalStore().lccLine += 1;
        ConvertLine(line);
    }
    shell::CloseTextInput(input);
}

void AppendInstruction(const std::string& opcode, const std::string& operand) {
    AppendSlot();
    if (shell::IsOpen(shell::Console.LogFile)) TraceInstruction(opcode, operand);
    Instruction slot = Slot(Bytecode.codeCount);  // its listing values stay as they were
    slot.line = Bytecode.lccLine;
    slot.opcode = opcode;
    SplitOperand(operand, slot.prefix, slot.operand);
    // Printable text bytes are shown as the character they stand for. The range is tested
    // on the value as written, so 126.4 lies outside it.
    if (opcode == CharItem && !shell::StartsWith(slot.operand, "'")) {
        const double value = shell::Value(slot.operand);
        if (value >= 32 && value <= 126)
            slot.operand = std::string("'") + static_cast<char>(shell::RoundedValue(slot.operand)) + "'";
    }
    SetSlot(Bytecode.codeCount, slot);
}

void AppendData(const std::string& kind, const std::string& text) {
    AppendDataSlot();
    DataRecord& record = InternalStore().data[static_cast<size_t>(Bytecode.dataCount)];
    record.line = Bytecode.lccLine;
    record.kind = kind;
    record.text = text;
}

}  // namespace bytecode
