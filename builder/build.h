// The Build driver: C files (or lcc output) in, a Spin program and a Propeller binary out,
// and a run in the simulator on request.
//
// The stages, in order, each stopping the chain when it reports an error:
//   the C front end   lcc-bytecode, a child process, per C file     NAME.c -> NAME.lcc
//   the front stage   in this process (FrontStage)                  -> BASE.$bi .$sy .$al
//   Optimise          the program, a child process                  -> BASE.$bo
//   the link stage    in this process (LinkStage)                   -> BASE.$gn (.Lst)
//   Compile           the program, a child process                  -> BASE.Spin .$pi .$sp
//   the Spin compiler openspin, a child process, when one is found  -> BASE.binary
//   the simulator     spinsim, a child process, with /RUN
// BASE is the first input file's path and base name. Each child gets exactly the command
// line a user would type to run that stage by hand, so its output is the same.
//
// Options: Build's own (BuildOnlyOptions) steer the driver and reach no stage; every other
// option is the chain's and reaches every stage (the children's command lines, and the
// in-process stages' options text, from which the generator file's FLAG line is written).
#pragma once

#include <string>
#include <vector>

namespace builder {

// ---------------------------------------------------------------------------------
// Where Build finds the programs it runs, the kernel template and the C runtime.
struct Installation {
    // Given by the main routine from the build that made it (path texts in the build's own
    // spelling, "" when unknown). They serve only a Build that runs inside `buildTree`.
    std::string sourceTree;     // its examples\ hold the kernel template, runtime\ the C runtime
    std::string buildTree;
    std::string toolsFolder;    // the folder the build was configured to find the external tools in
    std::string optimiseBuilt;  // Optimise and Compile in the build tree
    std::string compileBuilt;

    // Settled by FindInstallation: program files ("" when not found), the C runtime's
    // folder ("" when there is none; ends in "\").
    std::string optimise, compile, lcc, openspin, spinsim;
    std::string runtime;
};
extern Installation Install;

// ---------------------------------------------------------------------------------
// The run.
struct InputFile {
    std::string path;  // as the file walk gives it: sub\hello.c
    bool isC = false;  // a C file (else lcc output)
};

struct BuildRun {
    // Build's own options.
    bool runProgram = false;    // /RUN
    bool tidy = true;           // no /NOTIDY
    std::string steps;          // /STEPS:n, the digits; "" for no limit
    std::string toolsOption;    // /TOOLS:folder, ending in "\"; "" when not given
    std::string runtimeOption;  // /CLIB:folder, ending in "\"; "" when not given
    std::string chainOptions;   // the options every stage gets

    std::vector<InputFile> inputs;
    std::string base;                    // outputs are base + extension
    std::vector<std::string> programLcc;  // the program's lcc files, in input order
    std::vector<std::string> madeFiles;   // intermediate files this run wrote, for the tidy-up
    std::string createdFile;              // the last output made, named in the summary
};
extern BuildRun Driver;

// Empties the run and the installation (for tests; a process builds once).
void ResetBuild();

// ---------------------------------------------------------------------------------
// The driver (build.cpp).

// Builds the program the command line names, then ends the run (Finish). A run that did
// not build the program ends with errors counted (or on a fatal error), so the tool
// shell gives it the exit status 1.
[[noreturn]] void BuildProgram();

// Reads Build's own options from the options text, and sets the chain's options: the
// options text without Build's own (see build.cpp for why each is Build's alone).
void ReadBuildOptions();

// Takes the file list apart: the inputs in order and the base name of the outputs.
void CollectInputs();

// What a child stage's console says: whether it reached its summary without errors, the
// errors it counted (at least 1 when it failed), and its other lines.
struct StageReport {
    bool succeeded = false;
    int errors = 0;
    std::vector<std::string> messages;
};
StageReport ReadStageSummary(const std::string& console);

// The serial settings of a finished Spin program: the baud rate and output pin its
// configuration constants give (9600 and pin 30 when it names none).
struct SerialSettings {
    int baud = 9600;
    int outputPin = 30;
};
SerialSettings ReadSerialSettings(const std::string& spinFile);

// ---------------------------------------------------------------------------------
// Finding the installation (build_install.cpp).

// Settles Install for this run: fatal when a program the run needs is missing.
void FindInstallation();

// The program file `name` in the places searched for it, in order: the /TOOLS: folder,
// beside Build, the build tree (when Build runs there), the search path. "" when none.
std::string FindTool(const std::string& name);

// True when the path text lies inside the folder (both compared without regard to case,
// with "/" read as "\" and a drive on one side only ignored).
bool InsideFolder(const std::string& path, const std::string& folder);

// ---------------------------------------------------------------------------------
// Choosing the C runtime's files (build_runtime.cpp).

// The names an lcc file defines for other files ("export") and needs from them ("import").
struct LccNames {
    std::string file;  // the file's name, for messages
    std::vector<std::string> exported;
    std::vector<std::string> imported;
};
LccNames ReadLccNames(const std::string& file, const std::vector<std::string>& lines);

// The runtime files a program needs: those that define a name the program (or a runtime
// file it needs) imports and that the program does not define itself. The result holds
// their indexes in `runtime` in ascending order; `conflict` tells of a needed runtime file
// that defines again a name the program (or another needed file) defines, which would
// make the program define that name twice.
struct RuntimeChoice {
    std::vector<size_t> files;
    std::string conflict;
};
RuntimeChoice ChooseRuntimeFiles(const std::vector<LccNames>& program, const std::vector<LccNames>& runtime);

// ---------------------------------------------------------------------------------
// Help screens (help.cpp).
void ShowBuildUsage();
void ShowBuildAdvancedHelp();

}  // namespace builder
