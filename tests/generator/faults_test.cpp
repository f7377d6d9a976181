// Compile where the system says no: the run of the program (command line, generation,
// summary) with one file fault at a time, judged by what the user sees on the console and
// finds in the folder afterwards.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "generator/reader.h"
#include "shell/platform/platform.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using platform::FileOperation;
using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::FileFaultOf;
using testing_support::ReadTestFile;
using testing_support::ScratchFolder;
using testing_support::WindowsPath;

namespace {

// Stands in the expected-files map for a file that must not exist. The final check substitutes it
// for the content of any absent file.
const char* const Missing = "(missing)";

// One run: extra command-line options, at most one injected file fault (empty for none), the exact
// console text, and the folder contents expected afterwards.
struct Scenario {
    std::string name;
    std::string options;
    platform::FileFault fault;
    std::string console;
    std::map<std::string, std::string> files;  // what the folder holds afterwards; Missing for none
};

// Uses the platform's own error text, so the expected messages match its wording for each errno.
std::string Reason(int error) { return platform::ErrorReason(error); }

// Reads expected output from the e2e/compile test data and converts it to CRLF, the line ending
// the program writes.
std::string Fixture(const std::string& path) { return Crlf(ReadTestFile("e2e/compile/" + path)); }

// What the user sees of a run with one counted error.
std::string OneError(const std::string& message) { return "\r\n" + message + "\r\n\r\n1 error detected\r\n\r\n"; }

// The success summary Finish prints, naming the created Spin file.
const std::string Created = "\r\nNo errors detected - Created 'demo.Spin'\r\n\r\n";

// A write, flush or close fault on one output keeps that output's earlier text, while the other,
// already complete, is replaced. A read fault in the generator file or template leaves all three
// earlier outputs as they were. A create failure prints its message without the error-count
// summary. A log write fault is reported but the run still succeeds. When the IDE result file
// fails, the file seeded beforehand is gone afterwards.
std::vector<Scenario> Scenarios() {
    const std::string spin = Fixture("single/expected/demo.Spin");
    const std::string trace = Fixture("single/expected/demo.$pi");
    // Outputs of an earlier run, which a failed run must leave as they were.
    const std::map<std::string, std::string> untouched = {
        {"demo.Spin", "old program"}, {"demo.$pi", "old trace"}, {"demo.$sp", "old scratch"}};
    return {
        {"no fault", "", {}, Created, {{"demo.Spin", spin}, {"demo.$pi", trace}, {"demo.$sp", ""}}},
        {"full disk part way through the Spin file",
         "",
         FileFaultOf(FileOperation::Write, "demo.Spin", 21, ENOSPC),
         OneError("Cannot write 'demo.Spin': " + Reason(ENOSPC)),
         {{"demo.Spin", "old program"}, {"demo.$pi", trace}, {"demo.$sp", ""}}},
        {"the Spin file's close fails",
         "",
         FileFaultOf(FileOperation::Close, "demo.Spin", 1, EIO),
         OneError("Cannot write 'demo.Spin': " + Reason(EIO)),
         {{"demo.Spin", "old program"}, {"demo.$pi", trace}, {"demo.$sp", ""}}},
        {"the Spin file's final flush fails",
         "",
         FileFaultOf(FileOperation::Flush, "demo.Spin", 1, ENOSPC),
         OneError("Cannot write 'demo.Spin': " + Reason(ENOSPC)),
         {{"demo.Spin", "old program"}, {"demo.$pi", trace}, {"demo.$sp", ""}}},
        {"full disk writing the checker's trace",
         "",
         FileFaultOf(FileOperation::Write, "demo.$pi", 5, ENOSPC),
         OneError("Cannot write 'demo.$pi': " + Reason(ENOSPC)),
         {{"demo.Spin", spin}, {"demo.$pi", "old trace"}, {"demo.$sp", ""}}},
        {"read error in the generator file", "", FileFaultOf(FileOperation::Read, "demo.$gn", 1, EIO),
         OneError("Cannot read 'demo.$gn': " + Reason(EIO)), untouched},
        {"read error in the kernel template", "", FileFaultOf(FileOperation::Read, "Kernel_T.Spin", 1, EIO),
         OneError("Cannot read 'Kernel_T.Spin': " + Reason(EIO)), untouched},
        {"the Spin file cannot be created",
         "",
         FileFaultOf(FileOperation::Open, "demo.Spin", 1, EACCES),
         "\r\nCannot create file 'demo.Spin': " + Reason(EACCES) + "\r\n\r\n",
         {{"demo.Spin", "old program"}, {"demo.$pi", "old trace"}, {"demo.Spin.$$$", Missing}}},
        {"full disk writing the log: the work goes on",
         "/LOG",
         FileFaultOf(FileOperation::Write, "Compile.Lcc.Log", 2, ENOSPC),
         "\r\nCannot write 'Compile.Lcc.Log': " + Reason(ENOSPC) + "\r\n" + Created,
         {{"demo.Spin", spin}, {"demo.$pi", trace}}},
        {"the IDE result file cannot be written: the work goes on, no result claims success",
         "/IDE",
         FileFaultOf(FileOperation::Close, "Compile.Lcc.Ide", 1, EIO),
         "\r\nCannot write 'bin\\Compile.Lcc.Ide': " + Reason(EIO) + "\r\n" + Created,
         {{"demo.Spin", spin}, {"bin/Compile.Lcc.Ide", Missing}, {"bin/Compile.Lcc.Ide.$$$", Missing}}},
    };
}

// Compile's run skeleton, as its main routine has it.
void RunCompile() {
    // Options are saved around each GenerateSpin and restored, because generation can rewrite
    // Command.OptionsText, for instance when a board preset expands. Each input file therefore
    // starts from the command line's options.
    ProcessCommandLine(Identity.defaultExtensions);
    Status.ErrorCount = 0;
    std::string file = FirstInputFile();
    // The loop stops at the first counted error, so no later input file is processed after a
    // failure.
    while (!file.empty() && Status.ErrorCount == 0) {
        std::string savedOptions = Command.OptionsText;
        generator::GenerateSpin();
        Command.OptionsText = savedOptions;
        if (Status.ErrorCount != 0) break;
        file = NextInputFile();
    }
    // The created message is given only when no error was counted.
    if (Status.ErrorCount == 0) Finish("Created '" + Current.InputPathBase + ".Spin'");
    Finish("");
}

}  // namespace

