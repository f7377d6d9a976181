// The generator-file reader: fills the generator tables section by section and, at the
// CODE section, hands over to the kernel template expander. The tables live for the run:
// a section replaces its own table, and a section that a later file lacks leaves the
// earlier file's table in place.
#include "generator/reader.h"

#include "bytecode/instructions.h"
#include "generator/checker.h"
#include "generator/kernel.h"
#include "generator/spin_output.h"
#include "generator/tables.h"
#include "shell/shell.h"

namespace generator {

using namespace shell;

void ResetGenerator() {
    ResetTables();
    ResetMistakes();
    ResetChecker();
    ResetInputFile();
    ResetExpansion();
    ResetSpinOutput();
}

namespace {

// A line of the generator file; "" once the file has ended.
bool ReadGeneratorLine(std::string& line) { return ReadTextLine(Input.GeneratorFile, line); }

std::string NextGeneratorLine() {
    std::string line;
    ReadGeneratorLine(line);
    return line;
}

// Ends the run for a generator file or template name that cannot be used; only a
// damaged file or a defect of the earlier stages gets here.
[[noreturn]] void StopReading(const std::string& message) {
    CloseTextInput(Input.GeneratorFile);
    InternalError(message);
}

// A count line is a decimal number, rounded; zero or less means no entries.
int32_t ReadCount() { return RoundedValue(NextGeneratorLine()); }

// Reads the entries of a counted section, each handed to the parser. A file that ends
// early gives only the entries it holds.
template <typename Entry>
void ReadEntries(std::vector<Entry>& table, Entry (*parse)(const std::string& line)) {
    table.clear();
    int32_t count = ReadCount();
    std::string line;
    for (int32_t i = 0; i < count && ReadGeneratorLine(line); ++i) table.push_back(parse(line));
}

// The text before the first space (all of it when there is none); the rest, without its
// leading spaces, is left in `rest`.
std::string TakeWord(std::string& rest) {
    size_t space = rest.find(' ');
    std::string word = rest.substr(0, space);
    rest = space == std::string::npos ? "" : TrimLeft(rest.substr(space + 1));
    return word;
}

// ---------------------------------------------------------------------------------
// Entry lines.

// "putchar _putchar        1"
LibraryEntry ParseLibrary(const std::string& line) {
    LibraryEntry entry;
    std::string rest = line;
    entry.name = TakeWord(rest);
    entry.linkedTo = TakeWord(rest);
    entry.parameters = RoundedValue(rest);
    return entry;
}

// "C5 ADD.I32": the type separator becomes "_" so the name is a Spin label.
OpcodeEntry ParseOpcode(const std::string& line) {
    OpcodeEntry entry;
    entry.number = static_cast<int32_t>(HexValue(shell::FromColumn(line, 1, 2)));
    entry.name = shell::FromColumn(line, 4);
    if (entry.name.size() > 3) entry.name[3] = '_';
    return entry;
}

// The type byte of a global variable in the Spin program's VarNames table, by the data
// item that the VARS line names (the writer writes the item's opcode). The numbers are the
// VarNames table's own, which Spin code reads through Kernel_VarNames; they follow neither
// the data items' order nor their sizes. Columns: data item, type byte.
struct VariableTypeRow {
    const char* item;
    int32_t type;
};
const VariableTypeRow VariableTypes[] = {
    {bytecode::ByteItem, 1}, {bytecode::WordItem, 2}, {bytecode::CharItem, 3},
    {bytecode::LongItem, 4}, {bytecode::RealItem, 5},
};

// 0 for SKIP, which holds no value, and for a word that is no data item.
int32_t VariableType(const std::string& word) {
    for (const VariableTypeRow& row : VariableTypes)
        if (word == row.item) return row.type;
    return 0;
}

// "LONG 001C @count"
VariableEntry ParseVariable(const std::string& line) {
    VariableEntry entry;
    entry.type = VariableType(shell::FromColumn(line, 1, 4));
    entry.address = static_cast<int32_t>(HexValue(shell::FromColumn(line, 6, 4)));
    entry.name = TrimLeft(shell::FromColumn(line, 11));
    return entry;
}

// "0123 f void(void)"
MethodEntry ParseMethod(const std::string& line) {
    MethodEntry entry;
    std::string rest = line;
    entry.address = TakeWord(rest);
    entry.name = TakeWord(rest);
    entry.signature = rest;
    return entry;
}

// ---------------------------------------------------------------------------------
// Sections. Each handler reads its own lines.

// Options the file was written with; a calling shell passes its own options instead.
void ReadFlagSection() {
    std::string options = NextGeneratorLine();
    if (!OptionPresent(Option::Shell)) {
        AddOption(options);
        LogMessage("Options changed to ...");
        LogMessage("   " + Command.OptionsText);
    }
    Tables.PreprocessorText = NextGeneratorLine();
    Tables.CompilerText = NextGeneratorLine();
}

// The template is only looked for here; the expansion reads it.
void ReadKernSection() {
    Input.TemplateName = NextGeneratorLine();
    if (!FileExists(Input.TemplateName + ".Spin"))
        StopReading("Cannot find kernel file '" + Input.TemplateName + "'");
}

// Errors the earlier stages counted reach this program's summary; this file still goes on.
void ReadErrsSection() { AddCarriedErrors(RoundedValue(NextGeneratorLine())); }

void ReadLibsSection() { ReadEntries(Tables.LibraryTable, ParseLibrary); }

// The used flags are cleared only by a section that lists opcodes, so a file with none
// leaves the earlier file's flags in place.
void ReadOpcsSection() {
    Tables.OpcodeTable.clear();
    int32_t count = ReadCount();
    if (count > 0)
        for (bool& used : Tables.OpcodeUsed) used = false;
    std::string line;
    for (int32_t i = 0; i < count && ReadGeneratorLine(line); ++i) {
        OpcodeEntry entry = ParseOpcode(line);
        Tables.OpcodeUsed[entry.number & 255] = true;
        Tables.OpcodeTable.push_back(entry);
    }
}

void ReadVarsSection() { ReadEntries(Tables.VariableTable, ParseVariable); }

void ReadSubsSection() { ReadEntries(Tables.MethodTable, ParseMethod); }

// The CODE lines themselves are read by the LCCCODE insert during the expansion.
void ReadCodeSection() {
    Input.CodeReached = true;
    if (Input.TemplateName.empty()) StopReading("Missing KERN section before CODE in " + Current.InputFile);
    ExpandKernel(Input.TemplateName);
}

struct SectionRow {
    const char* name;  // exact: upper case, in column 1
    void (*read)();
};

const SectionRow Sections[] = {
    // name    read
    {"FLAG", ReadFlagSection}, {"KERN", ReadKernSection}, {"ERRS", ReadErrsSection},
    {"LIBS", ReadLibsSection}, {"OPCS", ReadOpcsSection}, {"VARS", ReadVarsSection},
    {"SUBS", ReadSubsSection}, {"CODE", ReadCodeSection},
};

const SectionRow* FindSection(const std::string& name) {
    for (const SectionRow& row : Sections)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

void GenerateSpin() {
    LogMessage("Generating for " + Current.InputPathBase);
    ResetInputFile();
    if (!OpenTextInput(Input.GeneratorFile, Current.InputFile)) {
        if (Input.GeneratorFile.failed) return;  // counted by the reader; nothing is generated
        InternalError("Cannot find '" + Current.InputFile + "'");
    }
    std::string line;
    while (ReadGeneratorLine(line)) {
        line = TrimRight(line);
        if (line.empty()) continue;
        const SectionRow* section = FindSection(line);
        if (!section) StopReading("Unknown section in " + Current.InputFile + " '" + line + "'");
        section->read();
    }
    CloseTextInput(Input.GeneratorFile);
    // A file without CODE would end with nothing generated and no word said.
    if (!Input.CodeReached) InternalError("Missing CODE section in " + Current.InputFile);
}

}  // namespace generator
