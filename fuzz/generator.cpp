// Fuzz target: a generator file (".$gn") read by Compile's generator, which fills the
// kernel template it names and sends the template's assembly through the kernel checker.
// The example kernel and the test kernels lie beside it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "generator/reader.h"
#include "shell/shell.h"

namespace {

void PlaceKernels() {
    static bool placed = false;
    if (placed) return;
    fuzz_support::WriteFile("Kernel_110.Spin", fuzz_support::SourceFile("examples/Kernel_110.Spin"));
    fuzz_support::WriteFile("Kernel_T.Spin", fuzz_support::SourceFile("tests/e2e/compile/Kernel_T.Spin"));
    fuzz_support::WriteFile("Kernel_M.Spin", fuzz_support::SourceFile("tests/e2e/compile/Kernel_M.Spin"));
    placed = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput("Compile");
    PlaceKernels();
    fuzz_support::RunToTheEnd(generator::ResetGenerator);
    fuzz_support::WriteFile("in.$gn", fuzz_support::Text(data, size));
    fuzz_support::SetGeneratorInput("in");
    fuzz_support::RunToTheEnd(generator::GenerateSpin);
    fuzz_support::RunToTheEnd(generator::ResetGenerator);
    return 0;
}
