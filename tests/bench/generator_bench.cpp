// Timing program for the generator-file writer and the date formats (not a test): writes
// the generator file of placed programs of 25,000, 50,000 and 100,000 instructions and
// prints the time of each and the ratio to the smallest, so that growth faster than the
// program shows as a ratio well above 2 and 4. Then formats dates with huge counts, which
// must be arithmetic rather than a step at a time.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "generator/reader.h"
#include "generator/writer.h"
#include "shell/shell.h"

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Add(int32_t line, const std::string& opcode, const std::string& operand, int32_t address, int32_t size = 0,
         int32_t value = 0) {
    bytecode::Instruction slot;
    slot.line = line;
    slot.opcode = opcode;
    bytecode::SplitOperand(operand, slot.prefix, slot.operand);
    slot.address = address;
    slot.size = size;
    slot.value = value;
    bytecode::AppendSlot();
    bytecode::SetSlot(bytecode::Bytecode.codeCount, slot);
}

// A placed program of `count` instructions: a global, an entry, a push of the first
// global per quarter, each with a comment record, then END. Returns the writer's time.
double WriteProgram(int32_t count) {
    generator::ResetGenerator();
    shell::Status.ErrorCount = 0;
    shell::Options.KernelName = "Kernel_W";
    shell::Current.InputFile = "bench.c";
    bytecode::BytecodeInit("ASSEMBLER");
    bytecode::InitLibraryStore();
    bytecode::InitOpcodeList();
    generator::Writer = generator::WriterState();
    for (int32_t n = 1; n <= count / 4; ++n) {
        const int32_t address = n * 8;
        Add(n, "LAB", "@v" + std::to_string(n), address);
        Add(n, "LONG", std::to_string(n), address, 4, n);
        Add(n, "ENT", "", address + 4, 1);
        Add(n, "NUM.P32", "#MEM+@v1", address + 5, 3, 8);
        bytecode::SetLccLine(n);
        bytecode::AppendData("comment", std::to_string(n) + ":x = " + std::to_string(n) + ";");
    }
    Add(count, "END", "", count * 2 + 8);
    bytecode::FindDataStart();
    bytecode::AllocateOpcodes();
    shell::TextOutput symbols;
    shell::CreateTextOutput(symbols, "bench.$sy");
    shell::WriteTextLine(symbols, "function main type=int function(void)");
    shell::CloseTextOutput(symbols);
    auto start = std::chrono::steady_clock::now();
    generator::WriteGeneratorFile("bench.c");
    double time = Milliseconds(start);
    shell::CloseTextOutput(generator::Writer.GeneratorFile);
    shell::CloseTextOutput(generator::Writer.ListingFile);
    return time;
}

}  // namespace

int main() {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("generator_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    shell::Identity.productName = "Tavrix Industries LCC Bytecode Generator for the Propeller";
    shell::Identity.versionText = "1.10";

    double smallest = 0;
    for (int32_t count : {25000, 50000, 100000}) {
        double time = WriteProgram(count);
        if (smallest == 0) smallest = time;
        std::printf("Generator file of %d instructions: %.1f ms (%.2f times the first)\n", count, time,
                    time / smallest);
    }

    auto start = std::chrono::steady_clock::now();
    std::string date = shell::FormatDateTime("{D+*99999999}{H+*2147483647}{YYYY-MM-DD} {HH:MM:SS}", "2008-03-14 00:00:00");
    std::printf("Date with huge counts (%s): %.3f ms\n", date.c_str(), Milliseconds(start));

    std::error_code error;
    std::filesystem::current_path(folder.parent_path(), error);
    std::filesystem::remove_all(folder, error);
    return 0;
}
