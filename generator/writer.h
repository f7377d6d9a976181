// The generator-file writer and its listing: a placed program in the bytecode store, with
// the library store and the allocated opcode list, written as a ".$gn" file and a ".Lst"
// listing. Compile does not call it; it defines what the generator files hold, and the link
// stage writes them with it.
//
// Layer: above the header box and the generator tables (the lcc versions of the FLAG
// section), with the bytecode and the shell; a sibling of the reader, which it does not
// call. The link stage's way into the generator.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "shell/shell.h"

namespace generator {

// Lifetime: one writing of a program's files; WriteGeneratorFiles starts it afresh.
struct WriterState {
    std::string PendingLabel;       // the last LAB slot's name, not yet on an item line
    bool SeparatorPending = false;  // an empty listing line is due before the next item line
    bool LastWasCode = false;       // the last item written was an instruction, not data
    bool DataWritten = false;       // the DATA line has been written
    int32_t NextAddress = 0;        // the address after the last instruction slot written
    bool CodesChecked = false;      // the image's instructions without code are counted
    std::unordered_set<std::string> MissingReported;  // opcodes reported as having no code
    std::string ProgramFile;        // the program file name the writer was given
    shell::TextOutput GeneratorFile;  // open unless "/NOMAKE"
    shell::TextOutput ListingFile;    // open unless "/NOLIST"
};
extern WriterState Writer;

// Writes PathAndBase(file) + LogExtension + ".$gn" (unless "/NOMAKE") and ".Lst" (unless
// "/NOLIST") from the bytecode store, the library store and the opcode list.
void WriteGeneratorFile(const std::string& programFile);
// The same with the two files named by the caller; an empty name writes no such file. The
// functions are read from PathAndBase(programFile) + ".$sy". Every instruction without
// code is counted (once per opcode) before the ERRS line is written.
void WriteGeneratorFiles(const std::string& programFile, const std::string& generatorName,
                         const std::string& listingName);

// How the image codes an instruction that is neither a push, a special register nor a
// data item: the byte of the opcode it finally stands for (its own number, or that of the
// opcode it collapses onto), no bytes for a conversion that needs no code, or no code at
// all (an unknown opcode, one left without a number, a library opcode that is no call).
enum class OpcodeCoding { Byte, NoBytes, Missing };
struct OpcodeCode {
    OpcodeCoding coding = OpcodeCoding::Missing;
    int32_t number = -1;  // the byte, for Byte
};
OpcodeCode CodeOfOpcode(const std::string& opcode);
// A library opcode that calls its routine ("DIV.S32 #LIB+1"): coded as a push of the
// library's index.
bool IsLibraryCall(const std::string& opcode, const std::string& prefix);
// One item of the image to both open files: an instruction slot (index above 0) or a data
// record (index 0, kind "comment", "file" ...), or with index 0 and an empty kind a label
// left over at the end.
void WriteItem(int32_t index, const std::string& label, const std::string& kind, const std::string& prefix,
               const std::string& operand);

}  // namespace generator
