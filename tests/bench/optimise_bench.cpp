// Timing program for the optimiser (not a test): generates a program of 100,000
// instructions that gives every kind of optimisation work (thousands of procedures with
// locals, jumps to jumps, dead code, string literals, globals, divisions by powers of two,
// comparisons with zero, inserted assembly), saves it as a ".$bi" file in a temporary
// folder, then loads, optimises and saves it as Optimise does, and prints the times.
// With the argument "log" the run also writes the optimiser's log (listings and a trace
// box for every change), as "/LOG" does.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bytecode/store.h"
#include "tests/bench/bench_program.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace {

const int32_t ProgramSize = 100000;
const int GlobalCount = 600;

using bench::Add;
using bench::AddLabel;

void AddString(const std::string& label, const std::string& text) {
    AddLabel(label);
    for (char c : text) Add("CHAR", "", std::string("'") + c + "'");
    Add("CHAR", "", "0");
}

// One procedure: locals, a global, a division (by four, by one, or by six, which stays), a
// comparison with zero, a string literal passed to a library routine with a duplicate
// argument marker, a call of the procedure before it (now and then through a forwarding
// routine), jumps to jumps, to the next slot, to an exit and to a return, repeated ABS
// and NOT, an inverted conditional, two labels together, inserted assembly, dead code
// after a jump and after the return.
void AddProcedure(int k) {
    std::string n = std::to_string(k);
    std::string local = "@" + n + "_";
    std::string previous = "f" + std::to_string(k - 1);
    if (k > 0 && k % 6 == 0) {
        // A routine that only forwards its call: its callers call the inner routine.
        AddLabel("v" + n);
        Add("ENT");
        Add("NUM.P32", "#MEM+", previous);
        Add("JSI");
        Add("EXT");
    }
    if (k % 9 == 0) {
        // An empty routine keeps no frame.
        AddLabel("e" + n);
        Add("NUM.I32", "#", "4");
        Add("ENT");
        Add("EXT");
    }
    AddLabel("f" + n);
    Add("NUM.I32", "#", "8");
    Add("ENT");
    Add("NUM.P32", "#LOC+", "0");
    Add("NUM.P32", "#MEM+", "g" + std::to_string(k % GlobalCount));
    Add("GTI.I32");
    if (k % 7 == 0) {
        Add("ABS.S32");
        Add("ABS.S32");
    }
    if (k % 11 == 0) {
        Add("NOT.I32");
        Add("NOT.I32");
    }
    Add("PTI.I32");
    Add("NUM.P32", "#LOC+", "0");
    Add("GTI.S32");
    Add("NUM.I32", "#", k % 5 == 0 ? "1" : k % 3 == 0 ? "4" : "6");
    Add("DIV.S32");
    Add("NUM.P32", "#LOC+", "4");
    Add("PTI.S32");
    Add("NUM.P32", "#LOC+", "4");
    Add("GTI.I32");
    Add("NUM.I32", "#", "0");
    Add("NUM.P32", "#MEM+", local + "1");
    Add(k % 2 ? "JEQ.I32" : "JNE.I32");
    if (k % 4 == 0) {
        Add("NUM.P32", "#LOC+", "0");
        Add("GTI.I32");
        Add("NOT.I32");
        Add("NUM.P32", "#MEM+", local + "7");
        Add("JPF.I32");
    }
    Add("NUM.P32", "#LOC+", "0");
    Add("ARG.I32");
    Add("NUM.P32", "#MEM+", local + "s");
    Add("ARG.P32");
    Add("NUM.P32", "#MEM+", "printf");
    Add("JSI");
    if (k % 10 == 0) {
        Add("NUM.P32", "#MEM+", local + "a");
        Add("ARG.P32");
        Add("NUM.P32", "#MEM+", "asm");
        Add("JSI");
    }
    if (k % 9 == 0) {
        Add("NUM.P32", "#MEM+", "e" + n);
        Add("JSI");
    }
    if (k > 0) {
        Add("NUM.P32", "#MEM+", k % 6 == 0 ? "v" + n : previous);
        Add("JSI");
    }
    Add("NUM.P32", "#MEM+", local + "5");
    Add("JPI");
    AddLabel(local + "5");
    const char* target = k % 8 == 0 ? "4" : k % 8 == 1 ? "6" : k % 8 == 2 ? "8" : "2";
    Add("NUM.P32", "#MEM+", local + target);
    Add("JPI");
    Add("NUM.I32", "#", "1");
    AddLabel(local + "1");
    Add("NUM.P32", "#MEM+", local + "3");
    Add("JPI");
    AddLabel(local + "2");
    Add("NUM.P32", "#MEM+", local + "3");
    Add("JPI");
    AddLabel(local + "6");
    AddLabel(local + "7");
    AddLabel(local + "3");
    Add("NUM.P32", "#LOC+", "4");
    Add("GTI.I32");
    AddLabel(local + "8");
    Add("RET.I32");
    Add("NUM.I32", "#", "2");
    AddLabel(local + "4");
    Add("EXT");
    Add("NUM.I32", "#", "3");
    AddString(local + "s", "ok");
    if (k % 10 == 0) AddString(local + "a", "NOT.I32");
    if (k % 50 == 0) AddString(local + "u", "unused");
}

