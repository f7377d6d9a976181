// The disassembler: the CODE section of a generator file read back into instructions, byte
// by byte as the kernel decodes them, with the opcode numbers of the file's OPCS section.
// It shows what a program image really holds (the listing offers it), and it checks that
// the kernel reads each item as long as the line that wrote it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace builder {

struct DecodedItem {
    int32_t address = 0;
    int32_t length = 0;   // the bytes the kernel takes for it (a data item: its line's bytes)
    std::string bytes;    // "84 13", or "00 [12]" for a zero run
    std::string form;     // "NUM" (a packed number), "NUM.K1M", "NUM.MZ3", "ADD.I32", "SPR.I32", "LONG"
    std::string operand;  // "#-1", "#MEM+$0013", "#LOC+4", "#OUTA", a data item's value; "" for none
    int32_t kind = -1;    // a push's kind: 0 plain, 1 global memory, 2 arguments, 3 locals; else -1
    uint32_t value = 0;   // a push's number or offset, a special register's code, a data value
    bool isData = false;  // a data item (BYTE, CHAR, WORD, LONG, REAL, SKIP)
    std::string label;    // the label the CODE section puts before it, or ""
};

struct Disassembly {
    std::vector<DecodedItem> items;     // every line with bytes, in the file's order
    std::vector<std::string> problems;  // places where the bytes and the lines disagree
    int32_t dataAddress = -1;           // the address after the DATA line; -1 without one
};

// Reads the lines of a generator file (its OPCS and CODE sections).
Disassembly DisassembleGeneratorText(const std::vector<std::string>& lines);
// The same from a file; false (and nothing decoded) when it cannot be read.
bool DisassembleGeneratorFile(const std::string& fileName, Disassembly& disassembly);

// The "Disassembly" block of a listing: each item's label on a line of its own, its
// address, bytes, form and operand; then the problems found.
void ListDisassembly(shell::TextOutput& listing, const Disassembly& disassembly);

}  // namespace builder
