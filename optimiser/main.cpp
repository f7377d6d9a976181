// Optimise: improves bytecode files (".$bi") with peephole passes and writes ".$bo" files.
#include "optimiser/optimiser.h"
#include "shell/shell.h"

using namespace shell;

namespace {

// The closing text of the progress line, chosen by the named file's extension.
std::string ProgressClosing(const std::string& file) {
    std::string extension = UpperCase(ExtensionOf(file));
    if (extension == ".$BI") return "' Bytecode";
    if (extension == ".$PI") return "' PASM code";
    return "'";
}

}  // namespace

int main() {
    Identity.productName = "Tavrix Industries LCC Bytecode Optimiser for the Propeller";
    Identity.versionText = "1.10 #0227";
    Identity.defaultExtensions = ".$gi .$pi .$bi";
    Identity.showUsage = optimiser::ShowOptimiserUsage;
    Identity.showAdvancedHelp = optimiser::ShowOptimiserAdvancedHelp;

    ProcessCommandLine(Identity.defaultExtensions);
    optimiser::CreateCaptureRegisters();
    if (OptionPresent(Option::Shell)) Console.PendingBlankLines = -1;
    Status.ErrorCount = 0;
    std::string file = FirstInputFile();
    while (!file.empty() && Status.ErrorCount == 0) {
        if (Command.Wild && !OptionPresent(Option::Shell)) PrintLine("Optimising '" + file + ProgressClosing(file));
        // Each file starts from the options of the command line.
        std::string options = Command.OptionsText;
        optimiser::OptimiseFile(file);
        Command.OptionsText = options;
        file = NextInputFile();
    }
    Finish("");
}
