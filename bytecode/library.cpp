// The library store and its linking against the kernel template.
#include "bytecode/library.h"

#include "bytecode/internal.h"
#include "bytecode/text.h"
#include "shell/shell.h"

namespace bytecode {

// The one library store; positions run from 1, so InitLibraryStore must have sized it before any
// AddLibrary call.
LibraryStore Libraries;

namespace {

// Eight characters long, which is why LinkLibraries cuts a matching line with substr(8); the two
// must change together.
const char* const DefinitionMark = "' <<LIB ";
// The label of a definition: the first word of the next line that is neither empty nor a
// comment. False at the end of the template.
bool ReadDefinitionLabel(shell::TextInput& input, std::string& label) {
    std::string line;
    // Reads from the caller's input, so LinkLibraries never checks the lines consumed here, label
    // line included, for a definition mark.
    while (shell::ReadTextLine(input, line)) {
        line = shell::Trim(line);
        if (line.empty() || line[0] == '\'') continue;
        // With no space in the line, find returns npos and the whole trimmed line is the label.
        label = line.substr(0, line.find(' '));
        return true;
    }
    return false;
}

// One "' <<LIB name n" definition (the mark already removed): links every entry whose
// name, in upper case, is the definition's name.
void LinkDefinition(const std::string& definition, shell::TextInput& input) {
    const std::string rest = shell::TrimLeft(definition);
    std::string name, count, label;
    SplitWord(rest, name, count);
    // A definition without a count, or without a routine after it, cannot be linked.
    if (count.empty() || !ReadDefinitionLabel(input, label))
        shell::FatalError("Bad library definition '<<LIB " + rest + "'");
    // Only the first character of the count is read, so a count of 10 or more is cut to its first
    // digit.
    const int32_t parameters = shell::RoundedValue(count.substr(0, 1));
    // Entry names are upper-cased but the definition's name is not, so only upper-case names in
    // the template can match; every matching entry is linked, and a later definition of the same
    // name overwrites an earlier link.
    for (int32_t k = Libraries.libraryCount; k >= 1; --k) {
        if (shell::UpperCase(Library(k).name) != name) continue;
        Library(k).linkedTo = label;
        Library(k).parameters = parameters;
        shell::LogMessage("   Linked '" + Library(k).name + "' to " + label);
    }
}

}  // namespace

void InitLibraryStore() {
    shell::LogMessage("      Initialising library store");
    // Position 0 is a placeholder; anything stored before is dropped.
    Libraries.entries.assign(InitialRoom + 1, LibraryStoreEntry());
    Libraries.libraryCount = 0;
}

int32_t FindLibrary(const std::string& name) {
    // An exact, case-sensitive match; 0 means absent, because positions start at 1.
    for (int32_t k = Libraries.libraryCount; k >= 1; --k)
        if (Library(k).name == name) return k;
    return 0;
}

int32_t AddLibrary(const std::string& name) {
    int32_t k = FindLibrary(name);
    // An existing name keeps its position, so each name has one entry and its #LIB+ index stays
    // fixed.
    if (k != 0) return k;
    Libraries.libraryCount += 1;
    EnsureRoom(Libraries.entries, Libraries.libraryCount);
    k = Libraries.libraryCount;
    // Cleared so that linkedTo starts empty and parameters at 0; LinkLibraries relies on the empty
    // linkedTo to find entries no definition reached.
    Library(k) = LibraryStoreEntry();
    Library(k).name = name;
    return k;
}

int32_t AddInternalLibrary(const std::string& name) {
    shell::LogMessage("      Adding internal library '" + name + "'");
    return AddLibrary(name);
}

int32_t AddExternalLibrary(const std::string& name) {
    shell::LogMessage("      Adding external library '" + name + "'");
    return AddLibrary(name);
}

void LinkLibraries() {
    shell::LogMessage("Linking external libraries");
    // With no entries the kernel template is never opened, so a missing template matters only when
    // a library is used.
    if (Libraries.libraryCount == 0) {
        shell::LogMessage("   None");
        return;
    }
    shell::TextInput input;
    if (!shell::OpenTextInput(input, shell::Options.KernelName + ".Spin")) {
        if (input.failed) return;  // counted by the reader
        shell::InternalError("Cannot find kernel file '" + shell::Options.KernelName + "'");
    }
    std::string line;
    while (shell::ReadTextLine(input, line)) {
        line = shell::Trim(line);
        if (shell::StartsWith(line, DefinitionMark)) LinkDefinition(line.substr(8), input);
    }
    shell::CloseTextInput(input);
    // Each entry that no definition reached gets its own error, and the loop goes on so that all
    // of them are reported.
    for (int32_t k = 1; k <= Libraries.libraryCount; ++k)
        if (Library(k).linkedTo.empty()) shell::ReportError("No such function or library as '" + Library(k).name + "'");
}

void WriteLibraries(shell::TextOutput& output) {
    shell::WriteTextLine(output, "LIBS");
    shell::WriteTextLine(output, shell::NumberText(Libraries.libraryCount));
    for (int32_t k = 1; k <= Libraries.libraryCount; ++k) {
        const LibraryStoreEntry& entry = Library(k);
        // PadColumn widths 8 and 24 set the name and label columns ahead of the parameter count.
        shell::WriteTextLine(output, shell::PadColumn(shell::PadColumn(entry.name, 8) + entry.linkedTo, 24) +
                                         shell::NumberText(entry.parameters));
    }
    // An empty line closes the section.
    shell::WriteTextLine(output, "");
}

void ListLibraries(shell::TextOutput& output) {
    shell::WriteTextLine(output, "");
    shell::WriteTextLine(output, "Libaries Used");  // the listing's heading, spelled as it always was
    shell::WriteTextLine(output, "=============");
    shell::WriteTextLine(output, "");
    if (Libraries.libraryCount == 0) {
        shell::WriteTextLine(output, "None");
        return;
    }
    shell::WriteTextLine(output, TabbedLine({"Index", "Name", "Linked To", "Parameters"}));
    shell::WriteTextLine(output, "");
    for (int32_t k = 1; k <= Libraries.libraryCount; ++k) {
        const LibraryStoreEntry& entry = Library(k);
        // Index is k - 1, the number used in #LIB+ operands.
        shell::WriteTextLine(output, TabbedLine({shell::NumberText(k - 1), entry.name, entry.linkedTo,
                                             shell::NumberText(entry.parameters)}));
    }
}

}  // namespace bytecode
