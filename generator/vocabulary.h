// The words of the Spin language that the generator knows, and the marks of the kernel
// templates written in it: the words the Spin compiler keeps for itself, among them those
// with a part to play here (section headers, data sizes, layout directives, the jumps and
// the condition the kernel checker looks at), the line that ends a template's preamble and
// the form of a directive line.
//
// Layer: the bottom of the generator, beside the Spin output channel and the generator
// tables. Uses the shell's text helpers only; every other file of the generator may use it.
#pragma once

#include <string>

namespace generator {

// The sections a Spin line in column 1 opens.
enum class SpinSection { None, Con, Var, Obj, Pub, Pri, Dat };

// What a word does for the generator.
enum class SpinWordRole {
    Other,         // reserved, and nothing more
    Section,       // a section header ("CON", "DAT")
    Size,          // a size of data, BYTE, WORD or LONG (VAR declarations, DAT data)
    Layout,        // an assembly layout directive: "ORG", "RES", "FIT"
    Jump,          // an instruction that jumps to its destination operand: "JMP", "CALL"
    RegisterJump,  // one that jumps to its source operand: "TJZ", "TJNZ", "DJNZ", "JMPRET"
    Always,        // the condition that always holds: "IF_ALWAYS"
};

// Columns: word (upper case), role, section opened (for a Section word).
struct SpinWordRow {
    const char* word;
    SpinWordRole role;
    SpinSection section;
};
extern const SpinWordRow SpinWordTable[];  // the words with a role other than Other
extern const int SpinWordCount;

// The role of a word written in upper case ("DAT"). Spin ignores case; a caller that
// follows it upper-cases the word first.
SpinWordRole RoleOfSpinWord(const std::string& upperCaseWord);  // Other when it has none
SpinSection SectionOfSpinWord(const std::string& upperCaseWord);  // None unless a section header
// A word the Spin compiler keeps for itself, in any case: no name of a program's own.
bool IsSpinReservedWord(const std::string& word);

// ---------------------------------------------------------------------------------
// Kernel templates. A template is a Spin file whose preamble ends at the line holding
// the marker; its directives are comment lines: "'", spaces, "<<", the directive.
constexpr const char* KernelMarker = "<<KERNEL FOR LCC>>";
// True for a directive line; `asRead` is then its text after "<<" without the spaces before
// it, everything after kept ("IF TEST>> note").
bool IsDirectiveLine(const std::string& line, std::string& asRead);

}  // namespace generator
