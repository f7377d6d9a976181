// Reading lcc's stack code as operator trees. One pass over a file rebuilds each
// statement's forest and, on the way, finds the calls whose value nobody uses (they get a
// "pop"), the destinations pushed between a call's arguments and the call (they move in
// front of the arguments), the facts about names, data and functions the later steps
// need, and everything the conversion cannot take, which is refused with the place in the
// C source (or the lcc text) and what to change.
#include <algorithm>
#include <cctype>

#include "builder/front.h"
#include "bytecode/instructions.h"
#include "bytecode/text.h"
#include "shell/shell.h"

namespace builder {

namespace {

using bytecode::SplitWord;

// Columns: lcc operator name without its type letters, operands it takes, whether it is a
// statement (leaves no value). CALLV is a statement too, RETV takes no operand and CALLB
// takes two (the routine and the result's address); see OperatorShape. ORDER:
// bytecode/lcc.cpp's operator table converts the same operators; an operator in one needs
// a row in the other.
struct OperatorRow {
    const char* name;
    int operands;
    bool statement;
};
const OperatorRow OperatorTable[] = {
    {"ADDRG", 0, false}, {"ADDRF", 0, false}, {"ADDRL", 0, false}, {"CNST", 0, false}, {"LABEL", 0, true},
    {"INDIR", 1, false}, {"CVF", 1, false},   {"CVI", 1, false},   {"CVU", 1, false},  {"CVP", 1, false},
    {"NEG", 1, false},   {"BCOM", 1, false},  {"CALL", 1, false},  {"ARG", 1, true},   {"RET", 1, true},
    {"JUMP", 1, true},   {"ADD", 2, false},   {"SUB", 2, false},   {"MUL", 2, false},  {"DIV", 2, false},
    {"MOD", 2, false},   {"LSH", 2, false},   {"RSH", 2, false},   {"BAND", 2, false}, {"BOR", 2, false},
    {"BXOR", 2, false},  {"ASGN", 2, true},   {"EQ", 2, true},     {"NE", 2, true},    {"GT", 2, true},
    {"GE", 2, true},     {"LT", 2, true},     {"LE", 2, true},
};

const OperatorRow* FindOperator(const std::string& name) {
    for (const OperatorRow& row : OperatorTable)
        if (name == row.name) return &row;
    return nullptr;
}

// What cannot run, and what to change.
enum class Refusal { Double, Structure, CallDestination, UnusedValue, Unknown, Malformed };

// Columns: refusal, whether the place named is the C source's (else the lcc text's, for
// faults of the text itself), message after the quoted word.
struct RefusalRow {
    Refusal refusal;
    bool cSource;
    const char* text;
};
const RefusalRow RefusalTable[] = {
    {Refusal::Double, true,
     "double is not supported (lcc makes double 8 bytes for this target). Use float and f constants; "
     "note that lcc makes a double of a float's unary minus, of an unsigned-to-float conversion and of "
     "a float argument to a variadic or unprototyped function"},
    {Refusal::Structure, true,
     "structure assignment, argument or result by value is not supported. Copy the fields one by one, "
     "or pass a pointer to the structure"},
    {Refusal::CallDestination, true,
     "call result stored through a complex address is not supported. Assign the result to a local "
     "variable first"},
    {Refusal::UnusedValue, true,
     "a value that nothing uses is left on the stack; only a call's unused result can be dropped"},
    {Refusal::Unknown, false, "unknown lcc stack code; the conversion has no rule for it"},
    {Refusal::Malformed, false, "operands missing; this is not stack code as lcc writes it"},
};

const RefusalRow& FindRefusal(Refusal refusal) {
    for (const RefusalRow& row : RefusalTable)
        if (row.refusal == refusal) return row;
    return RefusalTable[0];
}

struct TreeNode {
    std::string name;     // operator name without type letters: "ADDRG"
    std::string type;     // type letters: "P4", "V", "F8"
    std::string operand;  // "x", "$3", "4"
    int32_t line = 0;
    int32_t firstLine = 0;          // first line of the node's tree
    int32_t movedDestination = -1;  // for a call: the destination moved in front of its arguments
};

// The pass over one unit.
struct TreePass {
    LccUnit& unit;
    std::vector<TreeNode> nodes;
    std::vector<int32_t> stack;      // values pushed and not yet taken, as nodes
    std::vector<int32_t> arguments;  // ARG statements since the last call in the routine
    std::string segment = "code";
    int32_t alignment = 0;  // of the next data label
    std::string dataLabel;  // the data label in force and the offset of the next datum
    int32_t dataOffset = 0;
    int32_t function = -1;  // the function being read, by its place in unit.functions
    int32_t treeStart = 0;  // first line of the statement being read
    std::unordered_set<std::string> exported;
    std::unordered_set<std::string> reported;  // refusal and place, reported once
    bool stopped = false;                      // the text cannot be read further
    explicit TreePass(LccUnit& u) : unit(u) {}
};

// lcc makes names for statics, literals and jump labels: "$3".
bool IsLccMade(const std::string& name) { return !name.empty() && name[0] == '$'; }

std::string LccLocation(const LccUnit& unit, int32_t line) {
    return unit.fileName + ":" + shell::NumberText(unit.lines[static_cast<size_t>(line)].number);
}

// A refusal of the C source is reported once per statement (once per C line when -g gave
// it), so that the many operators of one double expression give one message; a fault of
// the text once per line.
void Refuse(TreePass& pass, int32_t line, Refusal refusal, const std::string& word) {
    const RefusalRow& row = FindRefusal(refusal);
    const LccLine& source = pass.unit.lines[static_cast<size_t>(line)];
    std::string place = "#" + shell::NumberText(row.cSource ? pass.treeStart : line);
    if (row.cSource && !source.cFile.empty()) place = source.cFile + ":" + shell::NumberText(source.cLine);
    if (!pass.reported.insert(shell::NumberText(static_cast<int>(refusal)) + " " + place).second) return;
    const std::string where = row.cSource ? LineLocation(pass.unit, line) : LccLocation(pass.unit, line);
    shell::ReportError(where + ": '" + word + "': " + row.text);
}

LineEdit& EditOf(TreePass& pass, int32_t line) { return pass.unit.edits[static_cast<size_t>(line)]; }

// Values left on the stack when a statement ends belong to no statement: a call's result
// that nobody uses is dropped by a "pop" after the call; any other value is refused.
void DropUnusedValues(TreePass& pass) {
    for (int32_t id : pass.stack) {
        const TreeNode& node = pass.nodes[static_cast<size_t>(id)];
        if (node.name == "CALL")
            EditOf(pass, node.line).pop = true;
        else
            Refuse(pass, node.line, Refusal::UnusedValue, node.name + node.type);
    }
    pass.stack.clear();
}

FunctionFacts* CurrentFunction(TreePass& pass) {
    return pass.function < 0 ? nullptr : &pass.unit.functions[static_cast<size_t>(pass.function)];
}

// What taking an operand tells: how a global name is used, a parameter's type, and
// whether a destination moved in front of a call's arguments is the one its result is
// stored through.
void NoteOperand(TreePass& pass, int32_t consumer, size_t position, const std::vector<int32_t>& operands) {
    const TreeNode& taker = pass.nodes[static_cast<size_t>(consumer)];
    const TreeNode& operand = pass.nodes[static_cast<size_t>(operands[position])];
    if (operand.name == "ADDRG" && !IsLccMade(operand.operand)) {
        std::string name;
        int32_t offset = 0;
        SplitAddress(operand.operand, name, offset);
        NameUse& use = pass.unit.uses[name];
        if (taker.name == "CALL" && position == 0)
            use.called = true;
        else if (use.firstValueUse < 0)
            use.firstValueUse = operand.line;
    }
    FunctionFacts* function = CurrentFunction(pass);
    if (operand.name == "ADDRF" && position == 0 && function && (taker.name == "INDIR" || taker.name == "ASGN")) {
        std::string base;
        int32_t offset = 0;
        SplitAddress("0+" + operand.operand, base, offset);
        function->parameterTypes.emplace(offset / 4, taker.type);
    }
    if (operand.name == "CALL" && operand.movedDestination >= 0) {
        const bool storedThrough = taker.name == "ASGN" && position == 1 && operands[0] == operand.movedDestination;
        if (!storedThrough) Refuse(pass, operand.line, Refusal::CallDestination, operand.name + operand.type);
    }
}

// A call takes as its arguments every ARG statement since the last call, as the kernel
// does: the first ARG marks where they begin. lcc may write whole statements between two
// arguments (a temporary assigned, the jumps and labels of a conditional value); they
// leave nothing on the stack, so they may stay where they are. Whatever the call's own
// statement pushed before the call lies between the arguments and the call, where the
// called routine would take it for an argument: a single local address (lcc's temporary
// for the result) moves in front of the first argument, which keeps the order in which
// everything else runs; anything else is refused.
void FinishCall(TreePass& pass, int32_t call, const std::vector<int32_t>& operands) {
    std::vector<int32_t> arguments;
    arguments.swap(pass.arguments);
    TreeNode& node = pass.nodes[static_cast<size_t>(call)];
    const TreeNode& routine = pass.nodes[static_cast<size_t>(operands[0])];
    if (routine.name == "ADDRG" && !IsLccMade(routine.operand)) {
        auto inserted = pass.unit.calls.emplace(routine.operand, CallFacts{node.type, {}});
        CallFacts& facts = inserted.first->second;
        if (arguments.size() > facts.argumentTypes.size()) {
            facts.argumentTypes.clear();
            for (int32_t argument : arguments)
                facts.argumentTypes.push_back(pass.nodes[static_cast<size_t>(argument)].type);
        }
    }
    if (arguments.empty()) return;
    const int32_t firstArgumentLine = pass.nodes[static_cast<size_t>(arguments[0])].firstLine;
    pass.unit.callSites.push_back(CallSite{node.line, firstArgumentLine});
    if (pass.stack.empty()) return;
    const TreeNode& below = pass.nodes[static_cast<size_t>(pass.stack[0])];
    if (pass.stack.size() == 1 && below.name == "ADDRL" && below.firstLine == below.line) {
        EditOf(pass, below.line).moved = true;
        EditOf(pass, firstArgumentLine).movedHere.push_back(below.line);
        node.movedDestination = pass.stack[0];
    } else {
        Refuse(pass, node.line, Refusal::CallDestination, node.name + node.type);
    }
}

void NoteLabel(TreePass& pass, const TreeNode& node) {
    if (pass.segment == "code") return;
    pass.unit.dataLabels.push_back(DataLabel{node.operand, pass.alignment});
    if (!IsLccMade(node.operand)) pass.unit.definitions.push_back(Definition{node.operand, node.line, false, false});
    pass.dataLabel = node.operand;
    pass.dataOffset = 0;
    pass.alignment = 0;
}

// The number of operands and whether the operator is a statement, by name and type.
void OperatorShape(const OperatorRow& row, const std::string& type, int& operands, bool& statement) {
    operands = row.operands;
    statement = row.statement;
    const std::string name = row.name;
    if (name == "RET" && type == "V") operands = 0;
    if (name == "CALL" && type == "V") statement = true;
    if (name == "CALL" && type == "B") {
        operands = 2;
        statement = true;
    }
}

// The operator's type letters: known to the conversion, or refused with the reason.
// False when the text cannot be read on.
bool CheckType(TreePass& pass, int32_t line, const std::string& word, const std::string& type) {
    if (type == "F8") {
        Refuse(pass, line, Refusal::Double, word);
    } else if (type == "B") {
        Refuse(pass, line, Refusal::Structure, word);
    } else if (bytecode::TypeForLcc(type).empty()) {
        Refuse(pass, line, Refusal::Unknown, word);
        return false;
    }
    return true;
}

void TakeOperator(TreePass& pass, int32_t line, const std::string& word, const std::string& operand) {
    std::string name, type;
    SplitOperatorWord(word, name, type);
    const OperatorRow* row = FindOperator(name);
    if (pass.stack.empty()) pass.treeStart = line;
    if (!row) {
        Refuse(pass, line, Refusal::Unknown, pass.unit.lines[static_cast<size_t>(line)].text);
        pass.stopped = true;
        return;
    }
    if (!CheckType(pass, line, word, type)) {
        pass.stopped = true;
        return;
    }
    int operands = 0;
    bool statement = false;
    OperatorShape(*row, type, operands, statement);
    if (static_cast<int>(pass.stack.size()) < operands) {
        Refuse(pass, line, Refusal::Malformed, word);
        pass.stopped = true;
        return;
    }
    const std::vector<int32_t> taken(pass.stack.end() - operands, pass.stack.end());
    pass.stack.resize(pass.stack.size() - static_cast<size_t>(operands));
    TreeNode node{name, type, operand, line, line, -1};
    if (!taken.empty()) node.firstLine = pass.nodes[static_cast<size_t>(taken[0])].firstLine;
    const int32_t id = static_cast<int32_t>(pass.nodes.size());
    pass.nodes.push_back(node);
    for (size_t k = 0; k < taken.size(); ++k) NoteOperand(pass, id, k, taken);
    if (name == "CALL") FinishCall(pass, id, taken);
    if (name == "LABEL") NoteLabel(pass, node);
    FunctionFacts* function = CurrentFunction(pass);
    if (name == "RET" && type != "V" && function && function->returnType.empty()) function->returnType = type;
    if (!statement) {
        pass.stack.push_back(id);
        return;
    }
    if (name == "ARG") pass.arguments.push_back(id);
    DropUnusedValues(pass);
}

// ---------------------------------------------------------------------------------
// Directives.

void Align(TreePass& pass, int32_t, const std::string& rest) { pass.alignment = shell::RoundedValue(rest); }

// "code", "data", "bss" and "lit" stand alone on their line.
void Segment(TreePass& pass, int32_t line, const std::string&) {
    pass.segment = pass.unit.lines[static_cast<size_t>(line)].text;
}

void Export(TreePass& pass, int32_t, const std::string& rest) { pass.exported.insert(rest); }

void ImportName(TreePass& pass, int32_t line, const std::string& rest) {
    pass.unit.imports.push_back(Import{rest, line});
}

// "byte size value" and "skip n" advance the offset of the next datum by their bytes. An
// offset is an address within the image, taken modulo 2^32 like every operand: a damaged
// file's wild sizes wrap instead of overflowing.
void AdvanceDataOffset(TreePass& pass, int32_t bytes) {
    pass.dataOffset = static_cast<int32_t>(static_cast<uint32_t>(pass.dataOffset) + static_cast<uint32_t>(bytes));
}

void Datum(TreePass& pass, int32_t, const std::string& rest) {
    std::string size, value;
    SplitWord(rest, size, value);
    AdvanceDataOffset(pass, shell::RoundedValue(size));
}

void Space(TreePass& pass, int32_t, const std::string& rest) { AdvanceDataOffset(pass, shell::RoundedValue(rest)); }

// "address x": a pointer-sized datum holding x's address.
void Address(TreePass& pass, int32_t line, const std::string& rest) {
    if (pass.dataLabel.empty()) Refuse(pass, line, Refusal::Malformed, "address");
    PointerItem item;
    item.label = pass.dataLabel;
    item.offset = pass.dataOffset;
    SplitAddress(rest, item.target, item.targetOffset);
    item.line = line;
    pass.unit.pointers.push_back(item);
    if (!IsLccMade(item.target)) {
        NameUse& use = pass.unit.uses[item.target];
        if (use.firstValueUse < 0) use.firstValueUse = line;
    }
    AdvanceDataOffset(pass, 4);
}

void Procedure(TreePass& pass, int32_t line, const std::string& rest) {
    std::string name, sizes;
    SplitWord(rest, name, sizes);
    pass.unit.definitions.push_back(Definition{name, line, true, false});
    FunctionFacts function;
    function.name = name;
    function.line = line;
    pass.unit.functions.push_back(function);
    pass.function = static_cast<int32_t>(pass.unit.functions.size()) - 1;
    pass.arguments.clear();
}

void ProcedureEnd(TreePass& pass, int32_t, const std::string&) {
    pass.function = -1;
    pass.arguments.clear();
}

// A "pop" in the text drops the value on top itself.
void Pop(TreePass& pass, int32_t, const std::string&) {
    if (!pass.stack.empty()) pass.stack.pop_back();
}

void Nothing(TreePass&, int32_t, const std::string&) {}

// Columns: directive word, action. Every directive but "pop" ends the statement before it.
struct DirectiveRow {
    const char* word;
    void (*action)(TreePass& pass, int32_t line, const std::string& rest);
};
const DirectiveRow DirectiveTable[] = {
    {"align", Align}, {"code", Segment},    {"data", Segment},      {"bss", Segment},
    {"lit", Segment}, {"export", Export},   {"import", ImportName}, {"byte", Datum},
    {"skip", Space},  {"address", Address}, {"proc", Procedure},    {"endproc", ProcedureEnd},
    {"pop", Pop},     {"file", Nothing},    {"line", Nothing},      {"comment", Nothing},
};

void TakeDirective(TreePass& pass, int32_t line, const std::string& word, const std::string& rest) {
    if (word != "pop") DropUnusedValues(pass);
    for (const DirectiveRow& row : DirectiveTable) {
        if (word == row.word) {
            row.action(pass, line, rest);
            return;
        }
    }
    Refuse(pass, line, Refusal::Unknown, pass.unit.lines[static_cast<size_t>(line)].text);
}

void RunTreePass(LccUnit& unit) {
    TreePass pass(unit);
    for (int32_t line = 0; line < static_cast<int32_t>(unit.lines.size()) && !pass.stopped; ++line) {
        const std::string& text = unit.lines[static_cast<size_t>(line)].text;
        std::string word, rest;
        if (text[0] == ';') {
            TakeDirective(pass, line, "comment", text.substr(1));
            continue;
        }
        SplitWord(text, word, rest);
        // Operator names are upper case, directives lower case.
        if (static_cast<unsigned char>(word[0]) < 'a')
            TakeOperator(pass, line, word, rest);
        else
            TakeDirective(pass, line, word, rest);
    }
    if (!pass.stopped) DropUnusedValues(pass);
    for (Definition& definition : unit.definitions) definition.exported = pass.exported.count(definition.name) > 0;
    for (FunctionFacts& function : unit.functions) function.exported = pass.exported.count(function.name) > 0;
}

// The text of a `file` directive without its quotes.
std::string Unquoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

void SplitOperatorWord(const std::string& word, std::string& name, std::string& type) {
    size_t letters = 0;
    if (word.size() >= 3 && std::isdigit(static_cast<unsigned char>(word.back())))
        letters = 2;
    else if (word.size() >= 2 && (word.back() == 'V' || word.back() == 'B'))
        letters = 1;
    name = word.substr(0, word.size() - letters);
    type = word.substr(word.size() - letters);
}

void SplitAddress(const std::string& operand, std::string& name, int32_t& offset) {
    const size_t sign = operand.find_first_of("+-", 1);
    name = operand.substr(0, sign);
    offset = 0;
    size_t at = sign;
    while (at != std::string::npos && at < operand.size()) {
        const size_t next = operand.find_first_of("+-", at + 1);
        offset += shell::RoundedValue(operand.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
}

std::string LineLocation(const LccUnit& unit, int32_t line) {
    const LccLine& source = unit.lines[static_cast<size_t>(line)];
    if (source.cFile.empty()) return LccLocation(unit, line);
    return source.cFile + ":" + shell::NumberText(source.cLine);
}

LccUnit LccUnitFromText(const std::string& fileName, const std::vector<std::string>& text) {
    LccUnit unit;
    unit.fileName = fileName;
    std::string cFile;
    int32_t cLine = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        const std::string line = shell::Trim(text[k]);
        if (line.empty()) continue;
        std::string word, rest;
        SplitWord(line, word, rest);
        if (word == "file") cFile = Unquoted(rest);
        if (word == "line") cLine = shell::RoundedValue(rest);
        unit.lines.push_back(LccLine{line, static_cast<int32_t>(k + 1), cFile, cLine});
    }
    unit.edits.resize(unit.lines.size());
    RunTreePass(unit);
    return unit;
}

LccUnit ReadLccUnit(const std::string& fileName) {
    shell::TextInput input;
    if (!shell::OpenTextInput(input, fileName)) {
        shell::ReportError("Cannot find '" + fileName + "'");
        LccUnit unit;
        unit.fileName = fileName;
        return unit;
    }
    std::vector<std::string> text;
    std::string line;
    while (shell::ReadTextLine(input, line)) text.push_back(line);
    shell::CloseTextInput(input);
    return LccUnitFromText(fileName, text);
}

}  // namespace builder
