/*
 * Checks the shell's console printing, error counting and run-ending routines through FakeShell,
 * whose console string collects everything printed and whose clock reads a fixed time. Most tests
 * set fields of the global shell state (Status, Options, Command, Console, Identity) and then call
 * a printing or ending routine. Routines that end the run are wrapped in EndsRun, which reports
 * whether the run ended, or in ExitCodeOf, which recovers the exit code. The later tests put the
 * program in the bin folder of a ScratchFolder, so the files the shell writes itself, such as the
 * IDE result file and the log, can be read back from disk.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using testing_support::EndsRun;
using testing_support::FakeShell;

// Blank-line requests are counted rather than printed at once: three empty calls before "A" still
// give a single CRLF, so a run of blank lines collapses to one.
TEST(PrintLine, CoalescesBlankLineRequests) {
    FakeShell fake;
    PrintLine("");
    PrintLine("");
    PrintLine("");
    PrintLine("A");
    EXPECT_EQ(fake.console, "\r\nA\r\n");
}

TEST(PrintLine, ShellAbsorbsOneBlankLineRequest) {
    FakeShell fake;
    // A pending count of -1 absorbs one request, so the empty line before "A" prints nothing,
    // while the two requests before "B" leave exactly one blank line.
    shell::Console.PendingBlankLines = -1;
    PrintLine("");
    PrintLine("A");
    shell::Console.PendingBlankLines = -1;
    PrintLine("");
    PrintLine("");
    PrintLine("B");
    EXPECT_EQ(fake.console, "A\r\n\r\nB\r\n");
}

TEST(ReportError, ShowsNineThenTooMany) {
    FakeShell fake;
    shell::Status.ErrorCount = 0;
    // Of eleven reports, the first nine print, the tenth prints the "Too many errors" line, and
    // the eleventh prints nothing, yet ErrorCount still reaches 11.
    for (int i = 1; i <= 11; ++i) ReportError("E" + std::to_string(i));
    EXPECT_EQ(shell::Status.ErrorCount, 11);
    std::string expected;
    for (int i = 1; i <= 9; ++i) expected += "E" + std::to_string(i) + "\r\n";
    expected += "Too many errors to display\r\n";
    EXPECT_EQ(fake.console, expected);
    // The summary follows a blank line and uses the full count of 11, not the nine messages shown.
    EXPECT_TRUE(EndsRun([] { Finish(""); }));
    EXPECT_NE(fake.console.find("\r\n\r\n11 errors detected\r\n"), std::string::npos);
}

TEST(ReportError, VerbosePrefixUsesProgramName) {
    // The prefix is the executable's base name in upper case, so "Compile.Exe" gives "COMPILE",
    // and it is applied to the overflow line as well.
    FakeShell fake("C:\\Work\\", "C:\\Tools\\Compile.Exe");
    shell::Status.ErrorCount = 0;
    shell::Options.Verbose = true;
    for (int i = 1; i <= 10; ++i) ReportError("x");
    EXPECT_NE(fake.console.find("** COMPILE ERROR ** : x\r\n"), std::string::npos);
    EXPECT_NE(fake.console.find("** COMPILE ERROR ** : Too many errors to display\r\n"), std::string::npos);
}

TEST(Finish, SummaryLines) {
    struct Row {
        int errors;
        std::string message, expected;
    };
    // The message after the dash appears only when there are no errors. With one or more errors it
    // is dropped, and "error" takes an "s" from two on.
    for (const Row& row : std::vector<Row>{{0, "Created 'demo.Spin'", "No errors detected - Created 'demo.Spin'"},
                                           {0, "", "No errors detected"},
                                           {1, "Created 'demo.Spin'", "1 error detected"},
                                           {2, "", "2 errors detected"}}) {
        FakeShell fake;
        shell::Status.ErrorCount = row.errors;
        EXPECT_TRUE(EndsRun([&] { Finish(row.message); }));
        EXPECT_EQ(fake.console, "\r\n" + row.expected + "\r\n") << row.expected;
    }
}

TEST(Finish, FinalLineEndOnlyWhenRedirectedOrBatch) {
    {
        // With console=false the output counts as redirected. Then, or with /BATCH in the options
        // text, Finish adds one more CRLF after the summary, while the third block, an interactive
        // console without /BATCH, gets none.
        FakeShell fake("C:\\Work\\", "C:\\Tools\\Compile.Exe", /*console=*/false);
        shell::Status.ErrorCount = 0;
        EXPECT_TRUE(EndsRun([] { Finish(""); }));
        EXPECT_EQ(fake.console, "\r\nNo errors detected\r\n\r\n");
    }
    {
        FakeShell fake("C:\\Work\\", "C:\\Tools\\Compile.Exe", /*console=*/true);
        shell::Status.ErrorCount = 0;
        shell::Command.OptionsText = "/BATCH";
        EXPECT_TRUE(EndsRun([] { Finish(""); }));
        EXPECT_EQ(fake.console, "\r\nNo errors detected\r\n\r\n");
    }
    {
        FakeShell fake("C:\\Work\\", "C:\\Tools\\Compile.Exe", /*console=*/true);
        shell::Status.ErrorCount = 0;
        EXPECT_TRUE(EndsRun([] { Finish(""); }));
        EXPECT_EQ(fake.console, "\r\nNo errors detected\r\n");
    }
}

