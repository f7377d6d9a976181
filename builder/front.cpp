// The front stage: lcc's stack code in, a bytecode file out. The lcc files are read as
// operator trees and rewritten where the conversion could not take stock lcc output
// (front_trees.cpp, front_program.cpp); each is then converted into the one store, start-up
// code fills the pointer-valued data, signed right shifts keep their sign, and the stage
// writes the bytecode file with the function signatures and the data alignments beside
// it. A stage that counted an error writes none of them.
#include "builder/front.h"

#include <algorithm>

#include "builder/builder.h"
#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "shell/shell.h"

namespace builder {

namespace {

using bytecode::Bytecode;
using bytecode::Slot;

// The rewritten text of one lcc file while the conversion reads it; deleted after.
const char* const ConvertedExtension = ".$fs";

// The files the stage writes, beside each other.
const char* const OutputExtensions[] = {".$bi", ".$sy", ".$al"};

// What the conversion of all units gives besides the store: the data alignments, and the
// pointer-valued data with the names they have in the store and their lines in the
// program's numbering, for the start-up code to fill.
struct ConvertedProgram {
    std::vector<std::string> alignments;  // "table 4"
    std::vector<PointerItem> pointers;
};

bool WriteLines(const std::string& file, const std::vector<std::string>& lines) {
    shell::TextOutput output;
    if (!shell::CreateTextOutput(output, file)) {
        shell::ReportError("Cannot create '" + file + "'");
        return false;
    }
    for (const std::string& line : lines) shell::WriteTextLine(output, line);
    shell::CloseTextOutput(output);
    return true;
}

// Converts one unit: writes its rewritten text, loads that "From Lcc", and gives the new
// slots and data records the numbers of the lines they came from in the unit's own text
// (counted, as the conversion counts, over the non-empty lines of every unit so far).
bool ConvertUnit(const LccUnit& unit, const ProgramFacts& program, size_t unitIndex, const std::string& outputBase,
                 int32_t lineBase) {
    const std::vector<OutputLine> lines = RewrittenLines(unit, program, unitIndex);
    const std::string file = outputBase + ConvertedExtension;
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const OutputLine& line : lines) texts.push_back(line.text);
    if (!WriteLines(file, texts)) return false;
    const int32_t firstSlot = Bytecode.codeCount + 1;
    const int32_t firstRecord = Bytecode.dataCount + 1;
    const int32_t linesBefore = Bytecode.lccLine;
    bytecode::BytecodeLoad(file, ConvertedExtension, "From Lcc");
    shell::DeleteFileOrFail(file);
    const auto original = [&](int32_t line) {
        const int32_t read = line - linesBefore;  // 0 for the jump to main each load starts with
        if (read <= 0) return lineBase;
        if (read > static_cast<int32_t>(lines.size())) return lineBase + static_cast<int32_t>(unit.lines.size());
        return lineBase + lines[static_cast<size_t>(read - 1)].origin + 1;
    };
    for (int32_t n = firstSlot; n <= Bytecode.codeCount; ++n) bytecode::SetSlotLine(n, original(Slot(n).line));
    for (int32_t n = firstRecord; n <= Bytecode.dataCount; ++n)
        bytecode::SetDataLine(n, original(Bytecode.data[static_cast<size_t>(n)].line));
    return true;
}

// Pushes the run-time address of name + offset.
void AppendAddress(const std::string& name, int32_t offset) {
    bytecode::AppendInstruction("NUM.P32", bytecode::MemoryPrefix + name);
    if (offset == 0) return;
    bytecode::AppendInstruction("NUM.S32", bytecode::LiteralPrefix + shell::NumberText(offset));
    bytecode::AppendInstruction("ADD.P32", "");
}

// The start-up code stores the run-time address of every pointer-valued datum's target
// into its placeholder word. It stands first in the program, before the jump to main that
// every converted file starts with, so it runs once before main; and it needs no label,
// which the optimiser would remove with the code behind it once the jump to it, a jump
// to the next instruction, was gone. Every label it names stays alive for the optimiser.
void AddStartUpCode(const std::vector<PointerItem>& pointers) {
    const int32_t programEnd = Bytecode.codeCount;
    for (const PointerItem& pointer : pointers) {
        bytecode::SetLccLine(pointer.line);
        AppendAddress(pointer.label, pointer.offset);
        AppendAddress(pointer.target, pointer.targetOffset);
        bytecode::AppendInstruction("PTI.P32", "");
    }
    bytecode::BringToFront(programEnd + 1);
}

// lcc's signed right shift (RSHI4) arrives as SHR.S32, which the instruction set
// implements as the logical shift; C programs expect -64 >> 2 to give -16, which is the
// arithmetic shift ASR.S32.
void KeepSignedShifts() {
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
        const std::string& opcode = Slot(n).opcode;
        if (shell::StartsWith(opcode, "SHR.S"))
            bytecode::SetSlotField(n, bytecode::SlotField::Opcode, "ASR" + opcode.substr(3));
    }
}

// Converts every unit into one store, in order, and ends the program.
bool ConvertProgram(const std::vector<LccUnit>& units, const ProgramFacts& program, const std::string& outputBase,
                    ConvertedProgram& converted) {
    bytecode::BytecodeInit("ASSEMBLER");
    int32_t lineBase = 0;
    for (size_t u = 0; u < units.size(); ++u) {
        const LccUnit& unit = units[u];
        if (!ConvertUnit(unit, program, u, outputBase, lineBase)) return false;
        const std::string prefix = Bytecode.labelPrefix;
        const auto& renames = program.renames[u];
        for (const DataLabel& label : unit.dataLabels)
            converted.alignments.push_back(StoreName(label.name, prefix, renames) + " " +
                                           shell::NumberText(label.alignment));
        for (const PointerItem& item : unit.pointers)
            converted.pointers.push_back(PointerItem{StoreName(item.label, prefix, renames), item.offset,
                                                     StoreName(item.target, prefix, renames), item.targetOffset,
                                                     lineBase + item.line + 1});
        lineBase += static_cast<int32_t>(unit.lines.size());
    }
    AddStartUpCode(converted.pointers);
    bytecode::SetLccLine(lineBase);
    KeepSignedShifts();
    bytecode::CloseProgram();
    return true;
}

void RemoveOutputs(const std::string& outputBase) {
    for (const char* extension : OutputExtensions) shell::DeleteFileOrFail(outputBase + extension);
}

}  // namespace

bool FrontStage(const std::vector<std::string>& lccFiles, const std::string& outputBase) {
    const int32_t errorsBefore = shell::Status.ErrorCount;
    const auto failed = [&] { return shell::Status.ErrorCount != errorsBefore; };
    shell::LogMessage("Front stage for " + outputBase);
    if (lccFiles.empty()) shell::ReportError("No lcc files to convert");
    std::vector<LccUnit> units;
    units.reserve(lccFiles.size());
    for (const std::string& file : lccFiles) units.push_back(ReadLccUnit(file));
    ProgramFacts program;
    if (!failed()) program = JoinUnits(units);
    ConvertedProgram converted;
    if (!failed()) ConvertProgram(units, program, outputBase, converted);
    if (!failed() && WriteLines(outputBase + ".$sy", SignatureLines(units, program)) &&
        WriteLines(outputBase + ".$al", converted.alignments))
        bytecode::BytecodeSave(outputBase + ".$bi", ".$bi", "For Optimise", "Bytecode Before Optimisation");
    if (failed()) {
        RemoveOutputs(outputBase);
        return false;
    }
    return true;
}

}  // namespace builder
