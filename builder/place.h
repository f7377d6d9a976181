// Placement: the program in the bytecode store laid out as the byte image that the kernel
// runs. Every slot gets its address (an offset from the start of the image), its size and
// the value that the generator file's CODE rules turn into the bytes the kernel decodes:
//   a packed number     1 byte, 0-127: bits 4..0 give n, bits 6..5 the form
//                       (2^n, 2^n - 1, NOT 2^n, -2^n); the lowest byte that fits
//   NUM.Kd / KdM/A/L    1 + d bytes: $80 + (d - 1) + 4 * kind, then the value zero-extended
//                       in d bytes, most significant first; the smallest d that holds it
//   NUM.MZx / AZx / LZx 1 byte, $90 / $A0 / $B0 + x, for an offset x of 0 to 15
//   SPR                 2 bytes: the SPR opcode's number, then the register's code (the
//                       low eight bits of its number: PAR..VSCL $F0..$FF, CLKFREQ $00 ...)
//   a library call      a push of the library's index, then the LMM opcode's own byte
//   a core opcode       its allocated number (or that of the opcode it collapses onto)
//   a no-code row       no bytes
// The kinds are plain (# and #LIB+ literals), global memory (#MEM+, an image offset the
// kernel adds the image's hub address to), the argument frame (#ARG+) and the local frame
// (#LOC+). Under /NOPACK every push takes a K form.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "bytecode/instructions.h"

namespace builder {

// ---------------------------------------------------------------------------------
// Push encodings (the push kinds and the K forms' first bytes are the bytecode's own:
// bytecode::PushKind, bytecode::KFormByte).

// The lowest packed byte (0 to 127) that pushes the value, or -1 when none does.
int32_t PackedByte(uint32_t value);
// The value a packed byte (0 to 127) pushes.
uint32_t PackedValue(int32_t byte);
// The fewest bytes (1 to 4) that hold the value zero-extended.
int32_t OperandByteCount(uint32_t value);

// The smallest push of a value of a kind: its size (1 to 5) and, for size 1, its one byte.
struct PushEncoding {
    int32_t size = 5;
    int32_t byte = -1;  // the packed number or Z form; -1 for a K form
};
PushEncoding EncodePush(bytecode::PushKind kind, uint32_t value, bool noPack);

// ---------------------------------------------------------------------------------
// Alignment of data labels.

// The alignment the front stage recorded for each data label ("table 4"), by name.
using AlignmentTable = std::unordered_map<std::string, int32_t>;
// Reads the table from the file; a missing file gives an empty table. A line that is not
// a name and a power of two from 1 to 64 is a counted error.
AlignmentTable ReadAlignmentTable(const std::string& fileName);

// A data label (one that heads a run of data items) starts at a multiple of the largest of:
// the largest unit among the data items up to the next label (BYTE and CHAR 1, WORD 2,
// LONG and REAL 4, SKIP its unit); the table's entry for its name, used only for names not
// beginning with "@" (Optimise renumbers those); 4 under /ALIGN:VAR for the labels of the
// data part. Labels in a row share the largest alignment among them.
int32_t DataLabelAlignment(const std::string& name, int32_t largestUnit, bool inDataPart,
                           const AlignmentTable& alignments);

// ---------------------------------------------------------------------------------
// The placement.

struct PlacementSummary {
    int32_t imageSize = 0;  // the address after the last item
    int32_t passes = 0;     // layout passes until no size changed
};

// Lays out slots 1 to codeCount of the loaded store, whose opcodes are allocated: sets
// every live slot's address, size and value, and counts the push forms used (for the OPCS
// section). Pushes of #MEM+ operands start at their smallest size and only grow, pass by
// pass, until no size changes; a push whose value later needs fewer bytes keeps its size,
// which is correct though not the smallest. Problems are counted errors, and placement
// goes on: an undefined name (once per name, its value taken as 0), a number that cannot
// be read, an unknown special register or library index, an instruction without code.
PlacementSummary PlaceProgram(const AlignmentTable& alignments);

// The image's size rule. Addresses are four hexadecimal digits, and the image shares the
// chip's 32K of hub memory with the kernel: its Spin code, interpreter, library routines
// and tables, its variables with the evaluation stack, and the Spin stack, for which 8K
// are kept. The Spin compiler's program size is the final judge.
const int32_t LargestAddress = 0xFFFF;
const int32_t HubBytes = 32768;
const int32_t KernelReserve = 8192;
// False, with a counted error giving the size, for an image the rule refuses.
bool CheckImageSize(int32_t imageSize);

}  // namespace builder
