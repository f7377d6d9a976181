// Running other programs: the test program runs itself as the child, through a disabled
// test that only a child runs (RunProgramChild.DISABLED_Echo).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "shell/platform/platform.h"
#include "tests/support/test_support.h"

using testing_support::ScratchFolder;

namespace {

// These gtest flags make the child run include the disabled test and run nothing else, so the
// child process only echoes.
const char* const ChildFlags[] = {"--gtest_also_run_disabled_tests", "--gtest_filter=RunProgramChild.DISABLED_Echo"};

// A call of this test program that runs only the child below, with the given arguments.
platform::ProgramCall ChildCall(const std::vector<std::string>& arguments) {
    platform::ProgramCall call;
    // This test program itself is the program to run. The fixed flags come first, then the test's
    // own arguments, which the child prints back.
    call.program = platform::host::ExecutablePath();
    call.arguments.assign(std::begin(ChildFlags), std::end(ChildFlags));
    call.arguments.insert(call.arguments.end(), arguments.begin(), arguments.end());
    return call;
}

// Clears the platform fakes when the scope ends. A console capture or ProgramFake set by a test is
// therefore gone even when an ASSERT returns early.
struct FakesReset {
    ~FakesReset() { platform::ResetFakes(); }
};

}  // namespace

// The child: each argument in brackets on standard output, a mark on standard error, a
// last piece without a line end, and the exit status 3.
TEST(RunProgramChild, DISABLED_Echo) {
    const std::vector<std::string> arguments = testing::internal::GetArgvs();
    // Starting from index 1 skips the program name. Each argument is bracketed so that empty
    // arguments and spaces can be seen.
    for (size_t i = 1; i < arguments.size(); ++i) std::printf("arg[%s]\n", arguments[i].c_str());
    std::printf("standard output\n");
    // Flushing each stream before writing to the other keeps the pieces whole in the collected
    // output.
    std::fflush(stdout);
    std::fprintf(stderr, "standard error\n");
    std::fflush(stderr);
    // "tail" has no line end; std::exit flushes stdout, so the caller still receives it.
    std::printf("tail");
    // Status 3 is told apart from 0 and from the -1 of a run that could not start.
    std::exit(3);
}

TEST(RunProgram, ArgumentsArriveWholeAndTheExitStatusComesBack) {
    // Each of these must arrive as one unchanged argument: a space, an empty argument, an inner
    // double quote and a trailing backslash.
    platform::ProgramResult result = platform::RunProgram(ChildCall({"two words", "", "quote\"inside", "back\\", "plain"}));
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 3);
    for (const char* expected : {"arg[two words]", "arg[]", "arg[quote\"inside]", "arg[back\\]", "arg[plain]",
                                 "standard output", "standard error", "tail"})
        EXPECT_NE(result.output.find(expected), std::string::npos) << expected << " in " << result.output;
    EXPECT_FALSE(result.lineOpen);  // only shown output is watched for its last byte
}

TEST(RunProgram, StandardOutputIntoAFileAndStandardErrorCollected) {
    ScratchFolder folder;
    platform::ProgramCall call = ChildCall({"x"});
    // The folder is given in Windows form and in another case than the "out" created below, so
    // RunProgram has to resolve it.
    call.outputFile = "Out\\child.txt";
    std::filesystem::create_directory(folder.path + "/out");  // found without regard to case
    platform::ProgramResult result = platform::RunProgram(call);
    ASSERT_TRUE(result.started);
    // Standard output goes only into the file, and standard error only into result.output.
    std::string file = folder.Read("out/child.txt");
    EXPECT_NE(file.find("standard output"), std::string::npos);
    EXPECT_EQ(file.find("standard error"), std::string::npos);
    EXPECT_NE(result.output.find("standard error"), std::string::npos);
    EXPECT_EQ(result.output.find("standard output"), std::string::npos);
}

TEST(RunProgram, ShownOutputGoesToTheConsoleAsItArrives) {
    FakesReset reset;
    std::string console;
    // The console text that Shown output would produce is captured into this string instead.
    platform::Fake.consoleCapture = &console;
    platform::ProgramCall call = ChildCall({});
    call.streams = platform::ProgramStreams::Shown;
    platform::ProgramResult result = platform::RunProgram(call);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 3);
    // Shown streams go to the console and are not collected into output.
    EXPECT_EQ(result.output, "");
    EXPECT_NE(console.find("standard output"), std::string::npos);
    EXPECT_NE(console.find("standard error"), std::string::npos);
    // The console ends in "tail", which has no line end, so lineOpen reports an unfinished line.
    EXPECT_EQ(console.substr(console.size() - 4), "tail");
    EXPECT_TRUE(result.lineOpen);
}

TEST(RunProgram, AProgramThatCannotStart) {
    ScratchFolder folder;
    folder.Write("data.txt", "not a program");
    // A missing program, a file that is not a program and the empty name all give started false
    // and exitCode -1.
    for (const char* program : {"no such program", "data.txt", ""}) {
        platform::ProgramCall call;
        call.program = program;
        platform::ProgramResult result = platform::RunProgram(call);
        EXPECT_FALSE(result.started) << program;
        EXPECT_EQ(result.exitCode, -1) << program;
    }
    // An output file that cannot be made stops the run before the program starts.
    platform::ProgramCall call = ChildCall({});
    call.outputFile = "no such folder\\out.txt";
    EXPECT_FALSE(platform::RunProgram(call).started);
}

