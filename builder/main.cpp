// Build: one command from C files (or lcc output) to a Spin program, a Propeller binary
// and, on request, a run in the simulator.
#include "builder/build.h"
#include "shell/shell.h"

// The places of the build that made this program (see the top-level CMakeLists.txt).
#ifndef BUILD_SOURCE_TREE
#define BUILD_SOURCE_TREE ""
#endif
#ifndef BUILD_BINARY_TREE
#define BUILD_BINARY_TREE ""
#endif
#ifndef BUILD_TOOLS_FOLDER
#define BUILD_TOOLS_FOLDER ""
#endif
#ifndef BUILD_OPTIMISE
#define BUILD_OPTIMISE ""
#endif
#ifndef BUILD_COMPILE
#define BUILD_COMPILE ""
#endif

using namespace shell;

int main() {
    Identity.productName = "Tavrix Industries LCC Tool Chain Driver for the Propeller";
    Identity.versionText = "1.10 #0001";
    Identity.defaultExtensions = ".c .lcc";
    Identity.showUsage = builder::ShowBuildUsage;
    Identity.showAdvancedHelp = builder::ShowBuildAdvancedHelp;
    Identity.failureExitStatus = true;  // for make files and scripts
    builder::Install.sourceTree = BUILD_SOURCE_TREE;
    builder::Install.buildTree = BUILD_BINARY_TREE;
    builder::Install.toolsFolder = BUILD_TOOLS_FOLDER;
    builder::Install.optimiseBuilt = BUILD_OPTIMISE;
    builder::Install.compileBuilt = BUILD_COMPILE;

    ProcessCommandLine(Identity.defaultExtensions);
    if (OptionPresent(Option::Shell)) Console.PendingBlankLines = -1;
    Status.ErrorCount = 0;
    builder::BuildProgram();
}
