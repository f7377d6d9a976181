// The kernel template expander: streams a kernel template into the program's Spin file,
// dropping its preamble, collapsing blank lines, keeping or dropping lines by nested
// conditions, replacing INSERT blocks by generated text and sending DAT lines through
// the kernel assembly checker. Template mistakes become counted "Kernel Mistake" errors.
#include "generator/kernel.h"

#include "generator/checker.h"
#include "generator/inserts.h"
#include "generator/spin_output.h"
#include "generator/tables.h"
#include "generator/vocabulary.h"

namespace generator {

using namespace shell;

ExpansionState Expansion;

void ResetExpansion() { Expansion = ExpansionState(); }

namespace {

// Output state of the current condition level.
OutputState CurrentState() { return Expansion.levels[Expansion.Depth]; }

// ---------------------------------------------------------------------------------
// Line classes.

enum class LineClass { Empty, BlockComment, Directive, Comment, SectionHeader, Ordinary };

// A header is recognised in column 1 by its first three characters, in upper case, followed
// by a space or the end of the line, so a bare "DAT" counts while "DATA", "dat" and an
// indented "DAT" do not.
SpinSection HeaderSection(const std::string& line) {
    const std::string word = (line + " ").substr(0, 4);
    if (word.size() < 4 || word[3] != ' ') return SpinSection::None;
    return SectionOfSpinWord(word.substr(0, 3));
}

bool IsDatHeader(const std::string& line) { return HeaderSection(line) == SpinSection::Dat; }

bool IsSpinHeader(const std::string& line) {
    const SpinSection section = HeaderSection(line);
    return section != SpinSection::None && section != SpinSection::Dat;
}

// The line has its trailing spaces removed already.
LineClass ClassOf(const std::string& line) {
    std::string text = TrimLeft(line);
    if (text.empty()) return LineClass::Empty;
    if (text[0] == '{') return LineClass::BlockComment;
    std::string asRead;
    if (text[0] == '\'') return IsDirectiveLine(text, asRead) ? LineClass::Directive : LineClass::Comment;
    if (IsDatHeader(line) || IsSpinHeader(line)) return LineClass::SectionHeader;
    return LineClass::Ordinary;
}

// ---------------------------------------------------------------------------------
// The condition stack.

void PushState(OutputState state) {
    // Deeper nesting than the stack holds is a template mistake; the level stays put so
    // nothing is written past the stack.
    if (Expansion.Depth >= MaxDepth) {
        KernelMistake("Nesting error", "");
        return;
    }
    Expansion.Depth += 1;
    Expansion.levels[Expansion.Depth] = state;
}

// The new level keeps what the enclosing level does: Off stays Off, Spin and Dat stay.
void PushInherited() { PushState(Expansion.levels[Expansion.Depth]); }

void PushOff() { PushState(OutputState::Off); }

void PushIf(bool condition) {
    if (condition)
        PushInherited();
    else
        PushOff();
}

void Pop() {
    if (Expansion.Depth == 0) {
        KernelMistake("Nesting error", "");
        return;
    }
    Expansion.Depth -= 1;
}

// ---------------------------------------------------------------------------------
// Conditions on the generator tables.

bool OpcodeInUse(int64_t low, int64_t high) {
    if (low < 0) low = 0;
    if (high > 255) high = 255;
    for (int64_t number = low; number <= high; ++number)
        if (Tables.OpcodeUsed[number]) return true;
    return false;
}

// "$00..$7F" a range, "$8x" a row of sixteen, "$C4" a single opcode.
bool OpcodeRangeInUse(const std::string& word) {
    if (shell::FromColumn(word, 4, 2) == "..") {
        std::string last = word.size() >= 2 ? word.substr(word.size() - 2) : word;
        return OpcodeInUse(HexValue(shell::FromColumn(word, 2, 2)), HexValue(last));
    }
    std::string third = shell::FromColumn(word, 3, 1);
    if (third == "X" || third == "x") {
        int64_t row = HexValue(shell::FromColumn(word, 2, 1)) * 16;
        return OpcodeInUse(row, row + 15);
    }
    int64_t number = HexValue(shell::FromColumn(word, 2, 2));
    return OpcodeInUse(number, number);
}

enum class KernelTest { Never, Always, Libraries, Variables, Opcodes };

struct KernelWordRow {
    const char* word;  // after "KERNEL."
    KernelTest test;
    int low, high;  // opcode numbers, for Opcodes
};

// The opcode rows $8x to $Bx hold the opcode groups of the same names.
const KernelWordRow KernelWords[] = {
    // word    test                     low   high
    {"SPIN", KernelTest::Never, 0, 0},
    {"LIBS", KernelTest::Libraries, 0, 0},
    {"VARS", KernelTest::Variables, 0, 0},
    {"KPX", KernelTest::Always, 0, 0},
    {"KXX", KernelTest::Opcodes, 0x80, 0x8F},
    {"MZX", KernelTest::Opcodes, 0x90, 0x9F},
    {"AZX", KernelTest::Opcodes, 0xA0, 0xAF},
    {"LZX", KernelTest::Opcodes, 0xB0, 0xBF},
};

bool KernelWordTrue(const std::string& word) {
    if (StartsWith(word, "$")) return OpcodeRangeInUse(word);
    for (const KernelWordRow& row : KernelWords) {
        if (word != row.word) continue;
        switch (row.test) {
            case KernelTest::Never: return false;
            case KernelTest::Always: return true;
            case KernelTest::Libraries: return !Tables.LibraryTable.empty();
            case KernelTest::Variables: return !Tables.VariableTable.empty();
            case KernelTest::Opcodes: return OpcodeInUse(row.low, row.high);
        }
    }
    // An unknown word keeps the lines it guards, so the mistake shows in the output.
    KernelMistake("Unknown conditional KERNEL." + word, "");
    return true;
}

// ---------------------------------------------------------------------------------
// The directives.

void DoIf(const std::string& argument) { PushIf(EvaluateCondition(argument)); }

void DoIfNot(const std::string& argument) { PushIf(!EvaluateCondition(argument)); }

void DoElse(const std::string&) {
    bool wasOff = CurrentState() == OutputState::Off;
    Pop();
    PushIf(wasOff);
}

void DoEnd(const std::string&) { Pop(); }

void DoSelect(const std::string&) { PushInherited(); }

// Each CASE replaces the SELECT's level by its own test, so several cases can be taken.
void DoCase(const std::string& argument) {
    Pop();
    PushIf(EvaluateCondition(argument));
}

// OR widens a CASE that was not taken; a taken one needs no widening.
void DoOr(const std::string& argument) {
    if (CurrentState() != OutputState::Off) return;
    if (!EvaluateCondition(argument)) return;
    Pop();
    PushInherited();
}

void DoSet(const std::string& argument) {
    if (CurrentState() != OutputState::Off) AddOption("/" + argument);
}

// The lines up to FINISH are the template's placeholder for the insert; they are never
// examined. The insert is looked up only when it is produced.
void DoInsert(const std::string& argument) {
    std::string line;
    bool finished = false;
    while (ReadTextLine(Expansion.TemplateFile, line)) {
        if (line.find("<<FINISH ") != std::string::npos) {
            finished = true;
            break;
        }
    }
    if (!finished) {
        Expansion.TemplateEnded = true;
        KernelMistake("Missing <<FINISH for <<INSERT " + argument, "");
    }
    if (CurrentState() == OutputState::Off) return;
    if (!ProduceInsert(argument)) KernelMistake("Unknown INSERT " + argument, "");
}

void DoNothing(const std::string&) {}

struct DirectiveRow {
    const char* keyword;
    void (*execute)(const std::string& argument);
};

const DirectiveRow Directives[] = {
    // keyword   execute
    {"IF", DoIf},
    {"IFNOT", DoIfNot},
    {"ELSE", DoElse},
    {"END", DoEnd},
    {"SELECT", DoSelect},
    {"CASE", DoCase},
    {"OR", DoOr},
    {"SET", DoSet},
    {"INSERT", DoInsert},
    {"FINISH", DoNothing},  // normally consumed by its INSERT
    {"DEFINE", DoNothing},
    {"LIB", DoNothing},     // library definitions, read by the library store
    {"LIST", DoNothing},
};

// A directive line: "'", spaces, "<<", the directive text, ">>". Everything after ">>" is
// ignored. A text without any ">" is run whole after the report.
void ParseDirective(const std::string& line) {
    std::string asRead;
    IsDirectiveLine(line, asRead);  // true: the line was classed a directive
    size_t close = asRead.find('>');
    if (close == std::string::npos || close + 1 >= asRead.size() || asRead[close + 1] != '>')
        KernelMistake("Missing >> in <<" + asRead, "");
    ExecuteDirective(close == std::string::npos ? asRead : asRead.substr(0, close));
}

// ---------------------------------------------------------------------------------
// Copying lines.

void WriteBlankLine() {
    if (CurrentState() != OutputState::Off) WriteBlankLineOnce();
}

// A block comment runs to the next line that starts with "}", even when its first line
// closes its own brace; nothing inside is examined, and inner lines are copied as read.
void CopyBlockComment(const std::string& openingLine) {
    bool keep = CurrentState() != OutputState::Off;
    if (keep) WriteSpinLine(openingLine);
    std::string line;
    while (ReadTextLine(Expansion.TemplateFile, line)) {
        if (keep) WriteSpinLine(line);
        if (StartsWith(TrimLeft(line), "}")) return;
    }
    Expansion.TemplateEnded = true;
    KernelMistake("Missing } for block comment", openingLine);
}

void CopyComment(const std::string& line) {
    if (CurrentState() != OutputState::Off) WriteSpinLine(line);
}

// The section state belongs to the level at which its header is read.
void CopyCodeLine(const std::string& line, LineClass lineClass) {
    OutputState& state = Expansion.levels[Expansion.Depth];
    if (state == OutputState::Spin) {
        WriteSpinLine(line);
        if (IsDatHeader(line)) state = OutputState::Dat;
    } else if (state == OutputState::Dat) {
        if (lineClass != LineClass::SectionHeader) {
            CheckKernelLine(line);
        } else {
            if (IsSpinHeader(line)) state = OutputState::Spin;
            WriteSpinLine(line);
        }
    }
}

void ExpandLine(const std::string& line) {
    LineClass lineClass = ClassOf(line);
    switch (lineClass) {
        case LineClass::Empty: WriteBlankLine(); break;
        case LineClass::BlockComment: CopyBlockComment(line); break;
        case LineClass::Directive: ParseDirective(line); break;
        case LineClass::Comment: CopyComment(line); break;
        case LineClass::SectionHeader:
        case LineClass::Ordinary: CopyCodeLine(line, lineClass); break;
    }
}

// ---------------------------------------------------------------------------------
// The files of one expansion.

// Nothing up to and including the marker line is copied.
void SkipPreamble() {
    std::string line;
    while (ReadTextLine(Expansion.TemplateFile, line))
        if (line.find(KernelMarker) != std::string::npos) return;
    CloseTextInput(Expansion.TemplateFile);
    InternalError("Not a kernel");
}

// The template is read whole and its preamble found before any output is created, so a
// template that cannot be read, or is none, leaves the outputs of an earlier run as they
// were. False when it could not be read (the error is counted).
bool OpenExpansionFiles(const std::string& templateName) {
    if (!OpenTextInput(Expansion.TemplateFile, templateName + ".Spin")) {
        if (Expansion.TemplateFile.failed) return false;
        InternalError("Cannot find kernel file '" + templateName + "'");
    }
    SkipPreamble();
    OpenSpinOutput(Current.InputPathBase);
    return true;
}

void CloseExpansionFiles() {
    CloseTextInput(Expansion.TemplateFile);
    CloseSpinOutput();
}

}  // namespace

// ---------------------------------------------------------------------------------

bool EvaluateCondition(const std::string& argument) {
    size_t space = argument.find(' ');
    std::string text = space == std::string::npos ? argument : argument.substr(space + 1);
    text = UpperCase(TrimLeft(text));
    if (!StartsWith(text, "KERNEL")) return OptionPresent("/" + text);
    return KernelWordTrue(text.size() > 7 ? text.substr(7) : "");
}

void ExecuteDirective(const std::string& text) {
    size_t space = text.find(' ');
    std::string keyword = text.substr(0, space);
    std::string argument = space == std::string::npos ? "" : text.substr(space + 1);
    for (const DirectiveRow& row : Directives) {
        if (keyword == row.keyword) {
            row.execute(argument);
            return;
        }
    }
    KernelMistake("Unknown " + keyword + " " + argument, "");
}

void ExpandKernel(const std::string& templateName) {
    ResetSpinOutput();
    ResetExpansion();
    if (!OpenExpansionFiles(templateName)) return;
    std::string line;
    while (!Expansion.TemplateEnded && ReadTextLine(Expansion.TemplateFile, line))
        ExpandLine(TrimRight(line));
    // Levels still open at the end are simply discarded. The Spin file always ends with
    // one empty line.
    WriteBlankLineOnce();
    CloseExpansionFiles();
}

}  // namespace generator
