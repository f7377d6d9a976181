// The help screens of Optimise: "/ADVANCED" shows the options, "/?" the same and a note
// on where the input files come from. They only print; the caller ends the run.
#include "optimiser/optimiser.h"
#include "shell/shell.h"

namespace optimiser {

namespace {

// The option lines; "{LOG}" stands for the log file's name.
const char* const OptionLines[] = {
    "        /LOG            Log optimisation process as '{LOG}'",
    "        /VERBOSE        Detail optimisation progression",
    "        /NOERROR        Do not give an error report",
    "        /SHELL          Use when called from another program",
    "        /BATCH          Use when called from a .Bat file",
};

std::string WithLogName(std::string line) {
    const std::string marker = "{LOG}";
    size_t at = line.find(marker);
    if (at != std::string::npos)
        line.replace(at, marker.size(), shell::ProgramName() + shell::Console.LogExtension + ".Log");
    return line;
}

}  // namespace

void ShowOptimiserAdvancedHelp() {
    shell::PrintLine(shell::BannerLine());
    if (shell::OptionPresent(shell::Option::Shell)) return;
    shell::PrintLine("");
    shell::PrintLine("Usage : OPTIMISE filename{.$b|.$pi} {/options}");
    shell::PrintLine("");
    for (const char* line : OptionLines) shell::PrintLine(WithLogName(line));
}

void ShowOptimiserUsage() {
    ShowOptimiserAdvancedHelp();
    if (shell::OptionPresent(shell::Option::Shell)) return;
    shell::PrintLine("");
    shell::PrintLine("Note : Use \"COMPILE filename /NOTIDY\" to create .$bi and .$pi files");
}

}  // namespace optimiser
