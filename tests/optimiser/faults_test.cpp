// Optimise where the system says no: the run of the program (command line, optimisation,
// summary) with one file fault at a time, judged by the console and the folder afterwards.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "optimiser/optimiser.h"
#include "shell/platform/platform.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using platform::FileOperation;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::FileFaultOf;
using testing_support::ReadTestFile;
using testing_support::ScratchFolder;
using testing_support::WindowsPath;

namespace {

// Marks an absent output file so it can be compared in the same expectation as the file's text.
const char* const Missing = "(missing)";

// One run: the options added to the command line, the single file fault injected, the expected
// console text and the expected contents of demo.$bo afterwards.
struct Scenario {
    std::string name;
    std::string options;
    platform::FileFault fault;
    std::string console;
    std::string output;  // demo.$bo afterwards, Missing for none
};

std::string Reason(int error) { return platform::ErrorReason(error); }

// A failed run's console ending: a blank line, the message, a blank line, then the one-error
// summary.
std::string OneError(const std::string& message) { return "\r\n" + message + "\r\n\r\n1 error detected\r\n\r\n"; }

const std::string NoErrors = "\r\nNo errors detected\r\n\r\n";

std::vector<Scenario> Scenarios() {
    const std::string optimised = ReadTestFile("e2e/optimise/demo.$bo");
    std::string optimisedWithLog = optimised;  // the options are saved in the file's header
    // The FLAGS line is expected just before the first STYLE line of the plain output.
    optimisedWithLog.insert(optimisedWithLog.find("STYLE"), "FLAGS           /LOG\r\n");
    return {
        {"no fault", "", {}, NoErrors, optimised},
        {"full disk part way through the bytecode file", "", FileFaultOf(FileOperation::Write, "demo.$bo", 15, ENOSPC),
         OneError("Cannot write 'demo.$bo': " + Reason(ENOSPC)), "old bytecode"},
        {"the bytecode file's close fails", "", FileFaultOf(FileOperation::Close, "demo.$bo", 1, EIO),
         OneError("Cannot write 'demo.$bo': " + Reason(EIO)), "old bytecode"},
        {"the renaming is refused", "", FileFaultOf(FileOperation::Replace, "demo.$bo", 1, EACCES),
         OneError("Cannot write 'demo.$bo': " + Reason(EACCES)), "old bytecode"},
        {"read error in the input: nothing saved from it", "", FileFaultOf(FileOperation::Read, "demo.$bi", 1, EIO),
         OneError("Cannot read 'demo.$bi': " + Reason(EIO)), "old bytecode"},
        {"the input cannot be opened", "", FileFaultOf(FileOperation::Open, "demo.$bi", 1, EACCES),
         OneError("Cannot read 'demo.$bi': " + Reason(EACCES)), "old bytecode"},
        {"full disk writing the log: the work goes on", "/LOG", FileFaultOf(FileOperation::Write, "Optimise.Lcc.Log", 9, ENOSPC),
         "\r\nCannot write 'Optimise.Lcc.Log': " + Reason(ENOSPC) + "\r\n" + NoErrors, optimisedWithLog},
    };
}

// Optimise's run skeleton, as its main routine has it.
void RunOptimise() {
    // Each file gets the same option text, because OptionsText is saved before OptimiseFile and
    // restored after it; the loop stops at the first file that raises an error.
    ProcessCommandLine(Identity.defaultExtensions);
    optimiser::CreateCaptureRegisters();
    Status.ErrorCount = 0;
    std::string file = FirstInputFile();
    while (!file.empty() && Status.ErrorCount == 0) {
        std::string options = Command.OptionsText;
        optimiser::OptimiseFile(file);
        Command.OptionsText = options;
        file = NextInputFile();
    }
    Finish("");
}

}  // namespace

// Each scenario starts from a fresh folder holding the input and an old demo.$bo. Every bytecode
// or input failure must leave that old file whole, and no demo.$bo.$$$ may remain. The log failure
// is reported but the output is still written.
TEST(OptimiseFaults, NoFailureEndsInSuccessOrAHalfWrittenFile) {
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        ScratchFolder folder;
        folder.Write("demo.$bi", ReadTestFile("e2e/optimise/demo.$bi"));
        folder.Write("demo.$bo", "old bytecode");
        {
            FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Optimise", /*console=*/false);
            Identity.defaultExtensions = ".$gi .$pi .$bi";
            platform::Fake.commandLine = "demo " + scenario.options;
            platform::Fake.fileFault = scenario.fault;
            EXPECT_TRUE(EndsRun(RunOptimise));
            EXPECT_EQ(fake.console, scenario.console);
        }
        // Identity is reset once the FakeShell scope has closed, so the extensions set above do
        // not carry into the next scenario.
        Identity = ProgramIdentity();
        EXPECT_EQ(folder.Exists("demo.$bo") ? folder.Read("demo.$bo") : Missing, scenario.output);
        EXPECT_FALSE(folder.Exists("demo.$bo.$$$"));
    }
}
