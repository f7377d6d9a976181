// Fuzz target: the link stage of the chain, an optimised bytecode file (".$bo") placed with
// the example kernel's libraries and written as a generator file with its listing.
#include <cstddef>
#include <cstdint>

#include "builder/builder.h"
#include "bytecode/store.h"
#include "fuzz/fuzz_support.h"
#include "generator/reader.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool placed = false;
    fuzz_support::StartInput("Build");
    if (!placed) {
        fuzz_support::WriteFile("Kernel_110.Spin", fuzz_support::SourceFile("examples/Kernel_110.Spin"));
        placed = true;
    }
    shell::Options.KernelName = "Kernel_110";
    fuzz_support::RunToTheEnd(generator::ResetGenerator);
    bytecode::ResetStore();
    fuzz_support::WriteFile("prog.$bo", fuzz_support::Text(data, size));
    fuzz_support::RunToTheEnd([] { builder::LinkStage("prog", true); });
    fuzz_support::RunToTheEnd(generator::ResetGenerator);
    return 0;
}
