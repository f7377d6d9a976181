// Fuzz target: a kernel template, filled by Compile's expander from the example's
// generator file: directives, conditions, inserts, block comments and the kernel checker.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "generator/reader.h"
#include "shell/shell.h"

namespace {

// The example's generator file, naming the template under fuzz.
std::string GeneratorFile() {
    std::string text = fuzz_support::SourceFile("examples/demo.$gn");
    size_t at = text.find("Kernel_110");
    if (at != std::string::npos) text.replace(at, 10, "Kernel_F");
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string generatorFile = GeneratorFile();
    fuzz_support::StartInput("Compile");
    fuzz_support::RunToTheEnd(generator::ResetGenerator);
    fuzz_support::WriteFile("demo.$gn", generatorFile);
    fuzz_support::WriteFile("Kernel_F.Spin", fuzz_support::Text(data, size));
    fuzz_support::SetGeneratorInput("demo");
    fuzz_support::RunToTheEnd(generator::GenerateSpin);
    fuzz_support::RunToTheEnd(generator::ResetGenerator);
    return 0;
}
