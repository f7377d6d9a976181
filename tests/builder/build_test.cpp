// The Build driver: its own options and the chain's, the inputs, how a stage's console is
// judged, the serial settings of a Spin program, and runs that stop before the stages
// inside this process (with the programs faked).
#include "builder/build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "shell/platform/platform.h"
#include "shell/shell.h"
#include "tests/builder/build_fixture.h"
#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::ExitCalled;
using testing_support::FakeShell;
using testing_support::ScratchFolder;
using testing_support::WindowsPath;

namespace {

// Holds what ReadBuildOptions leaves in Driver, or only the refusal when the run ends; on a
// refusal the other fields keep the defaults shown.
struct OptionsRead {
    std::string chain;
    bool run = false, tidy = true;
    std::string steps, tools, runtime;
    std::string fatal;  // the message of a refusal
};

OptionsRead ReadOptions(const std::string& options) {
    FakeShell fake;
    builder::ResetBuild();
    shell::Command.OptionsText = options;
    OptionsRead read;
    if (EndsRun([] { builder::ReadBuildOptions(); })) {
        // The console begins with a line break, so the message is taken from index 2 up to the
        // next carriage return and then trimmed. For a console of "\r\n/TOOLS needs a folder
        // …\r\n…", this leaves just the first message line.
        read.fatal = shell::Trim(fake.console.substr(0, fake.console.find('\r', 2)).substr(2));
        return read;
    }
    const builder::BuildRun& driver = builder::Driver;
    read.chain = driver.chainOptions;
    read.run = driver.runProgram;
    read.tidy = driver.tidy;
    read.steps = driver.steps;
    read.tools = driver.toolsOption;
    read.runtime = driver.runtimeOption;
    return read;
}

// The options of the tool shell and of Compile, as OptionPresent searches them: every
// option but Build's own (and the reporting options Build keeps for itself), a kernel
// template's condition, and the frequency options' common part.
std::vector<std::string> ChainOptionNames() {
    using shell::Option;
    // Build's own options, together with the reporting options it keeps, none of which are looked
    // for in the chain.
    const std::vector<Option> own = {Option::Run, Option::NoTidy, Option::Steps,   Option::Tools, Option::Clib,
                                     Option::Ide, Option::NoError, Option::Shell, Option::Batch, Option::ExitCode};
    std::vector<std::string> names;
    // Every option is reached by casting its index, which relies on Option running from 0 to
    // OptionCount-1 without gaps.
    for (int i = 0; i < shell::OptionCount; ++i) {
        Option option = static_cast<Option>(i);
        if (std::find(own.begin(), own.end(), option) == own.end()) names.push_back(shell::OptionName(option));
    }
    names.push_back("/COGDEBUGGER");
    names.push_back("MHZ");
    return names;
}

}  // namespace

TEST(BuildOptions, BuildsOwnOptionsReachNoStage) {
    struct Row {
        std::string options, chain;
        bool run, tidy;
        std::string steps, tools, runtime;
    };
    // Case does not matter (/notidy), and Build's options are removed from the chain text while
    // the rest keep their order. A value ends where the next option's slash begins. /TOOLS: gains
    // a trailing backslash (C:\Tools becomes C:\Tools\), and /CLIB: keeps one it already has.
    for (const Row& row : std::vector<Row>{
             {"/PROTO/RUN/VERBOSE", "/PROTO/VERBOSE", true, true, "", "", ""},
             {"/notidy/LIST/LOG:APPEND", "/LIST/LOG:APPEND", false, false, "", "", ""},
             {"/RUN/STEPS:20000000", "", true, true, "20000000", "", ""},
             {"/TOOLS:C:\\Tools/CLIB:\\opt\\rt\\/XTAL1/80MHZ", "/XTAL1/80MHZ", false, true, "", "C:\\Tools\\",
              "\\opt\\rt\\"},
             // The tool shell's reporting options are for Build's caller: the stages report to Build.
             {"/IDE/NOERROR/BATCH/KERNEL:110/TX:5", "/KERNEL:110/TX:5", false, true, "", "", ""},
             {"/SHELL/EXITCODE", "", false, true, "", "", ""},
         }) {
        OptionsRead read = ReadOptions(row.options);
        EXPECT_EQ(read.fatal, "") << row.options;
        EXPECT_EQ(read.chain, row.chain) << row.options;
        EXPECT_EQ(read.run, row.run) << row.options;
        EXPECT_EQ(read.tidy, row.tidy) << row.options;
        EXPECT_EQ(read.steps, row.steps) << row.options;
        EXPECT_EQ(read.tools, row.tools) << row.options;
        EXPECT_EQ(read.runtime, row.runtime) << row.options;
    }
}

