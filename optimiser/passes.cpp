// The pass loop: one input file's optimisation from load to save, the passes over the
// program with the optimisations each opcode selects, compaction between passes and the
// renumbering of local labels at the end.
#include <algorithm>

#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

OptimiserState Optimiser;

using bytecode::Bytecode;
using bytecode::WritableStore;
using bytecode::Instruction;
using bytecode::MutableSlot;
using bytecode::Slot;
using shell::Run;

namespace {

using Optimisation = void (*)(int32_t);

// The optimisations that the first three characters of the current slot's opcode select.
// Columns: opcode start; the optimisations, in the order they run; one more that runs
// after them in the first pass only. Any other opcode selects none.
struct DispatchRow {
    const char* opcodeStart;
    Optimisation steps[5];
    Optimisation firstPassStep;
};

const DispatchRow DispatchTable[] = {
    {"ABS", {RemoveConsecutiveAbs}, nullptr},
    {"ARG", {RemoveDuplicateArgMarkers}, nullptr},
    {"BYT", {RemoveDeadCodeAfterVariable}, nullptr},
    {"WOR", {RemoveDeadCodeAfterVariable}, nullptr},
    {"LON", {RemoveDeadCodeAfterVariable}, nullptr},
    {"CHA", {RemoveDeadCodeAfterVariable}, nullptr},
    {"REA", {RemoveDeadCodeAfterVariable}, nullptr},
    {"SKI", {RemoveDeadCodeAfterVariable}, nullptr},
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
    {"LAB", {RemoveUnusedLabels, RemoveConsecutiveLabels}, nullptr},
    {"LIB", {RemoveDeadCodeAfterLib}, RemoveLinkedLibs},
    {"NOT", {RemoveConsecutiveNot, FixInvertedConditionals}, nullptr},
    {"RET", {RemoveDeadCodeAfterReturn}, nullptr},
};

// Looked up at every slot of every pass, so the three characters are compared directly.
const DispatchRow* SelectedOptimisations(const std::string& opcode) {
    if (opcode.size() < 3) return nullptr;
    for (const DispatchRow& row : DispatchTable) {
        const char* start = row.opcodeStart;
        if (opcode[0] == start[0] && opcode[1] == start[1] && opcode[2] == start[2]) return &row;
    }
    return nullptr;
}

void WriteLog(const std::string& text) { shell::WriteTextLine(Run.LogFile, text); }
bool LogOpen() { return shell::IsOpen(Run.LogFile); }

// A heading and the whole program in the log.
void LogListing(bool blankBefore, const std::string& heading) {
    if (!LogOpen()) return;
    if (blankBefore) WriteLog("");
    WriteLog(heading);
    WriteLog("");
    ListBytecode();
}

// A load whose count ran beyond the store's room gets the room, so that every slot of
// the program can be read and edited.
void EnsureStoreRoom() {
    if (WritableStore().codeCount < 0) WritableStore().codeCount = 0;
    size_t needed = static_cast<size_t>(Bytecode.codeCount) + 1;
    if (WritableStore().slots.size() < needed) WritableStore().slots.resize(needed);
}

void StartPass() {
    WritableStore().loopCount += 1;
    Optimiser.passChanged = false;
    Optimiser.tracePending = false;
    Optimiser.windowStart = 0;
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
        const DispatchRow* row = SelectedOptimisations(Slot(i).opcode);
        if (row) {
            for (Optimisation step : row->steps)
                if (step) step(i);
            if (firstPass && row->firstPassStep) row->firstPassStep(i);
        }
        FlushTrace();
    }
}

void CompactBetweenPasses() {
    LogListing(true, "Before compacting ...");
    if (Run.Verbose) shell::PrintLine("   Compacted Code");
    CompactBytecode();
    if (Optimiser.passChanged) LogListing(false, "After compacting ...");
}

}  // namespace

void CreateCaptureRegisters() {
    for (std::string& capture : Optimiser.captures) capture.clear();
}

void OptimiseFile(const std::string& file) {
    shell::LogMessage("Optimising " + file);
    bytecode::BytecodeInit("BYTECODE");
    bytecode::BytecodeLoad(file, ".$bi", "From Compile");
    OptimiseBytecode();
    bytecode::BytecodeSave(file, ".$bo", "For Compile",
                           "Bytecode After Optimisation ( " + shell::NumberText(Bytecode.loopCount) + " passes )");
}

void OptimiseBytecode() {
    EnsureStoreRoom();
    // Nothing of an earlier file's trace or pending work carries into this one.
    ClearTraceMarks();
    IndexProgram();
    Optimiser.deletionsPending = false;
    LogListing(true, "Initial bytecode ...");
    WritableStore().loopCount = 0;
    for (;;) {
        StartPass();
        if (Bytecode.loopCount == 1) FirstPassSteps();
        WalkProgram();
        if (!Optimiser.passChanged && Optimiser.deletionsPending) CompactBetweenPasses();
        if (!Optimiser.passChanged) break;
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

// Squeezes the slots marked "---" out of the program. Deleted slots at the end go
// quietly; one inside the program counts as a change and so earns another pass, in which
// slots that have just become neighbours can match.
void CompactBytecode() {
    if (Bytecode.slots.empty()) return;
    EnsureStoreRoom();
    MutableSlot(0).opcode.clear();
    while (WritableStore().codeCount > 0 && MutableSlot(WritableStore().codeCount).opcode == "---") WritableStore().codeCount -= 1;
    int32_t kept = 0;
    for (int32_t slot = 1; slot <= Bytecode.codeCount; ++slot) {
        if (Slot(slot).opcode == "---") {
            Optimiser.passChanged = true;
            continue;
        }
        kept += 1;
        // A copy, not a move: slots beyond the new end keep what they held.
        if (kept != slot) MutableSlot(kept) = MutableSlot(slot);
    }
    WritableStore().codeCount = kept;
    Optimiser.deletionsPending = false;
    bytecode::FindDataStart();
    IndexProgram();
}

// Local labels ("@..." names) become "@1", "@2" ... in the order of their LAB slots, and
// every operand that names one follows it. The new names are first written with a
// leading space, so that a renamed label is not numbered again and no new name can equal
// an old one still waiting for its turn; the spaces go at the end.
void RenumberLabels() {
    EnsureStoreRoom();
    int32_t end = Bytecode.codeCount;
    // The slots whose operand may name a local label, by that name.
    std::unordered_map<std::string, std::vector<int32_t>> users;
    for (int32_t slot = 1; slot <= end; ++slot) {
        const std::string& operand = Slot(slot).operand;
        if (!operand.empty() && operand[0] == '@') users[operand].push_back(slot);
    }
    int32_t number = 0;
    for (int32_t slot = 1; slot <= end; ++slot) {
        const Instruction& label = Slot(slot);
        if (label.opcode != "LAB" || label.operand.empty() || label.operand[0] != '@') continue;
        number += 1;
        auto found = users.find(label.operand);
        if (found == users.end()) continue;
        std::string newName = " @" + shell::NumberText(number);
        for (int32_t user : found->second) MutableSlot(user).operand = newName;
        users.erase(found);
    }
    if (number > 0) {
        if (Run.Verbose) shell::PrintLine("   Re-Numbered Labels");
        for (int32_t slot = 1; slot <= end; ++slot) {
            std::string& operand = MutableSlot(slot).operand;
            if (!operand.empty() && operand[0] == ' ') operand = shell::TrimLeft(operand);
        }
    }
    IndexProgram();
}

}  // namespace optimiser
