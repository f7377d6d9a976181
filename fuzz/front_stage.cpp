// Fuzz target: the front stage of the chain, lcc's stack code of one unit turned into a
// program's bytecode, symbol and alignment files.
#include <cstddef>
#include <cstdint>

#include "builder/builder.h"
#include "bytecode/store.h"
#include "fuzz/fuzz_support.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput("Build");
    bytecode::ResetStore();
    fuzz_support::WriteFile("unit.lcc", fuzz_support::Text(data, size));
    fuzz_support::RunToTheEnd([] { builder::FrontStage({"unit.lcc"}, "prog"); });
    return 0;
}