// Each scenario gets a fresh folder seeded with the template, the generator file and an earlier
// run's outputs, so the folder can show whether a failed run left them as they were.
TEST(CompileFaults, NoFailureEndsInSuccessOrAHalfWrittenFile) {
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        ScratchFolder folder;
        // Creates the bin subfolder that holds the faked program and the IDE result file.
        folder.Write("bin/.keep", "");
        folder.Write("Kernel_T.Spin", Fixture("Kernel_T.Spin"));
        folder.Write("demo.$gn", Fixture("single/demo.$gn"));
        folder.Write("demo.Spin", "old program");
        folder.Write("demo.$pi", "old trace");
        folder.Write("demo.$sp", "old scratch");
        folder.Write("bin/Compile.Lcc.Ide", "0\r\n");
        {
            FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile", /*console=*/false);
            Identity.defaultExtensions = ".$gn";
            // Reset before and after the run, so records left by a failed run do not reach the
            // next scenario.
            generator::ResetGenerator();
            platform::Fake.commandLine = "demo " + scenario.options;
            platform::Fake.fileFault = scenario.fault;
            // Every scenario, with or without a fault, must satisfy EndsRun.
            EXPECT_TRUE(EndsRun(RunCompile));
            EXPECT_EQ(fake.console, scenario.console);
            generator::ResetGenerator();
        }
        // Restores the default identity, since defaultExtensions was set for this run only.
        Identity = ProgramIdentity();
        for (const auto& [name, bytes] : scenario.files) {
            SCOPED_TRACE(name);
            EXPECT_EQ(folder.Exists(name) ? folder.Read(name) : Missing, bytes);
        }
        // No temporary $$$ file of any output may remain, whichever step failed.
        for (const char* name : {"demo.Spin.$$$", "demo.$pi.$$$", "demo.$sp.$$$"}) EXPECT_FALSE(folder.Exists(name));
    }
}