// FatalError puts a blank line before its message, prints no summary, and sets ErrorCount to -1
// whatever it held before, here 3.
TEST(FatalError, PrintsBlankLineAndMessageWithoutSummary) {
    FakeShell fake;
    shell::Status.ErrorCount = 3;
    EXPECT_TRUE(EndsRun([] { FatalError("Cannot find 'x'"); }));
    EXPECT_EQ(shell::Status.ErrorCount, -1);
    EXPECT_EQ(fake.console, "\r\nCannot find 'x'\r\n");
}

TEST(FatalError, HintFollowsTheMessage) {
    FakeShell fake("C:\\Work\\", "C:\\Tools\\Compile.Exe");
    shell::Options.Verbose = true;
    // The hint is printed as given, with no prefix, on the line straight after the prefixed
    // message.
    EXPECT_TRUE(EndsRun([] { FatalErrorWithHint("No such file as 'demo.'", "Hint : quote it"); }));
    EXPECT_EQ(fake.console, "\r\n** COMPILE FATAL ERROR ** : No such file as 'demo.'\r\nHint : quote it\r\n");
    EXPECT_EQ(shell::Status.ErrorCount, -1);
}

namespace {

// The exit code with which fn ends the run; -1 when it returns.
template <typename Fn>
int ExitCodeOf(Fn fn) {
    // EndsRun gives only a yes or no; catching ExitCalled here also yields the code passed when
    // the run ended.
    try {
        fn();
    } catch (const testing_support::ExitCalled& exit) {
        return exit.code;
    }
    return -1;
}

}  // namespace

// The status is 0 on every path unless the caller asks for it; then a failed run, and
// only a failed one, gives 1. A help screen ends with the count at -1 and is no failure.
TEST(Finish, ExitStatusOnlyWhenAskedFor) {
    // Each row gives how the run ends, the starting ErrorCount, whether the command line asked for
    // an exit code (ExitCodeWanted), whether the program always reports failure
    // (failureExitStatus), and the status expected. For example, {Summary, 2, true, false, 1}
    // turns two errors plus a request into 1, while {Summary, 2, false, false, 0} shows the same
    // run with neither flag giving 0.
    enum End { Summary, Fatal, Help };
    struct Row {
        End end;
        int errors;
        bool asked, always;
        int status;
    };
    for (const Row& row : std::vector<Row>{
             {Summary, 0, false, false, 0}, {Summary, 2, false, false, 0}, {Fatal, 0, false, false, 0},
             {Summary, 0, true, false, 0},  {Summary, 2, true, false, 1},  {Fatal, 0, true, false, 1},
             {Help, -1, true, false, 0},    {Summary, 1, false, true, 1},  {Fatal, 0, false, true, 1},
             {Help, -1, false, true, 0},    {Summary, 0, false, true, 0},
         }) {
        FakeShell fake;
        shell::Status.ErrorCount = row.errors;
        shell::Command.ExitCodeWanted = row.asked;
        shell::Identity.failureExitStatus = row.always;
        int status = ExitCodeOf([&] {
            // FatalError ends the run by throwing, so Finish is reached only on the Summary and
            // Help paths.
            if (row.end == Fatal) FatalError("Cannot find 'x'");
            Finish("");
        });
        // Identity is put back to a default ProgramIdentity after each row, so one row's
        // failureExitStatus cannot carry into the next row or a later test.
        shell::Identity = ProgramIdentity();
        EXPECT_EQ(status, row.status) << row.end << " " << row.errors << " " << row.asked << " " << row.always;
    }
}

