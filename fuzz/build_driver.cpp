// Fuzz target: the Build driver's readers of text it does not write itself. The input's
// first line is the options text (Build's own options taken apart from the chain's); the
// rest is read as a stage's console (its summary judged) and as an lcc file whose exported
// and imported names choose the C runtime's files.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "builder/build.h"
#include "fuzz/fuzz_support.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput("Build");
    builder::ResetBuild();
    std::string options, rest;
    fuzz_support::SplitFirstLine(fuzz_support::Text(data, size), options, rest);
    shell::Command.OptionsText = options;
    fuzz_support::RunToTheEnd([&] {
        builder::ReadBuildOptions();
        builder::ReadStageSummary(rest);
        std::vector<std::string> lines;
        shell::TextInput input;
        fuzz_support::WriteFile("unit.lcc", rest);
        if (shell::OpenTextInput(input, "unit.lcc"))
            for (std::string line; shell::ReadTextLine(input, line);) lines.push_back(line);
        builder::LccNames program = builder::ReadLccNames("unit.lcc", lines);
        builder::LccNames runtime = builder::ReadLccNames("lib.lcc", {"export putchar", "import printf", "export printf"});
        builder::ChooseRuntimeFiles({program}, {runtime, program});
    });
    return 0;
}
