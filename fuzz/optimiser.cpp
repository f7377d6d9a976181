// Fuzz target: a bytecode file (".$bi") read by the bytecode store and put through the
// whole optimiser, its result saved as Optimise saves it.
#include <cstddef>
#include <cstdint>

#include "bytecode/store.h"
#include "fuzz/fuzz_support.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput("Optimise");
    fuzz_support::WriteFile("in.$bi", fuzz_support::Text(data, size));
    fuzz_support::RunToTheEnd([] {
        optimiser::CreateCaptureRegisters();
        optimiser::OptimiseFile("in.$bi");
    });
    return 0;
}