TEST(InternalError, NamesTheProgram) {
    // The fatal prefix is upper-cased, while the "Internal Error in" text keeps the name as
    // spelled in the executable path, without its extension.
    FakeShell fake("C:\\Work\\", "C:\\Tools\\Optimise.exe");
    shell::Options.Verbose = true;
    EXPECT_TRUE(EndsRun([] { InternalError("Not a kernel"); }));
    EXPECT_EQ(fake.console, "\r\n** OPTIMISE FATAL ERROR ** : Internal Error in Optimise : Not a kernel\r\n");
}

TEST(OptionPresent, UpperCasesTheOptionsText) {
    FakeShell fake;
    shell::Command.OptionsText = "/lmm:32";
    // Only the options text is upper-cased before the search; the option asked for is not, so a
    // lower-case argument finds nothing.
    EXPECT_TRUE(OptionPresent("/LMM"));
    EXPECT_FALSE(OptionPresent("/lmm"));
}

TEST(TextHelpers, Columns) {
    // ZeroPad pads to the width but never cuts a longer number. PadColumn pads to the width and
    // adds one space when the text already fills it, unless the text already ends in a space.
    // NextTab pads to the given column, even from empty text.
    EXPECT_EQ(ZeroPad(7, 3), "007");
    EXPECT_EQ(ZeroPad(1234, 3), "1234");
    EXPECT_EQ(PadColumn("ABC", 6), "ABC   ");
    EXPECT_EQ(PadColumn("ABCDEF", 6), "ABCDEF ");
    EXPECT_EQ(PadColumn("ABCDE ", 6), "ABCDE ");
    EXPECT_EQ(NextTab("Index", 14), "Index         ");
    EXPECT_EQ(NextTab("", 14), std::string(14, ' '));
    EXPECT_EQ(NumberText(-1), "-1");
}

TEST(TextHelpers, DecimalValueFunction) {
    struct Row {
        std::string text;
        double value;
        int32_t rounded;
    };
    // Value skips leading spaces, reads as far as the text forms a number, and gives 0 when no
    // number starts it. RoundedValue rounds halves away from zero (2.5 to 3, -2.5 to -3) and
    // clamps at the int32 maximum, so 99999999999 gives 2147483647.
    for (const Row& row : std::vector<Row>{{"12", 12, 12},
                                           {"  -3", -3, -3},
                                           {"2.5", 2.5, 3},
                                           {"-2.5", -2.5, -3},
                                           {"abc", 0, 0},
                                           {"7x", 7, 7},
                                           {"", 0, 0},
                                           {"99999999999", 99999999999.0, 2147483647}}) {
        EXPECT_DOUBLE_EQ(Value(row.text), row.value) << row.text;
        EXPECT_EQ(RoundedValue(row.text), row.rounded) << row.text;
    }
    // HexValue ignores case and stops at the first non-hex character, so "c5 x" reads 0xC5 = 197
    // and "G" gives 0. HexText pads with zeros to the width.
    EXPECT_EQ(HexValue("1C"), 28);
    EXPECT_EQ(HexValue("c5 x"), 197);
    EXPECT_EQ(HexValue("G"), 0);
    EXPECT_EQ(HexText(197, 2), "C5");
    EXPECT_EQ(HexText(5, 2), "05");
}

TEST(ProgramIdentity, NameAndDirectory) {
    // The program sits in sub below the current directory, so ProgramDirectory is the relative
    // "sub\\", and ProgramName drops both the directory and ".Exe". TimeStamp shows the fake
    // clock's fixed time.
    FakeShell fake("C:\\Tools\\", "C:\\Tools\\sub\\Compile.Exe");
    EXPECT_EQ(ProgramName(), "Compile");
    EXPECT_EQ(ProgramDirectory(), "sub\\");
    EXPECT_EQ(CurrentDirectory(), "C:\\Tools\\");
    EXPECT_EQ(TimeStamp(), "2008-03-14 09:05:07");
}

// ---------------------------------------------------------------------------------
// Files the shell itself writes, in a scratch folder with the program in its bin\.

namespace {

using testing_support::ScratchFolder;
using testing_support::WindowsPath;

// Backslash path of a program named Compile in the folder's bin subfolder, the form FakeShell
// takes for the executable.
std::string ProgramIn(const ScratchFolder& folder) { return WindowsPath(folder.path) + "\\bin\\Compile"; }

}  // namespace

