// The pass loop: one input file's optimisation from load to save, the passes over the
// program with the optimisations each opcode selects, and compaction between passes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

OptimiserState Optimiser;

using bytecode::Bytecode;
using bytecode::Slot;
using shell::Options;

namespace {

// The dispatch table's key for the row that the mnemonic of every data item selects.
const char* const DataItemKey = "data item";

// The first three characters of a text, as one number.
uint32_t MnemonicKey(const char* text) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[2]));
}

}  // namespace

const DispatchRow DispatchTable[] = {
    {"ABS", {RemoveConsecutiveAbs}, nullptr},
    {"ARG", {RemoveDuplicateArgMarkers}, nullptr},
    {DataItemKey, {RemoveDeadCodeAfterVariable}, nullptr},
    {"DIV", {ReplaceDivWithSignedShiftRight}, nullptr},
    {"ENT", {ReduceEnterFollowedByExit}, nullptr},
    {"EXT", {RemoveDeadCodeAfterExit}, nullptr},
    {"JEQ", {CreateBooleanConditional}, nullptr},
    {"JNE", {CreateBooleanConditional}, nullptr},
    {"JPI",
     {RemoveJumpToNext, UpdateJumpToJump, UpdateJumpToExit, UpdateJumpToReturn, RemoveDeadCodeAfterJump},
     nullptr},
    {"JPT", {OptimiseJumpTrue}, nullptr},
    {"JPF", {OptimiseJumpFalse}, nullptr},
    {"JSI", {RemoveCallViaVector}, nullptr},
    {bytecode::LabelOpcode, {RemoveUnusedLabels, RemoveConsecutiveLabels}, nullptr},
    {"LIB", {RemoveDeadCodeAfterLib}, RemoveLinkedLibs},
    {"NOT", {RemoveConsecutiveNot, FixInvertedConditionals}, nullptr},
    {"RET", {RemoveDeadCodeAfterReturn}, nullptr},
};
const int DispatchRowCount = sizeof DispatchTable / sizeof DispatchTable[0];

bool HasDataItemMnemonic(const std::string& opcode) {
    if (opcode.size() < 3) return false;
    for (int n = 0; n < bytecode::DataItemCount; ++n)
        if (MnemonicKey(opcode.data()) == MnemonicKey(bytecode::DataItemTable[n].opcode)) return true;
    return false;
}

namespace {

// The rows of the dispatch table under each mnemonic that selects them (the data items'
// row once for each data item), in the order of the mnemonics, built on first use. The
// lookup runs at every slot of every pass, so it searches numbers rather than texts.
struct KeyedRow {
    uint32_t mnemonic;
    const DispatchRow* row;
};
const std::vector<KeyedRow>& RowsByMnemonic() {
    static const std::vector<KeyedRow> rows = [] {
        std::vector<KeyedRow> keyed;
        for (const DispatchRow& row : DispatchTable) {
            if (row.opcodeStart != DataItemKey) {
                keyed.push_back({MnemonicKey(row.opcodeStart), &row});
                continue;
            }
            for (int n = 0; n < bytecode::DataItemCount; ++n)
                keyed.push_back({MnemonicKey(bytecode::DataItemTable[n].opcode), &row});
        }
        std::sort(keyed.begin(), keyed.end(),
                  [](const KeyedRow& a, const KeyedRow& b) { return a.mnemonic < b.mnemonic; });
        return keyed;
    }();
    return rows;
}

}  // namespace

const DispatchRow* SelectedOptimisations(const std::string& opcode) {
    if (opcode.size() < 3) return nullptr;
    const uint32_t mnemonic = MnemonicKey(opcode.data());
    const std::vector<KeyedRow>& rows = RowsByMnemonic();
    auto found = std::lower_bound(rows.begin(), rows.end(), mnemonic,
                                  [](const KeyedRow& keyed, uint32_t key) { return keyed.mnemonic < key; });
    return found != rows.end() && found->mnemonic == mnemonic ? found->row : nullptr;
}

void RunSelectedOptimisations(int32_t i, bool firstPass) {
    const DispatchRow* row = SelectedOptimisations(Slot(i).opcode);
    if (!row) return;
    for (Optimisation step : row->steps)
        if (step) step(i);
    if (firstPass && row->firstPassStep) row->firstPassStep(i);
}

namespace {

// A pass begins: the store counts it, and nothing has changed in it yet.
void StartPass() {
    bytecode::SetLoopCount(Bytecode.loopCount + 1);
    BeginPass();
}

// Global variables go to the top of memory by size, and calls of assembly routines on
// constant strings become the instructions they spell; both once per file.
void FirstPassSteps() {
    MoveVariablesToTop(4);
    MoveVariablesToTop(2);
    MoveVariablesToTop(1);
    InsertAsmCode();
}

// One walk over the program as it stood when the walk began; slots appended on the way
// are left to the next pass.
void WalkProgram() {
    bool firstPass = Bytecode.loopCount == 1;
    int32_t end = Bytecode.codeCount;
    for (int32_t i = 1; i <= end; ++i) {
        RunSelectedOptimisations(i, firstPass);
        FlushTrace();
    }
}

void CompactBetweenPasses() {
    LogListing(true, "Before compacting ...");
    if (Options.Verbose) shell::PrintLine("   Compacted Code");
    CompactBytecode();
    if (Optimiser.pass.changed) LogListing(false, "After compacting ...");
}

}  // namespace

void CreateCaptureRegisters() { Optimiser.run = RunRecord(); }

void BeginPass() { Optimiser.pass = PassRecord(); }

void OptimiseFile(const std::string& file) {
    shell::LogMessage("Optimising " + file);
    bytecode::BytecodeInit("BYTECODE");
    bytecode::BytecodeLoad(file, ".$bi", "From Compile");
    OptimiseBytecode();
    bytecode::BytecodeSave(file, ".$bo", "For Compile",
                           "Bytecode After Optimisation ( " + shell::NumberText(Bytecode.loopCount) + " passes )");
}

void OptimiseBytecode() {
    // Nothing of an earlier file's trace or pending work carries into this one.
    BeginFile();
    LogListing(true, "Initial bytecode ...");
    bytecode::SetLoopCount(0);
    for (;;) {
        StartPass();
        if (Bytecode.loopCount == 1) FirstPassSteps();
        WalkProgram();
        if (!Optimiser.pass.changed && Optimiser.file.deletionsPending) CompactBetweenPasses();
        if (!Optimiser.pass.changed) break;
        // A program that still changes after this many passes never settles (a routine
        // that only calls itself is rewritten into itself every pass): keep it as it is.
        if (Bytecode.loopCount >= PassLimit) {
            shell::ReportError("Optimisation stopped after " + shell::NumberText(PassLimit) + " passes");
            break;
        }
    }
    RenumberLabels();
    LogListing(false, "Final bytecode ...");
}

}  // namespace optimiser
