// The front stage's pieces: lcc's stack code read as operator trees, the rewrites that
// make stock lcc output fit the conversion, the checks that refuse what cannot run, and
// the facts the later stages need (data alignment, function signatures, pointer-valued
// initialisers). builder.h is the front door; this header serves the front stage's own
// sources and their tests.
//
// Every lcc operator takes a fixed number of operands, so each statement's forest can be
// rebuilt from the text: leaves push a value, an operator takes its operands from the
// values pushed before it, and a statement (assignment, argument, jump, return, label,
// comparison, call without a value) leaves none. Directive lines stand between
// statements.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace builder {

// One non-empty line of an lcc file, trimmed, and where it came from.
struct LccLine {
    std::string text;
    int32_t number = 0;  // physical line in the lcc file, from 1
    std::string cFile;   // the C file and line of -g's `file` and `line` directives in force;
    int32_t cLine = 0;   // "" and 0 without them
};

// What the rewrites do around one line (the edits made while reading the trees).
struct LineEdit {
    std::vector<int32_t> movedHere;  // lines written in front of this one (a call's destination)
    bool moved = false;              // this line is written elsewhere, in front of a call's arguments
    bool pop = false;                // a "pop" follows: a call whose value nobody uses
};

// A name defined by a unit: a function (`proc`) or a data label that is not lcc-made.
struct Definition {
    std::string name;
    int32_t line = 0;
    bool function = false;
    bool exported = false;
};

struct Import {
    std::string name;
    int32_t line = 0;
};

// How a unit uses a global name: as a call's target, and where it first uses it otherwise
// (as a value: an address loaded, stored through, passed on); -1 when never.
struct NameUse {
    bool called = false;
    int32_t firstValueUse = -1;
};

// An `address` directive: a placeholder word at a byte offset from a data label, which
// start-up code fills with the run-time address of the target and its byte offset. A
// unit's items name the label and the target in lcc's form ("$3", "primes") and give the
// unit's line; the front stage's copies name them as the store does and give the
// program's line.
struct PointerItem {
    std::string label;
    int32_t offset = 0;
    std::string target;
    int32_t targetOffset = 0;
    int32_t line = 0;
};

struct DataLabel {
    std::string name;  // lcc's form: "$3", "table"
    int32_t alignment = 0;
};

// The calls of one function by name: the type letters of the first call ("I4", "V"), and
// the argument types (lcc's letters) of the call with the most arguments.
struct CallFacts {
    std::string type;
    std::vector<std::string> argumentTypes;
};

// A function a unit defines: the type letters of its first value return ("" when it has
// none) and of the first load or store of each parameter slot (4 bytes each), by slot.
struct FunctionFacts {
    std::string name;
    int32_t line = 0;
    bool exported = false;
    std::string returnType;
    std::map<int32_t, std::string> parameterTypes;
};

// A call with arguments: the line of its CALL operator and the first line of its first
// argument's tree, where a destination pushed between the arguments and the call goes.
struct CallSite {
    int32_t callLine = 0;
    int32_t firstArgumentLine = 0;
};

// One lcc input file, read and examined.
struct LccUnit {
    std::string fileName;
    std::vector<LccLine> lines;
    std::vector<LineEdit> edits;  // one per line
    std::vector<Definition> definitions;
    std::vector<Import> imports;
    std::unordered_map<std::string, NameUse> uses;
    std::vector<PointerItem> pointers;
    std::vector<DataLabel> dataLabels;
    std::unordered_map<std::string, CallFacts> calls;
    std::vector<FunctionFacts> functions;
    std::vector<CallSite> callSites;
};

// What joining the units into one program decided.
struct ProgramFacts {
    std::vector<std::unordered_map<std::string, std::string>> renames;  // per unit: static name -> its own
    std::vector<std::unordered_set<std::string>> droppedImports;        // per unit: imports another unit defines
    std::vector<std::string> libraryImports;                            // routines left to the kernel's library
};

// A line the conversion reads and the unit's line it stands for.
struct OutputLine {
    std::string text;
    int32_t origin = 0;
};

// Reading and the tree pass (front_trees.cpp). Problems are counted errors naming the C
// file and line when -g gave them, else the lcc file and line.
LccUnit ReadLccUnit(const std::string& fileName);  // a missing file is an error and gives no lines
LccUnit LccUnitFromText(const std::string& fileName, const std::vector<std::string>& text);
std::string LineLocation(const LccUnit& unit, int32_t line);  // "hello.c:12" or "hello.lcc:40"

// An operator word's name and type letters: "CNSTI4" gives "CNST" and "I4", "CALLV"
// "CALL" and "V", "ASGNB" "ASGN" and "B".
void SplitOperatorWord(const std::string& word, std::string& name, std::string& type);

// An address operand's name and offset: "matrix+12+4" gives "matrix" and 16, "$38-128"
// "$38" and -128.
void SplitAddress(const std::string& operand, std::string& name, int32_t& offset);

// Joining the units (front_program.cpp): one definition per exported name, statics kept
// apart by renaming, imports resolved, external variables that no unit defines and a
// missing main refused.
ProgramFacts JoinUnits(const std::vector<LccUnit>& units);

// The unit's text as the conversion reads it, after the rewrites.
std::vector<OutputLine> RewrittenLines(const LccUnit& unit, const ProgramFacts& program, size_t unitIndex);

// The name a unit's label has in the store: lcc's "$n" takes the load's label prefix, a
// renamed static its own name.
std::string StoreName(const std::string& name, const std::string& labelPrefix,
                      const std::unordered_map<std::string, std::string>& renames);

// The program's functions, one line each: "function square = int function(int)".
std::vector<std::string> SignatureLines(const std::vector<LccUnit>& units, const ProgramFacts& program);

}  // namespace builder
