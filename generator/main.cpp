// Compile: turns generator files (".$gn") into Spin programs through a kernel template.
#include "generator/reader.h"
#include "shell/shell.h"

using namespace shell;

int main() {
    Identity.productName = "Tavrix Industries LCC Bytecode Generator for the Propeller";
    Identity.versionText = "1.10 #0387";
    Identity.defaultExtensions = ".$gn";
    Identity.showUsage = ShowUsage;
    Identity.showAdvancedHelp = ShowAdvancedHelp;

    ProcessCommandLine(Identity.defaultExtensions);
    if (OptionPresent("/SHELL")) Run.PendingBlankLines = -1;
    Run.ErrorCount = 0;
    generator::ResetGenerator();
    std::string file = FirstInputFile();
    std::string createdBase;  // the Spin file named in a single file's summary
    while (!file.empty() && Run.ErrorCount == 0) {
        // Options that one file adds (FLAG section, SET directives, board presets) do not
        // reach the next file.
        std::string savedOptions = Run.OptionsText;
        if (Run.Wild && !OptionPresent("/SHELL")) PrintLine("Generating from '" + Run.InputFile + "'");
        generator::GenerateSpin();
        createdBase = Run.InputPathBase;
        Run.OptionsText = savedOptions;
        if (Run.ErrorCount != 0) break;
        file = NextInputFile();
    }
    if (Run.ErrorCount == 0 && !Run.Wild) Finish("Created '" + createdBase + ".Spin'");
    Finish("");
}
