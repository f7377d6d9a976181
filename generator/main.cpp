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
    if (OptionPresent(Option::Shell)) Console.PendingBlankLines = -1;
    Status.ErrorCount = 0;
    generator::ResetGenerator();
    std::string file = FirstInputFile();
    std::string createdBase;  // the Spin file named in a single file's summary
    while (!file.empty() && Status.ErrorCount == 0) {
        // Options that one file adds (FLAG section, SET directives, board presets) do not
        // reach the next file.
        std::string savedOptions = Command.OptionsText;
        if (Command.Wild && !OptionPresent(Option::Shell)) PrintLine("Generating from '" + Current.InputFile + "'");
        generator::GenerateSpin();
        createdBase = Current.InputPathBase;
        Command.OptionsText = savedOptions;
        if (Status.ErrorCount != 0) break;
        file = NextInputFile();
    }
    if (Status.ErrorCount == 0 && !Command.Wild) Finish("Created '" + createdBase + ".Spin'");
    Finish("");
}
