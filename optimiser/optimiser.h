// The optimiser: the Optimise program's per-file work and the pass loop that improves the
// program held in the bytecode store. Its machinery and the optimisations themselves are
// declared in machinery.h and optimisations.h, which only this subsystem includes.
#pragma once

#include <cstdint>
#include <string>

namespace optimiser {

// The optimiser's state, as records of one lifetime each. Each record is reset by one
// function at the start of its lifetime and by nothing else.

// The run: the capture registers of the pattern language keep their contents from one
// pattern, pass and file to the next. Reset: CreateCaptureRegisters, once before the
// first input file.
struct RunRecord {
    std::string captures[10];
};

// One input file (the program in the store, from load to save). Reset: BeginFile, which
// also builds the machinery's own per-file records (the lookups by name and the trace
// marks of every slot).
struct FileRecord {
    bool deletionsPending = false;  // slots marked "---" since the last compaction
};

// One pass over the program. Reset: BeginPass.
struct PassRecord {
    bool changed = false;  // something changed in this pass
};

// One pattern window: the slots a pattern matched, and whether a change made in them
// awaits its trace box. Reset: BeginPattern; FlushTrace writes the box and closes the
// window, leaving the record as it starts.
struct WindowRecord {
    int32_t start = 0;  // the first slot matched; 0 while nothing has matched
    int32_t end = 0;    // the last slot of the window; before a match, the pattern's length - 1
    bool tracePending = false;
};

struct OptimiserState {
    RunRecord run;
    FileRecord file;
    PassRecord pass;
    WindowRecord window;
};
extern OptimiserState Optimiser;

// The most passes one file is given; a program still changing then is saved as it stands.
constexpr int32_t PassLimit = 1000;

// The resets of the records above (BeginPattern, the window's, is in machinery.h).
// Empties the capture registers (done once, before the first input file).
void CreateCaptureRegisters();
// Starts the optimisation of the program in the store as it stands: no deletion pending,
// the lookups built from the store, the trace marks cleared and sized to the store's room.
void BeginFile();
// Starts a pass: nothing has changed in it yet.
void BeginPass();
// One input file: initialise the store, load the ".$bi" twin, optimise, save the ".$bo".
void OptimiseFile(const std::string& file);
// The pass loop over the program in the store.
void OptimiseBytecode();

// The help screens of Optimise.
void ShowOptimiserUsage();
void ShowOptimiserAdvancedHelp();

}  // namespace optimiser
