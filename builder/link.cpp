// The link stage: an optimised bytecode file in, a placed program as a generator file out.
//
// The program is loaded "From Optimise" (library opcodes become calls into the library
// store, imports become stubs), its libraries are linked to the kernel template's
// definitions, its core opcodes are numbered, and it is placed (builder/place.h). Every
// problem is a counted error, found before anything is written: a stage that counted one
// writes no generator file, so Compile never gets a program with parts missing.
#include "builder/builder.h"
#include "builder/disassemble.h"
#include "builder/place.h"
#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "generator/generator.h"
#include "shell/shell.h"

namespace builder {

namespace {

bool FileReadable(const std::string& name) {
    shell::TextInput input;
    if (!shell::OpenTextInput(input, name)) return false;
    shell::CloseTextInput(input);
    return true;
}

// The files the stage reads must be there: the program and the kernel template that its
// generator file will name. Their absence is a counted error, not the end of the run.
bool InputsPresent(const std::string& base) {
    bool present = true;
    if (!FileReadable(base + ".$bo")) {
        shell::ReportError("Cannot find '" + base + ".$bo'");
        present = false;
    }
    if (!FileReadable(shell::Run.KernelName + ".Spin")) {
        shell::ReportError("Cannot find kernel file '" + shell::Run.KernelName + "'");
        present = false;
    }
    return present;
}

// The name the writer is given for the program: the run's input file when it belongs to
// the same program (the C source the header box and the method list name), else the
// bytecode file read. Its base names the symbol file ".$sy" beside it.
std::string ProgramFileName(const std::string& base) {
    const std::string& input = shell::Run.InputFile;
    if (!input.empty() && shell::PathAndBase(input) == base) return input;
    return base + ".$bo";
}

// The listing's last block: the generator file's CODE section read back by the
// disassembler, as the kernel will read it.
void AppendDisassembly(const std::string& generatorName, const std::string& listingName) {
    Disassembly disassembly;
    shell::TextOutput listing;
    if (!DisassembleGeneratorFile(generatorName, disassembly) || !shell::AppendTextOutput(listing, listingName)) {
        shell::ReportError("Cannot add the disassembly to '" + listingName + "'");
        return;
    }
    ListDisassembly(listing, disassembly);
    shell::WriteTextLine(listing, "");
    shell::CloseTextOutput(listing);
}

}  // namespace

bool LinkStage(const std::string& base, bool listing) {
    const int32_t errorsBefore = shell::Run.ErrorCount;
    shell::LogMessage("Linking " + base);
    if (!InputsPresent(base)) return false;
    bytecode::BytecodeInit("ASSEMBLER");
    bytecode::InitOpcodeList();
    // The extension is given with the name, so that a dot in the base name stays part of it.
    bytecode::BytecodeLoad(base + ".$bo", ".$bo", "From Optimise");
    bytecode::LinkLibraries();
    bytecode::FindDataStart();
    bytecode::AllocateOpcodes();
    const PlacementSummary placement = PlaceProgram(ReadAlignmentTable(base + ".$al"));
    CheckImageSize(placement.imageSize);
    if (shell::Run.ErrorCount != errorsBefore) {
        shell::LogMessage("   Nothing written: the program has errors");
        return false;
    }
    const std::string generatorName = base + ".$gn";
    const std::string listingName = listing ? base + ".Lst" : "";
    generator::WriteGeneratorFiles(ProgramFileName(base), generatorName, listingName);
    if (listing && shell::Run.ErrorCount == errorsBefore) AppendDisassembly(generatorName, listingName);
    return shell::Run.ErrorCount == errorsBefore;
}

}  // namespace builder
