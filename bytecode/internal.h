// Pieces that the bytecode subsystem's own sources share: the common start of every load,
// file-name handling, the lcc conversion and the alternative output forms. Not a front
// door: other subsystems include store.h, instructions.h, library.h and opcodes.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bytecode/store.h"
#include "shell/shell.h"

namespace bytecode {

// The store itself, for the loaders that fill it field by field (the room a file's SIZED
// line gives, the load counters, the lcc conversion's state). Everything outside this
// subsystem changes the store only through the named operations of store.h.
Store& InternalStore();

// Growable lists (the store's slots and data records, the library store) hold entries
// 1..count with entry 0 unused, start with room for 1000 and, once the count exceeds the
// room, get room for the count + 499, contents kept. The capacity behind the room grows
// at least twofold, so that appending 100,000 entries one by one stays linear.
const int32_t InitialRoom = 1000;
const int32_t GrowthMargin = 499;
template <typename Entry>
void EnsureRoom(std::vector<Entry>& entries, int32_t count) {
    if (count < static_cast<int32_t>(entries.size())) return;
    size_t wanted = static_cast<size_t>(count) + GrowthMargin + 1;
    if (wanted > entries.capacity()) entries.reserve(std::max(wanted, entries.capacity() * 2));
    entries.resize(wanted);
}

// The file name without its last extension (the part from the last "." of the name
// itself, when it has one): "sub\prog.$bi" gives "sub\prog", "sub.x\prog" stays.
std::string RemoveExtension(const std::string& file);

// What every load does first: labelPrefix from loadCount ("@", "@1_", "@2_" ...), then
// one more load counted; literalMode cleared.
void StartLoad();

// The conversion of lcc's stack code ("From Lcc").
void LoadLccFile(const std::string& file, const std::string& extension);

// The header of every saved form: empty line, title comment, FLAGS, STYLE, SIZED, SAVED,
// LOOPS, ERROR and an empty line. Logs logLine after the FLAGS line.
void WriteSaveHeader(shell::TextOutput& output, const std::string& title, const std::string& style,
                     const std::string& logLine);

// The code lines of the threaded, LMM and PASM forms.
void WriteThreadedCode(shell::TextOutput& output);
void WritePasmCode(shell::TextOutput& output);

// The column rule of saved files: the line number (text.h) followed by a label's name at
// column 9, or by text at column 17 (and 25).
std::string LabelLine(const Instruction& slot);
std::string AtColumn17(int32_t line, const std::string& text);
std::string AtColumns17And25(int32_t line, const std::string& first, const std::string& second);

}  // namespace bytecode