TEST(BuildOptions, ValuesAreChecked) {
    // Zero, a negative number, trailing letters, a missing value and one past 2147483647 all get
    // this same message; 2147483647 itself is accepted.
    const std::string steps = "/STEPS needs a number of steps from 1 to 2147483647 ( eg /STEPS:20000000 )";
    struct Row {
        std::string options, message;
    };
    for (const Row& row : std::vector<Row>{
             {"/STEPS", steps},
             {"/STEPS:0", steps},
             {"/STEPS:12x", steps},
             {"/STEPS:2147483648", steps},
             {"/STEPS:-5", steps},
             {"/STEPS:2147483647", ""},
             {"/TOOLS", "/TOOLS needs a folder ( eg /TOOLS:C:\\Propeller\\Tools )"},
             {"/CLIB:/RUN", "/CLIB needs a folder ( eg /CLIB:C:\\Propeller\\Runtime )"},
         }) {
        EXPECT_EQ(ReadOptions(row.options).fatal, row.message) << row.options;
    }
}

// Options are found by substring: an option of Build's that held another's name (or was
// held in one) would be read as that option too.
TEST(BuildOptions, NoNameHoldsAnotherOne) {
    // Each of Build's options stands alone, and no chain name may be found inside it.
    for (const char* own : {"/RUN", "/NOTIDY", "/STEPS:5", "/TOOLS:X", "/CLIB:X"}) {
        FakeShell fake;
        shell::Command.OptionsText = own;
        for (const std::string& chain : ChainOptionNames())
            EXPECT_FALSE(shell::OptionPresent(chain)) << own << " " << chain;
    }
    for (const std::string& chain : ChainOptionNames()) {
        // Names without a leading slash are frequency suffixes, so MHZ is tried as /80MHZ. Each
        // chain option on its own must pass through whole and set none of Build's fields.
        std::string option = chain[0] == '/' ? chain : std::string("/80") + chain;
        OptionsRead read = ReadOptions(option);
        EXPECT_EQ(read.chain, option);
        EXPECT_FALSE(read.run) << option;
        EXPECT_TRUE(read.tidy) << option;
        EXPECT_EQ(read.steps + read.tools + read.runtime, "") << option;
    }
}

TEST(BuildInputs, FilesInOrderAndTheOutputsNamedAfterTheFirst) {
    struct Row {
        std::string list;
        // In the expected list, input order follows the command line.
        std::vector<std::string> inputs;  // "C " or "L " before each name: a C file or lcc output
        std::string base, fatal;
    };
    // A bare name takes the first default extension, so hello gives hello.c even though hello.lcc
    // exists. An .lcc file given alongside its C file is dropped. lib.LCC keeps its case. The base
    // keeps its folder but loses its extension. A file with any other extension is refused.
    for (const Row& row : std::vector<Row>{
             {"hello util", {"C hello.c", "C util.c"}, "hello", ""},
             // An lcc file beside its own C file is that file's front-end output.
             {"hello.lcc hello.c", {"C hello.c"}, "hello", ""},
             {"prog.lcc util", {"L prog.lcc", "C util.c"}, "prog", ""},
             {"sub\\main.c lib.LCC", {"C sub\\main.c", "L lib.LCC"}, "sub\\main", ""},
             {"notes.txt", {}, "", "Build takes C files ( .c ) and lcc output ( .lcc ), not 'notes.txt'"},
         }) {
        ScratchFolder folder;
        // Every name any row uses is written, so each lookup finds a file and only the extension
        // rules decide the outcome.
        for (const char* name : {"hello.c", "hello.lcc", "util.c", "prog.lcc", "lib.LCC", "sub/main.c", "notes.txt"})
            folder.Write(name, "");
        FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Build");
        builder::ResetBuild();
        shell::Command.FileListText = row.list;
        // Set by hand here, as Run does by passing ".c .lcc" to ProcessCommandLine.
        shell::Command.DefaultExtensions = ".c .lcc";
        bool ended = EndsRun([] { builder::CollectInputs(); });
        if (!row.fatal.empty()) {
            EXPECT_TRUE(ended) << row.list;
            EXPECT_NE(fake.console.find(row.fatal), std::string::npos) << fake.console;
            continue;
        }
        ASSERT_FALSE(ended) << row.list << ": " << fake.console;
        std::vector<std::string> inputs;
        for (const builder::InputFile& input : builder::Driver.inputs)
            inputs.push_back((input.isC ? "C " : "L ") + input.path);
        EXPECT_EQ(inputs, row.inputs) << row.list;
        EXPECT_EQ(builder::Driver.base, row.base) << row.list;
    }
}

