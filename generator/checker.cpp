// The kernel assembly checker. Every DAT line of the kernel template (and every line of
// the assembly-like table inserts) is copied to the Spin file, split into its fields,
// traced to the ".$pi" file and checked for the mistakes that assemble without complaint
// but break the interpreter at run time: jumps through registers, "@" where a cog address
// is needed, constant registers overwritten or used as immediates, literals without "#".
#include "generator/checker.h"

#include <initializer_list>

#include "generator/spin_output.h"
#include "generator/vocabulary.h"
#include "shell/shell.h"

namespace generator {

CheckerState Checker;

void ResetChecker() { Checker = CheckerState(); }

namespace {

// The fields of one assembly line; each may be empty.
struct AssemblyLine {
    std::string label;
    std::string condition;  // upper case
    std::string mnemonic;   // as written
    std::string operands;   // written without spaces: "dest,src"
    std::string effects;    // "WC WZ NR"
    std::string comment;    // from the first "'" on
};

// Splits text at its first space: the part before it, and the part after it (empty
// when there is no space).
void SplitAtSpace(const std::string& text, std::string& before, std::string& after) {
    size_t space = text.find(' ');
    if (space == std::string::npos) {
        before = text;
        after.clear();
    } else {
        before = text.substr(0, space);
        after = text.substr(space + 1);
    }
}

// Takes the comment, the label, the condition and the instruction fields off the line.
// A label is traced at once and, unless it is local (":name"), becomes LastGlobalLabel.
AssemblyLine SplitAssemblyLine(const std::string& line) {
    AssemblyLine fields;
    std::string rest = line;
    size_t quote = rest.find('\'');
    if (quote != std::string::npos) {
        fields.comment = rest.substr(quote);
        rest = shell::TrimRight(rest.substr(0, quote));
    }
    if (!rest.empty() && rest[0] != ' ') {
        SplitAtSpace(rest, fields.label, rest);
        WriteTraceLine(shell::PadColumn("00000", 8) + fields.label);
        if (!shell::StartsWith(fields.label, ":")) Checker.LastGlobalLabel = fields.label;
    }
    rest = shell::TrimLeft(rest);
    if (shell::UpperCase(rest.substr(0, 3)) == "IF_") {
        SplitAtSpace(rest, fields.condition, rest);
        fields.condition = shell::UpperCase(fields.condition);
        rest = shell::TrimLeft(rest);
    }
    SplitAtSpace(rest, fields.mnemonic, rest);
    SplitAtSpace(shell::TrimLeft(rest), fields.operands, rest);
    fields.effects = shell::TrimLeft(rest);
    return fields;
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

bool StartsWithAny(const std::string& text, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        if (shell::StartsWith(text, prefix)) return true;
    return false;
}

// JMP and CALL need an immediate cog address: "#label", or "*register" for a jump that
// is meant to go through a register. LMM code is entered by JMP only.
void CheckJump(AssemblyLine& fields, const std::string& mnemonic, const std::string& detail) {
    const std::string& after = Checker.LastGlobalLabel;
    if (shell::StartsWith(fields.operands, "@")) {
        KernelMistake(mnemonic + " with @ after " + after, detail);
        return;
    }
    if (shell::StartsWith(fields.operands, "*"))
        fields.operands.erase(0, 1);
    else if (!shell::StartsWith(fields.operands, "#"))
        KernelMistake(mnemonic + " via register without # after " + after, detail);
    if (shell::UpperCase(fields.operands.substr(0, 4)) == "#LMM" && mnemonic != "JMP")
        KernelMistake("JMP required not CALL after " + after, detail);
}

// TJZ, TJNZ, DJNZ and JMPRET jump to their source operand, which must be "#label"
// (or ",*register" for a deliberate jump through a register).
void CheckRegisterJump(AssemblyLine& fields, const std::string& mnemonic, const std::string& detail) {
    const std::string& after = Checker.LastGlobalLabel;
    if (fields.operands.find(",@") != std::string::npos) {
        KernelMistake(mnemonic + " with @ after " + after, detail);
        return;
    }
    if (fields.operands.find(",#") != std::string::npos) return;
    size_t star = fields.operands.find(",*");
    if (star != std::string::npos)
        fields.operands.erase(star + 1, 1);
    else
        KernelMistake(mnemonic + " with register without # after " + after, detail);
}

// Registers named K_ hold constants: never a destination, never an immediate.
void CheckConstants(const AssemblyLine& fields, const std::string& detail) {
    const std::string& after = Checker.LastGlobalLabel;
    if (shell::UpperCase(fields.operands.substr(0, 2)) == "K_")
        KernelMistake("Modifying constant after " + after, detail);
    if (shell::UpperCase(fields.operands).find(",#K_") != std::string::npos)
        KernelMistake("Use of constant using #k_ after " + after, detail);
}

// Data and layout directives need an operand (unless the line is about alignment), and a
// constant register "K_xx" must hold the value its name promises: "K_FF long $FF".
void CheckDirective(const AssemblyLine& fields, const std::string& mnemonic, const std::string& detail) {
    if (fields.operands.empty()) {
        if (shell::UpperCase(detail).find("ALIGN") == std::string::npos)
            KernelMistake(mnemonic + " without operand after " + Checker.LastGlobalLabel, detail);
        return;
    }
    if (shell::UpperCase(fields.label.substr(0, 2)) != "K_") return;
    if (fields.label.substr(2) != fields.operands.substr(1))
        KernelMistake("Mismatch in constant at " + fields.label, detail);
}

// A destination that is a literal, or a source literal without "#", is almost always a
// forgotten "#". "0-0" (a field written at run time) and "$1F7" are meant as they stand.
void CheckLiterals(const AssemblyLine& fields, const std::string& detail) {
    static const char literalStarts[] = "%$0123456789\"";
    const std::string& operands = fields.operands;
    for (const char* c = literalStarts; *c; ++c) {
        bool literalDestination = !operands.empty() && operands[0] == *c &&
                                  !StartsWithAny(operands, {"0-0,", "0-0+", "$1F7,"});
        bool literalSource = operands.find(std::string(",") + *c) != std::string::npos &&
                             !ContainsAny(operands, {",0-0", ",0-0+", ",$1F7"});
        if (literalDestination || literalSource) {
            KernelMistake("Suspicious " + fields.mnemonic + " " + operands + " after " +
                              Checker.LastGlobalLabel,
                          detail);
            return;
        }
    }
}

void CheckAssemblyLine(AssemblyLine& fields, const std::string& detail) {
    std::string mnemonic = shell::UpperCase(fields.mnemonic);
    SpinWordRole role = RoleOfSpinWord(mnemonic);
    if (role == SpinWordRole::Jump) CheckJump(fields, mnemonic, detail);
    if (role == SpinWordRole::RegisterJump) CheckRegisterJump(fields, mnemonic, detail);
    CheckConstants(fields, detail);
    // Data and layout directives.
    if (role == SpinWordRole::Size || role == SpinWordRole::Layout)
        CheckDirective(fields, mnemonic, detail);
    else
        CheckLiterals(fields, detail);
}

// One trace line per source line: the fields in their columns, ended by ten "<".
std::string TraceText(const AssemblyLine& fields) {
    std::string text = "00000";
    if (!fields.condition.empty()) text = shell::PadColumn(text, 8) + fields.condition;
    if (!fields.mnemonic.empty()) text = shell::PadColumn(text, 24) + fields.mnemonic;
    if (!fields.operands.empty()) text = shell::PadColumn(text, 32) + fields.operands;
    if (!fields.effects.empty()) text = shell::PadColumn(text, 48) + fields.effects;
    if (!fields.comment.empty()) text = shell::PadColumn(text, 56) + fields.comment;
    return text + "<<<<<<<<<<";
}

}  // namespace

void CheckKernelLine(const std::string& line) {
    WriteSpinLine(line);
    AssemblyLine fields = SplitAssemblyLine(line);
    // IF_ALWAYS marks a line the kernel's author has vouched for: it is neither checked
    // nor shown with its condition.
    if (RoleOfSpinWord(fields.condition) == SpinWordRole::Always)
        fields.condition.clear();
    else
        CheckAssemblyLine(fields, line);
    std::string trace = TraceText(fields);
    WriteTraceLine(trace);
    // A near miss of IF_ALWAYS (IF_ALWAYZ and the like) is a condition the assembler may
    // not know: it is shown at once, outside the coalesced console output.
    if (trace.find("IF_AL") != std::string::npos) shell::EchoToConsole("////" + trace);
}

}  // namespace generator
