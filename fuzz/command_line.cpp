// Fuzz target: command-line processing. The input's first line is the command line; the
// rest is the command file "f.Cmd" (reached with "@f"). Processing splits it, reads the
// command file, parses the build options, walks and checks the input files (a few lie in
// the work folder, one in a subfolder) and opens the log.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "shell/platform/platform.h"
#include "shell/shell.h"

namespace {

void PlaceFiles() {
    static bool placed = false;
    if (placed) return;
    for (const char* name : {"a.$gn", "b.$gn", "sub/c.$gn", "d.Lcc.$gn", "e.$bi", "Kernel_110.Spin"})
        fuzz_support::WriteFile(name, "\r\n");
    placed = true;
}

void Process() {
    shell::ProcessCommandLine(shell::Identity.defaultExtensions);
    for (std::string file = shell::FirstInputFile(); !file.empty(); file = shell::NextInputFile()) {
    }
    shell::Finish("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput("Compile");
    PlaceFiles();
    // Nothing of one input's run reaches the next.
    for (const char* name : {"Compile.Ini", "Compile.Log", "Compile.Lcc.Log", "Compile.Lcc.Ide", "Compile.Ide"})
        fuzz_support::RemoveFile(name);
    std::string commandLine, commandFile;
    fuzz_support::SplitFirstLine(fuzz_support::Text(data, size), commandLine, commandFile);
    fuzz_support::WriteFile("f.Cmd", commandFile);
    platform::Fake.commandLine = commandLine;
    shell::Identity = shell::ProgramIdentity();
    shell::Identity.productName = "Fuzzed";
    shell::Identity.versionText = "1.0";
    shell::Identity.defaultExtensions = ".$gn";
    shell::Identity.showUsage = shell::ShowUsage;
    shell::Identity.showAdvancedHelp = shell::ShowAdvancedHelp;
    fuzz_support::RunToTheEnd(Process);
    return 0;
}