TEST(Finish, IdeResultFileHoldsTheErrorCount) {
    ScratchFolder folder;
    // Writing bin/.keep creates the bin folder, so the result file beside the program has a place
    // to go.
    folder.Write("bin/.keep", "");
    {
        FakeShell fake("", ProgramIn(folder));
        shell::Command.OptionsText = "/IDE";
        shell::Console.LogExtension = ".Lcc";
        shell::Status.ErrorCount = 0;
        ReportError("a");
        ReportError("b");
        EXPECT_TRUE(EndsRun([] { Finish(""); }));
        // The result file is the program directory plus program name, log extension and ".Ide". It
        // holds the error count and a CRLF, so two reports give "2\r\n".
        EXPECT_EQ(folder.Read("bin/Compile.Lcc.Ide"), "2\r\n");
    }
    {
        FakeShell fake("", ProgramIn(folder));
        // /NOERROR suppresses both the summary and the result file, so the stale text written
        // first survives.
        shell::Command.OptionsText = "/IDE/NOERROR";
        shell::Console.LogExtension = ".Lcc";
        shell::Status.ErrorCount = 0;
        folder.Write("bin/Compile.Lcc.Ide", "stale\r\n");
        EXPECT_TRUE(EndsRun([] { Finish(""); }));
        EXPECT_EQ(fake.console, "");  // no summary either
        EXPECT_EQ(folder.Read("bin/Compile.Lcc.Ide"), "stale\r\n");
    }
    {
        FakeShell fake("", ProgramIn(folder));
        shell::Command.OptionsText = "/IDE";
        shell::Console.LogExtension = ".Lcc";
        shell::Status.ErrorCount = 0;
        std::remove((folder.path + "/bin/Compile.Lcc.Ide").c_str());
        // A fatal end writes no result file, so the file removed beforehand stays absent.
        EXPECT_TRUE(EndsRun([] { FatalError("Cannot find 'x'"); }));
        EXPECT_FALSE(folder.Exists("bin/Compile.Lcc.Ide"));
    }
}

// The failure is shown once, above the summary, and counts as no error of the work.
TEST(Finish, IdeResultFileInAFolderThatCannotBeWritten) {
    ScratchFolder folder;
    // Writing a file under the result file's name makes that name a directory, so the result file
    // cannot be created there.
    folder.Write("bin/Compile.Lcc.Ide/x", "");  // a directory stands in the file's place
    FakeShell fake("", ProgramIn(folder));
    shell::Command.OptionsText = "/IDE";
    shell::Console.LogExtension = ".Lcc";
    shell::Status.ErrorCount = 0;
    EXPECT_TRUE(EndsRun([] { Finish(""); }));
    std::vector<std::string> lines = testing_support::TextLines(fake.console);
    // The three lines are the write failure, the blank line that precedes the summary, and the
    // summary, which still reports no errors.
    ASSERT_EQ(lines.size(), 3u) << fake.console;
    EXPECT_TRUE(StartsWith(lines[0], "Cannot write 'bin\\Compile.Lcc.Ide': ")) << lines[0];
    EXPECT_EQ(lines[2], "No errors detected");
    // No leftover file with the .$$$ suffix remains after the failed write.
    EXPECT_FALSE(folder.Exists("bin/Compile.Lcc.Ide.$$$"));
}

TEST(Finish, NoErrorKeepsTheLogAndShellLogsFinished) {
    ScratchFolder folder;
    {
        FakeShell fake("", ProgramIn(folder));
        shell::Command.OptionsText = "/NOERROR/LOG";
        // The log is opened before Finish, so its final writes can be read back from Compile.Log.
        ASSERT_TRUE(CreateTextOutput(shell::Console.LogFile, "Compile.Log"));
        shell::Status.ErrorCount = 1;
        LogMessage("step");
        EXPECT_TRUE(EndsRun([] { Finish(""); }));
        // /NOERROR keeps the console empty even with one error, yet the log still gets the logged
        // step and a blank line.
        EXPECT_EQ(fake.console, "");
        EXPECT_EQ(folder.Read("Compile.Log"), "step\r\n\r\n");
    }
    {
        FakeShell fake("", ProgramIn(folder), /*console=*/false);
        shell::Command.OptionsText = "/SHELL/LOG";
        ASSERT_TRUE(CreateTextOutput(shell::Console.LogFile, "Compile.Log"));
        shell::Status.ErrorCount = 0;
        EXPECT_TRUE(EndsRun([] { Finish("Created 'demo.Spin'"); }));
        // No final line end with /SHELL, even when redirected.
        EXPECT_EQ(fake.console, "\r\nNo errors detected - Created 'demo.Spin'\r\n");
        // With /SHELL, the log ends with "Finished" and line ends instead of the summary text.
        EXPECT_EQ(folder.Read("Compile.Log"), "Finished\r\n\r\n\r\n");
    }
}

