// The generator tables that a generator file (".$gn") holds, and the generator file being
// read: its template name, its open text (whose CODE lines the LCCCODE insert reads) and
// whether its CODE section has been met. The reader fills them; the expander's conditions,
// the inserts, the header box and the writer read them.
//
// Layer: the bottom of the generator, beside the Spin output channel: data only. Uses the
// shell's text input; calls nothing of the generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace generator {

// Vectors hold entries 1..n at indexes 0..n-1.
struct LibraryEntry {
    std::string name;      // the C function's name
    std::string linkedTo;  // label of the routine that implements it
    int32_t parameters = 0;
};
struct OpcodeEntry {
    int32_t number = 0;  // byte value 0..255
    std::string name;    // "ADD_I32" (fourth character made "_")
};
struct VariableEntry {
    int32_t type = 0;  // the VarNames table's type byte (the reader's VariableTypes), 0 other
    int32_t address = 0;
    std::string name;  // the rest of the line: "@table[3] = 1,2,3"
};
struct MethodEntry {
    std::string address;    // four hexadecimal digits, or "----"
    std::string name;
    std::string signature;  // "int(int,int)"
};

// Lifetime: the run; reading a section replaces its table, and a section that a later file
// lacks leaves the earlier file's table in place. ResetTables starts it.
struct GeneratorTables {
    std::vector<LibraryEntry> LibraryTable;
    std::vector<OpcodeEntry> OpcodeTable;
    bool OpcodeUsed[256] = {};
    std::vector<VariableEntry> VariableTable;
    std::vector<MethodEntry> MethodTable;
    std::string PreprocessorText;
    std::string CompilerText;
};
extern GeneratorTables Tables;
void ResetTables();

// Lifetime: one input file; ResetInputFile starts it.
struct InputFileState {
    std::string TemplateName;        // from the KERN section: a name serves only its own file
    shell::TextInput GeneratorFile;  // open while the file is generated
    bool CodeReached = false;        // the CODE section has been met
};
extern InputFileState Input;
void ResetInputFile();

}  // namespace generator
