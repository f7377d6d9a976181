// Timing program for the link stage's placement (not a test): generates programs of
// 25,000, 50,000 and 100,000 instructions, or of the one size given as its argument
// (procedures with locals and arguments, forward and backward jumps and calls, library
// calls, literals of every size, globals of every width), numbers their opcodes, then
// places each and writes its generator file and listing as the link stage does, and
// prints the times. Images this large exceed the chip's memory; the stage would refuse
// them after placing, which is what is timed here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/place.h"
#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "tests/bench/bench_program.h"
#include "generator/writer.h"
#include "shell/shell.h"

namespace {

const int GlobalCount = 500;

using bench::Add;
using bench::AddLabel;
using bench::NextLine;

// One procedure: a frame, loads and stores of locals, arguments and globals, literals
// from packed to four bytes, a library multiplication, a forward conditional jump and a
// loop back, and calls of the procedures before and after it.
void AddProcedure(int k, int procedures) {
    const std::string n = std::to_string(k);
    AddLabel("f" + n);
    Add("NUM.I32", "#", "16");
    Add("ENT");
    for (int step = 0; step < 4; ++step) {
        const std::string local = "@" + n + "_" + std::to_string(step);
        AddLabel(local);
        Add("NUM.P32", "#LOC+", std::to_string(4 * step));
        Add("NUM.P32", "#MEM+", "g" + std::to_string((k + step) % GlobalCount) + "+" + std::to_string(step));
        Add("GTI.S32");
        Add("PTI.S32");
        Add("NUM.P32", "#ARG+", "0");
        Add("GTI.S32");
        Add("NUM.S32", "#", std::to_string(step == 0 ? 64 : step == 1 ? 1000 : step == 2 ? 100000 : -500));
        Add("MPY.S32", "#LIB+", "0");
        Add("LMM");
        Add("NUM.P32", "#MEM+", "@" + n + "_skip");
        Add("JPT.I32");
        Add("NUM.P32", "#LOC+", std::to_string(4 * step));
        Add("GTI.S32");
        Add("ARG.S32");
        Add("NUM.P32", "#MEM+", "f" + std::to_string((k + 1) % procedures));
        Add("JSI");
        Add("NUM.P32", "#MEM+", local);
        Add("JPI");
    }
    AddLabel("@" + n + "_skip");
    Add("NUM.P32", "#MEM+", "f" + std::to_string(k > 0 ? k - 1 : 0));
    Add("JSI");
    Add("EXT");
}

// A program of about `size` instructions.
void GenerateProgram(int32_t size) {
    bytecode::ResetStore();
    bytecode::BytecodeInit("ASSEMBLER");
    bytecode::InitLibraryStore();
    bytecode::AddInternalLibrary("MPY.S32");
    NextLine = 0;
    Add("NUM.P32", "#MEM+", "main");
    Add("JPI");
    // Instructions of a procedure, and of everything else (the globals take 8 in 3).
    const int perProcedure = 3 + 4 * 19 + 4;
    const int rest = 2 + 5 + (8 * GlobalCount + 2) / 3 + 1;
    const int procedures = std::max(1, (size - rest + perProcedure - 1) / perProcedure);
    for (int k = 0; k < procedures; ++k) AddProcedure(k, procedures);
    AddLabel("main");
    Add("ENT");
    Add("NUM.P32", "#MEM+", "f0");
    Add("JSI");
    Add("EXT");
    for (int g = 0; g < GlobalCount; ++g) {
        AddLabel("g" + std::to_string(g));
        if (g % 3 == 0) {
            Add("CHAR", "", "'x'");
            Add("CHAR", "", "0");
        } else if (g % 3 == 1) {
            Add("WORD", "", std::to_string(g));
        } else {
            Add("LONG", "", std::to_string(g));
            Add("SKIP", "", "LONG[3]");
        }
    }
    Add("END");
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "place_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    shell::Status.ErrorCount = 0;
    std::vector<int32_t> sizes = {25000, 50000, 100000};
    if (argc > 1) sizes.assign(1, std::atoi(argv[1]));  // one size of the caller's choice
    for (int32_t size : sizes) {
        GenerateProgram(size);
        bytecode::InitOpcodeList();
        bytecode::FindDataStart();
        bytecode::AllocateOpcodes();
        // The fastest of three placements (each starts from the same store: placing sets
        // every size and value afresh), so that a first run's warming up does not count.
        double place = 0;
        builder::PlacementSummary summary;
        for (int run = 0; run < 3; ++run) {
            const auto placeStart = std::chrono::steady_clock::now();
            summary = builder::PlaceProgram({});
            const double time = Milliseconds(placeStart);
            place = run == 0 ? time : std::min(place, time);
        }
        const auto writeStart = std::chrono::steady_clock::now();
        generator::WriteGeneratorFiles("bench.$bo", "bench.$gn", "bench.Lst");
        const double write = Milliseconds(writeStart);
        const double perInstruction = place * 1e6 / bytecode::Bytecode.codeCount;
        std::printf("%6d instructions: placed in %.1f ms (%d passes, %.0f ns an instruction, %d bytes), "
                    "generator file and listing written in %.1f ms\n",
                    bytecode::Bytecode.codeCount, place, summary.passes, perInstruction, summary.imageSize, write);
    }
    if (shell::Status.ErrorCount != 0) std::printf("%d errors counted\n", shell::Status.ErrorCount);
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
    return 0;
}
