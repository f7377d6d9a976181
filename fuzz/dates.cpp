// Fuzz target: the date and time formats. The input's first line is the pattern, the rest
// the value (a date and time, a time, "$" and hexadecimal minutes, or a pattern in braces).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput("Compile");
    std::string pattern, value;
    fuzz_support::SplitFirstLine(fuzz_support::Text(data, size), pattern, value);
    fuzz_support::RunToTheEnd([&] { shell::FormatDateTime(pattern, value); });
    return 0;
}
