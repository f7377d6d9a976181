// The link stage: an optimised bytecode file in, a placed program as a generator file out.
//
// The program is loaded "From Optimise" (library opcodes become calls into the library
// store, imports become stubs), its libraries are linked to the kernel template's
// definitions, its core opcodes are numbered, and it is placed (builder/place.h). Every
// problem is a counted error, found before anything is written: a stage that counted one
// writes no generator file, so Compile never gets a program with parts missing.
#include <unordered_set>

#include "builder/builder.h"
#include "builder/disassemble.h"
#include "builder/place.h"
#include "bytecode/instructions.h"
#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "generator/writer.h"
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
    if (!FileReadable(shell::Options.KernelName + ".Spin")) {
        shell::ReportError("Cannot find kernel file '" + shell::Options.KernelName + "'");
        present = false;
    }
    return present;
}

// The name the writer is given for the program: the run's input file when it belongs to
// the same program (the C source the header box and the method list name), else the
// bytecode file read. Its base names the symbol file ".$sy" beside it.
std::string ProgramFileName(const std::string& base) {
    const std::string& input = shell::Current.InputFile;
    if (!input.empty() && shell::PathAndBase(input) == base) return input;
    return base + ".$bo";
}

// The names the kernel template defines in column 1 (its assembly labels, section words),
// in upper case, as Spin compares names. A label inside a condition counts too: the
// condition keeps it whenever the program uses what it serves.
std::unordered_set<std::string> KernelNames() {
    std::unordered_set<std::string> names;
    shell::TextInput input;
    if (!shell::OpenTextInput(input, shell::Options.KernelName + ".Spin")) return names;
    std::string line;
    while (shell::ReadTextLine(input, line)) {
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '\'' || line[0] == '{') continue;
        names.insert(shell::UpperCase(line.substr(0, line.find_first_of(" \t"))));
    }
    shell::CloseTextInput(input);
    return names;
}

// Every routine that the generator file makes the Spin program name must be in the
// kernel: the routine of each library opcode ("LIB_DIV_F32") and of each numbered core
// opcode ("ADD_I32", the jump table's entry). A missing one is found here, as a counted
// error naming it, rather than by the Spin compiler as an undefined symbol.
void CheckKernelRoutines() {
    const std::unordered_set<std::string> names = KernelNames();
    auto require = [&](const std::string& routine, const std::string& forWhat) {
        if (names.count(shell::UpperCase(routine)) == 0)
            shell::ReportError("The kernel '" + shell::Options.KernelName + "' has no routine '" + routine + "' for '" +
                               forWhat + "'");
    };
    for (int32_t k = 1; k <= bytecode::Libraries.libraryCount; ++k) {
        const bytecode::LibraryStoreEntry& entry = bytecode::Library(k);
        if (!entry.linkedTo.empty()) require(entry.linkedTo, entry.name);
    }
    for (int32_t k = 1; k <= bytecode::Opcodes.opcodeCount; ++k) {
        const bytecode::OpcodeListEntry& entry = bytecode::Opcode(k);
        if (entry.kind != bytecode::ImplementationKind::Core || entry.number < bytecode::FirstCoreNumber ||
            entry.count <= 0)
            continue;
        require(bytecode::KernelRoutineName(entry.name), entry.name);
    }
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
    const int32_t errorsBefore = shell::Status.ErrorCount;
    shell::LogMessage("Linking " + base);
    if (!InputsPresent(base)) return false;
    bytecode::BytecodeInit("ASSEMBLER");
    bytecode::InitOpcodeList();
    // The extension is given with the name, so that a dot in the base name stays part of it.
    bytecode::BytecodeLoad(base + ".$bo", ".$bo", "From Optimise");
    bytecode::LinkLibraries();
    bytecode::FindDataStart();
    bytecode::AllocateOpcodes();
    CheckKernelRoutines();
    const PlacementSummary placement = PlaceProgram(ReadAlignmentTable(base + ".$al"));
    CheckImageSize(placement.imageSize);
    if (shell::Status.ErrorCount != errorsBefore) {
        shell::LogMessage("   Nothing written: the program has errors");
        return false;
    }
    const std::string generatorName = base + ".$gn";
    const std::string listingName = listing ? base + ".Lst" : "";
    generator::WriteGeneratorFiles(ProgramFileName(base), generatorName, listingName);
    if (listing && shell::Status.ErrorCount == errorsBefore) AppendDisassembly(generatorName, listingName);
    return shell::Status.ErrorCount == errorsBefore;
}

}  // namespace builder