TEST(StageSummary, TheLastLineOfTheConsoleJudgesTheStage) {
    struct Row {
        std::string console;
        bool succeeded;
        int errors;
        std::vector<std::string> messages;
    };
    // A last line reading "No errors detected", even with " - Created …" after it, means success,
    // and "N error(s) detected" gives the count. The messages are the nonblank lines before it.
    // Without such a last line, the stage failed with one error and every nonblank line is a
    // message; an empty console gives one error and no messages. Both \r\n and \n line endings are
    // read.
    for (const Row& row : std::vector<Row>{
             {"\r\nNo errors detected\r\n\r\n", true, 0, {}},
             {"\r\nDefaulting TX Pin to 30\r\n\r\nNo errors detected - Created 'a.Spin'\r\n\r\n", true, 0,
              {"Defaulting TX Pin to 30"}},
             {"\r\nUndefined symbol 'x' (line 4)\r\n\r\n1 error detected\r\n\r\n", false, 1,
              {"Undefined symbol 'x' (line 4)"}},
             {"\r\na\r\nb\r\nc\r\n\r\n3 errors detected\r\n", false, 3, {"a", "b", "c"}},
             // A fatal error ends a run without a summary.
             {"\r\n\r\nCannot find 'a.$bi'\r\n\r\n", false, 1, {"Cannot find 'a.$bi'"}},
             {"", false, 1, {}},
             // A summary that is not the last line is no summary.
             {"No errors detected\nthen a crash\n", false, 1, {"No errors detected", "then a crash"}},
         }) {
        builder::StageReport report = builder::ReadStageSummary(row.console);
        EXPECT_EQ(report.succeeded, row.succeeded) << row.console;
        EXPECT_EQ(report.errors, row.errors) << row.console;
        EXPECT_EQ(report.messages, row.messages) << row.console;
    }
}

TEST(SerialSettings, TheSpinProgramsConstantsGiveTheBaudRateAndPin) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Build");
    // Crlf converts the text to CRLF line endings. The leading + on SO_PIN still reads as 9, and
    // SI_PIN has no effect on either result.
    folder.Write("fast.Spin", Crlf("CON\n  SO_PIN        = +9\n  SI_PIN        = 8\n  SX_BAUDRATE   = 115200\n"));
    folder.Write("plain.Spin", Crlf("CON\n  _CLKMODE = XTAL1\n"));
    builder::SerialSettings fast = builder::ReadSerialSettings("fast.Spin");
    EXPECT_EQ(fast.baud, 115200);
    EXPECT_EQ(fast.outputPin, 9);
    // With no serial constants, or no file at all, the defaults are 9600 baud and pin 30.
    for (const char* name : {"plain.Spin", "missing.Spin"}) {
        builder::SerialSettings plain = builder::ReadSerialSettings(name);
        EXPECT_EQ(plain.baud, 9600) << name;
        EXPECT_EQ(plain.outputPin, 30) << name;
    }
}

