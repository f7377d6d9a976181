// Fuzz target: lcc's stack code converted into the bytecode store ("From Lcc"), then saved
// in the bytecode form and in the threaded and PASM forms.
#include <cstddef>
#include <cstdint>

#include "bytecode/store.h"
#include "fuzz/fuzz_support.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput("Compile");
    fuzz_support::WriteFile("in.lcc", fuzz_support::Text(data, size));
    fuzz_support::RunToTheEnd([] {
        bytecode::BytecodeInit("ASSEMBLER");
        bytecode::BytecodeLoad("in.c", ".lcc", "From Lcc");
        bytecode::CloseProgram();
        bytecode::BytecodeSave("in", ".$bi", "For Optimise", "Converted");
        bytecode::BytecodeSave("in", ".$ti", "As Threaded Code", "Threaded");
        bytecode::BytecodeSave("in", ".$pa", "As PASM Code", "PASM");
    });
    return 0;
}