TEST(RunProgram, TheFakeRunsInsteadOfTheHost) {
    FakesReset reset;
    // RunProgram hands the call to ProgramFake.run and returns its result unchanged, so no host
    // process starts.
    platform::ProgramFake.run = [](const platform::ProgramCall& call) {
        platform::ProgramResult result;
        result.started = true;
        result.exitCode = 0;
        result.output = call.program + " " + call.arguments.at(0);
        return result;
    };
    platform::ProgramCall call;
    call.program = "tool";
    call.arguments = {"x"};
    EXPECT_EQ(platform::RunProgram(call).output, "tool x");
}

TEST(ProgramFiles, ProgramsAreFoundInAFolderWithTheHostsExtension) {
    ScratchFolder folder;
#ifdef _WIN32
    folder.Write("bin/tool.exe", "");
    folder.Write("bin/script", "");
    // The folder is found case-blind and returned as given, with the name appended. On Windows,
    // ".exe" is added to a bare name, and a file without it does not count as a program.
    EXPECT_EQ(platform::ProgramIn("BIN\\", "tool"), "BIN\\tool.exe");
    EXPECT_EQ(platform::ProgramIn("bin\\", "tool.exe"), "bin\\tool.exe");
    EXPECT_EQ(platform::ProgramIn("bin\\", "script"), "");  // no ".exe": not a program here
#else
    namespace fs = std::filesystem;
    folder.Write("bin/tool", "");
    folder.Write("bin/data", "");
    // Only tool gets owner execute permission; data stays a plain file, so it is not a program.
    fs::permissions(folder.path + "/bin/tool", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(platform::ProgramIn("BIN\\", "tool"), "BIN\\tool");
    EXPECT_EQ(platform::ProgramIn("bin\\", "data"), "");  // not executable
#endif
    EXPECT_EQ(platform::ProgramIn("bin\\", "missing"), "");
    EXPECT_EQ(platform::ProgramIn("nosuch\\", "tool"), "");
}

TEST(ProgramFiles, SearchFoldersComeFromThePath) {
    FakesReset reset;
    // PATH is saved here and restored before any expectation, so a failing check cannot leave the
    // process with the test's PATH.
    const char* saved = std::getenv("PATH");
    const std::string previous = saved ? saved : "";
#ifdef _WIN32
    // On Windows, the quotes around an entry are removed, empty entries are dropped, and an
    // existing trailing backslash is not doubled.
    _putenv_s("PATH", "C:\\Tools;\"C:\\Program Files\\X\";;D:\\bin\\");
    const std::vector<std::string> expected{"C:\\Tools\\", "C:\\Program Files\\X\\", "D:\\bin\\"};
#else
    // On POSIX, the empty entry between two colons stands for the current folder, giving ".\\".
    // Every entry is turned into Windows form and ends in a backslash.
    setenv("PATH", "/usr/bin:/opt/x/::tools", 1);
    const std::vector<std::string> expected{"\\usr\\bin\\", "\\opt\\x\\", ".\\", "tools\\"};
#endif
    std::vector<std::string> folders = platform::ProgramSearchFolders();
#ifdef _WIN32
    _putenv_s("PATH", previous.c_str());
#else
    setenv("PATH", previous.c_str(), 1);
#endif
    EXPECT_EQ(folders, expected);
    // When searchFolders is set, it is returned in place of anything derived from PATH.
    platform::ProgramFake.searchFolders = std::vector<std::string>{"X:\\"};
    EXPECT_EQ(platform::ProgramSearchFolders(), std::vector<std::string>{"X:\\"});
}

// A word with a space or tab, or an empty word, is put in double quotes, and an inner quote gets a
// backslash. Backslashes are doubled only where they come before a quote, the closing quote
// included. So "my dir\\" becomes "\"my dir\\\\\"", while "sub\\dir\\", needing no quotes, keeps
// its single backslash. In "a\\\\\"b", the two backslashes before the quote become four, plus one
// for the quote itself, giving five.
TEST(ProgramFiles, CommandLineQuotedForTheCRuntime) {
    struct Row {
        std::vector<std::string> words;
        std::string text;
    };
    for (const Row& row : std::vector<Row>{
             {{"Compile", "demo.$gn", "/SPIN/LOG"}, "Compile demo.$gn /SPIN/LOG"},
             {{"C:\\Program Files\\Compile.exe", "my demo.$gn"}, "\"C:\\Program Files\\Compile.exe\" \"my demo.$gn\""},
             {{"a", ""}, "a \"\""},
             {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
             {{"sub\\dir\\"}, "sub\\dir\\"},
             {{"my dir\\"}, "\"my dir\\\\\""},
             {{"a\\\\\"b"}, "\"a\\\\\\\\\\\"b\""},
             {{"tab\there"}, "\"tab\there\""},
         }) {
        EXPECT_EQ(platform::QuotedCommandLine(row.words), row.text) << row.text;
    }
}
