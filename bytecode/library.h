// The library store: every routine of a program that is not compiled from its C source,
// the library opcodes ("DIV.S32") and the functions the program imports. Position k has
// the index k - 1 in "#LIB+" operands and in the generator file's LIBS section. Filled
// while a bytecode file is loaded "From Optimise", linked against the kernel template's
// library definitions, and written to the generator file and the listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace bytecode {

struct LibraryStoreEntry {
    std::string name;      // the library opcode or the imported function's name
    std::string linkedTo;  // label of the routine that implements it; "" until linked
    int32_t parameters = 0;
};

// Entries 1..libraryCount (entry 0 unused).
struct LibraryStore {
    std::vector<LibraryStoreEntry> entries;
    int32_t libraryCount = 0;
};
extern LibraryStore Libraries;

inline LibraryStoreEntry& Library(int32_t n) { return Libraries.entries[static_cast<size_t>(n)]; }

void InitLibraryStore();
int32_t FindLibrary(const std::string& name);          // last entry of that name, or 0
int32_t AddLibrary(const std::string& name);           // position of the (new) entry
int32_t AddInternalLibrary(const std::string& name);   // a library opcode
int32_t AddExternalLibrary(const std::string& name);   // an imported function
// Links the entries to the "' <<LIB name n" definitions of the kernel template
// (KernelName + ".Spin").
void LinkLibraries();
// The LIBS section of the generator file.
void WriteLibraries(shell::TextOutput& output);
// The "Libaries Used" block of the listing.
void ListLibraries(shell::TextOutput& output);

}  // namespace bytecode