// FindLatestVersion returns the highest base_NNN variant with the given extension, the bare base
// when only that exists, and empty text when neither does; base_110.txt has the wrong extension
// and is not counted.
TEST(FindLatestVersion, HighestNumberedVariant) {
    ScratchFolder folder;
    FakeShell fake("", ProgramIn(folder));
    EXPECT_EQ(FindLatestVersion("base", ".Spin"), "");
    folder.Write("base.Spin", "");
    EXPECT_EQ(FindLatestVersion("base", ".Spin"), "base");
    folder.Write("base_107.Spin", "");
    folder.Write("base_110.Spin", "");
    folder.Write("base_110.txt", "");
    folder.Write("base_2xx.Spin", "");  // no digit matches at the second position: no backtracking
    // One name that fails the digit pattern makes the whole search settle on the bare base, even
    // though base_107 and base_110 are present.
    EXPECT_EQ(FindLatestVersion("base", ".Spin"), "base");
    std::remove((folder.path + "/base_2xx.Spin").c_str());
    EXPECT_EQ(FindLatestVersion("base", ".Spin"), "base_110");
    // The spelling of the result comes from the arguments: "BASE" with ".spin" still finds
    // base_110.Spin and returns "BASE_110".
    EXPECT_EQ(FindLatestVersion("BASE", ".spin"), "BASE_110");
    folder.Write("sub/k_001.Spin", "");
    // A base with a directory part searches that directory and keeps the prefix in the result.
    EXPECT_EQ(FindLatestVersion("sub\\k", ".Spin"), "sub\\k_001");
}

TEST(ProgramIdentity, ProgramInTheCurrentOrRootDirectory) {
    struct Row {
        std::string current, executable, name, directory;
    };
    // A program in the current directory gets an empty directory. One below it gets a relative
    // directory even when the case differs (c:\\work\\bin). One outside it, here the root, keeps
    // its absolute path. A dot in a directory name such as my.tools does not split the name.
    for (const Row& row : std::vector<Row>{{"C:\\Work\\", "C:\\Work\\Compile.Exe", "Compile", ""},
                                           {"C:\\Work\\", "c:\\work\\bin\\Gen.exe", "Gen", "bin\\"},
                                           {"C:\\Work\\", "C:\\Compile.Exe", "Compile", "C:\\"},
                                           {"\\home\\u\\", "\\usr\\bin\\Optimise", "Optimise", "\\usr\\bin\\"},
                                           {"\\home\\u\\", "\\home\\u\\my.tools\\Optimise", "Optimise", "my.tools\\"}}) {
        FakeShell fake(row.current, row.executable);
        EXPECT_EQ(ProgramName(), row.name) << row.executable;
        EXPECT_EQ(ProgramDirectory(), row.directory) << row.executable;
    }
}

// A negative carried count adds nothing, and the sum is capped at 1000000000, so both 3 +
// 2147483647 and 999999999 + 5 give 1000000000. ReportError can still add one above the cap.
TEST(AddCarriedErrors, NegativeCountsAddNothingAndTheTotalStaysInRange) {
    struct Row {
        int32_t before, carried, after;
    };
    for (const Row& row : std::vector<Row>{{0, 2, 2},
                                           {1, 0, 1},
                                           {1, -1, 1},  // a damaged count never reaches the fatal state
                                           {3, 2147483647, 1000000000},
                                           {999999999, 5, 1000000000}}) {
        FakeShell fake;
        shell::Status.ErrorCount = row.before;
        AddCarriedErrors(row.carried);
        EXPECT_EQ(shell::Status.ErrorCount, row.after) << row.before << " + " << row.carried;
        ReportError("one more");  // cannot overflow
        EXPECT_EQ(shell::Status.ErrorCount, row.after + 1);
    }
}