void GenerateProgram() {
    bytecode::BytecodeInit("BYTECODE");
    Add("NUM.P32", "#MEM+", "main");
    Add("JPI");
    AddLabel("printf");
    Add("LIB");
    Add("NUM.I32", "#", "3");  // dead code after a library stub
    AddLabel("printf");
    Add("LIB");
    AddLabel("asm");
    Add("LIB");
    AddLabel("f0");  // a stub for a routine the program defines itself
    Add("LIB");
    AddString("@stray", "x");
    Add("ADD.I32");  // dead code after a variable
    int procedures = 0;
    // Room for main, the globals and END.
    while (bytecode::Bytecode.codeCount < ProgramSize - 12 - 2 * GlobalCount - 120) AddProcedure(procedures++);
    AddLabel("main");
    Add("ENT");
    Add("NUM.P32", "#MEM+", "@stray");
    Add("ARG.P32");
    Add("NUM.P32", "#MEM+", "printf");
    Add("JSI");
    Add("NUM.P32", "#MEM+", "f" + std::to_string(procedures - 1));
    Add("JSI");
    Add("EXT");
    const char* kinds[] = {"LONG", "WORD", "BYTE"};
    for (int g = 0; g < GlobalCount; ++g) {
        AddLabel("g" + std::to_string(g));
        Add(kinds[g % 3], "", "0");
    }
    while (bytecode::Bytecode.codeCount < ProgramSize - 2) {
        AddLabel("spare" + std::to_string(bytecode::Bytecode.codeCount));
        Add("LONG", "", "0");
    }
    if (bytecode::Bytecode.codeCount < ProgramSize - 1) Add("LONG", "", "0");  // the last variable's second item
    Add("END");
    std::printf("Generated %d instructions: %d procedures, %d globals\n", bytecode::Bytecode.codeCount, procedures,
                GlobalCount);
}

// The trace messages of the optimisations, to show which ones the run exercised.
const char* const TraceMessages[] = {
    "Removed Consecutive Abs", "Removed Consecutive Not", "Fixed Inverted Conditional",
    "Removed duplicate Arg markers", "Removed Div by One", "Replaced Div with Signed Shift Right",
    "Reduce Enter followed by Exit", "Created Boolean conditional", "Removed Jump To Next",
    "Updated Jump To Jump", "Updated Jump To Exit", "Updated Jump To Return", "Compacted Call via Vector",
    "Removed Dead Code After Variable", "Removed Dead Code After Exit", "Removed Dead Code After Jump",
    "Removed Dead Code After Lib", "Removed Dead Code After Return", "Removed unused literal",
    "Removed unused variable", "Removed unused local label", "Removed unused function label",
    "Removed consecutive label", "Removed Duplicate Lib", "Removed Linked Lib", "Moved variable to top of memory",
    "Inserted Asm Code"};

// The log is read line by line as a plain stream: it is far larger than any input the
// tools accept.
void PrintMessageCounts(const std::filesystem::path& log) {
    std::ifstream input(log, std::ios::binary);
    if (!input) return;
    std::string line;
    std::vector<long> counts(sizeof TraceMessages / sizeof *TraceMessages, 0);
    while (std::getline(input, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (size_t m = 0; m < counts.size(); ++m)
            if (line == TraceMessages[m]) ++counts[m];
    }
    for (size_t m = 0; m < counts.size(); ++m) std::printf("%8ld  %s\n", counts[m], TraceMessages[m]);
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    bool withLog = argc > 1 && std::string(argv[1]) == "log";
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("optimise_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    shell::Status.ErrorCount = 0;

    GenerateProgram();
    bytecode::BytecodeSave("bench", ".$bi", "For Compile", "");
    optimiser::CreateCaptureRegisters();
    if (withLog) shell::CreateTextOutput(shell::Console.LogFile, "bench.log");

    auto start = std::chrono::steady_clock::now();
    bytecode::BytecodeInit("BYTECODE");
    bytecode::BytecodeLoad("bench", ".$bi", "From Compile");
    double load = Milliseconds(start);
    auto optimiseStart = std::chrono::steady_clock::now();
    optimiser::OptimiseBytecode();
    double optimise = Milliseconds(optimiseStart);
    auto saveStart = std::chrono::steady_clock::now();
    bytecode::BytecodeSave("bench", ".$bo", "For Compile",
                           "Bytecode After Optimisation ( " + shell::NumberText(bytecode::Bytecode.loopCount) +
                               " passes )");
    double save = Milliseconds(saveStart);
    double total = Milliseconds(start);
    if (withLog) {
        shell::CloseTextOutput(shell::Console.LogFile);
        std::printf("Log of %.1f MB written; windows changed, by message:\n",
                    static_cast<double>(std::filesystem::file_size(folder / "bench.log")) / 1e6);
        PrintMessageCounts(folder / "bench.log");
    }

    std::printf("Load %.1f ms, optimise %.1f ms (%d passes, %d instructions saved, %d left), save %.1f ms\n", load,
                optimise, bytecode::Bytecode.loopCount, bytecode::Bytecode.savedCount, bytecode::Bytecode.codeCount,
                save);
    std::printf("Total: %.1f ms\n", total);

    std::error_code error;
    std::filesystem::current_path(folder.parent_path(), error);
    std::filesystem::remove_all(folder, error);
    return 0;
}