// The C front end fails: its messages are shown, the run stops there with status 1, the
// partial lcc file and the outputs of an earlier build are gone.
TEST(BuildRun, StopsAtTheFrontEndWithItsMessages) {
    BuildFixture build;
    build.folder.Write("hello.c", "int main(void) { return y; }\n");
    build.folder.Write("hello.Spin", "an older build");
    build.folder.Write("hello.binary", "an older build");
    // Every faked program run fails, so the first stage, the C front end, is where the run stops.
    build.result.exitCode = 1;
    build.result.output = "hello.c:1: undeclared identifier `y'\nhello.c:1: warning: missing return value\n";
    // The fake writes this into hello.lcc, the front end's output file, so the test can see the
    // partial file removed.
    build.writesOutput = "partial";
    int status = build.Run("hello");
    EXPECT_EQ(status, 1);
    ASSERT_EQ(build.calls.size(), 1u);
    EXPECT_EQ(build.calls[0].program, "bin\\" + ProgramFile("lcc-bytecode"));
    EXPECT_EQ(build.calls[0].arguments, (std::vector<std::string>{"-g", platform::HostFileName("hello.c")}));
    EXPECT_EQ(build.calls[0].outputFile, "hello.lcc");
    // The progress line comes first, the front end's output is copied verbatim, then the stop line
    // and the summary follow.
    EXPECT_EQ(build.fake->console, Crlf("\nCompiling 'hello.c'\n"
                                        "hello.c:1: undeclared identifier `y'\n"
                                        "hello.c:1: warning: missing return value\n"
                                        "\nBuild stopped at the C front end ( lcc-bytecode )\n"
                                        "\n1 error detected\n"));
    // The partial output and both outputs of the earlier build are gone, while the source file
    // stays.
    for (const char* name : {"hello.lcc", "hello.Spin", "hello.binary"}) EXPECT_FALSE(build.folder.Exists(name)) << name;
    EXPECT_TRUE(build.folder.Exists("hello.c"));
}

TEST(BuildRun, AProgramThatIsMissingStopsTheRunBeforeAnyStage) {
    struct Row {
        std::string command, missing, message;
    };
    // prog.lcc needs no front end, so it reaches the optimiser check; /RUN adds the simulator and
    // the Spin compiler to what must be found.
    for (const Row& row : std::vector<Row>{
             {"hello", "lcc-bytecode", "Cannot find lcc-bytecode ( the C front end )"},
             {"prog.lcc", "Optimise", "Cannot find Optimise ( the optimiser )"},
             {"prog.lcc /RUN", "spinsim", "Cannot find spinsim ( the simulator )"},
             {"prog.lcc /RUN", "openspin", "Cannot find openspin ( the Spin compiler )"},
         }) {
        BuildFixture build;
        build.folder.Write("hello.c", "");
        build.folder.Write("prog.lcc", "");
        std::filesystem::remove(build.folder.path + "/bin/" + ProgramFile(row.missing));
        EXPECT_EQ(build.Run(row.command), 1) << row.command;
        // No program was run at all, so the missing one is found missing before any stage starts.
        EXPECT_TRUE(build.calls.empty()) << row.command;
        EXPECT_NE(build.fake->console.find(row.message + " - put it beside Build or on the search path, or name its "
                                                         "folder with /TOOLS:"),
                  std::string::npos)
            << build.fake->console;
    }
}

// A calling program gets the messages and the summary, but no progress lines.
TEST(BuildRun, ACallingProgramGetsNoProgressLines) {
    BuildFixture build;
    build.folder.Write("hello.c", "");
    build.result.exitCode = 1;
    build.result.output = "hello.c:1: syntax error\n";
    // /SHELL drops the leading blank line and the "Compiling" progress line, but keeps the
    // messages, the stop line and the summary.
    EXPECT_EQ(build.Run("hello /SHELL"), 1);
    EXPECT_EQ(build.fake->console, Crlf("hello.c:1: syntax error\n\nBuild stopped at the C front end ( lcc-bytecode )\n"
                                        "\n1 error detected\n"));
}
