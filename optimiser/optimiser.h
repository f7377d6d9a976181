// The optimiser: the Optimise program's per-file work and the pass loop that improves the
// program held in the bytecode store. Its machinery and the optimisations themselves are
// declared in machinery.h and optimisations.h, which only this subsystem includes.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace optimiser {

// The optimiser's process-wide state. The capture registers are never cleared: they keep
// their contents from one pattern, pass and file to the next. The trace state lives for
// one pattern window.
struct OptimiserState {
    std::string captures[10];
    bool passChanged = false;       // something changed in the current pass
    bool deletionsPending = false;  // slots marked "---" since the last compaction
    bool tracePending = false;      // a change of the current window awaits its trace box
    int32_t windowStart = 0;
    int32_t windowEnd = 0;
    // Per slot (index = slot number): changed or shown in the current trace box, and the
    // slot's fields as they were before the change being traced.
    std::vector<char> touched;
    std::vector<std::string> oldOpcode, oldPrefix, oldOperand;
    // The slots whose touched flag is set, so that clearing the marks costs what was
    // marked rather than a walk over the whole program.
    std::vector<int32_t> touchedSlots;

    // Lookups by name over slots 1..indexedCount, kept in step by every edit the
    // machinery makes: label slots (opcode beginning "LAB") by their operand, and live
    // slots (opcode not "---") whose prefix begins "#MEM+" by their operand.
    std::unordered_map<std::string, std::set<int32_t>> labelSlots;
    std::unordered_map<std::string, std::set<int32_t>> referenceSlots;
    int32_t indexedCount = 0;
};
extern OptimiserState Optimiser;

// The most passes one file is given; a program still changing then is saved as it stands.
constexpr int32_t PassLimit = 1000;

// Empties the capture registers (done once, before the first input file).
void CreateCaptureRegisters();
// One input file: initialise the store, load the ".$bi" twin, optimise, save the ".$bo".
void OptimiseFile(const std::string& file);
// The pass loop over the program in the store.
void OptimiseBytecode();

// The help screens of Optimise.
void ShowOptimiserUsage();
void ShowOptimiserAdvancedHelp();

}  // namespace optimiser
