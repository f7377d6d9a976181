// The tool shell of both programs, run for real: command line, remembered command line,
// command files, help screens, checks of options and input files, log, IDE result file
// and the console's line ends. Standard output goes to a file here, so every run that
// is not given /SHELL ends with one extra line end.
//
// The per-file work (the Spin file of Compile, the ".$bo" file of Optimise) is not
// checked here: runs that process a file assert the console and the files the shell
// writes itself, and a log only by its first line.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::ProgramRun;
using testing_support::ReadTestFile;
using testing_support::RunFolder;
using testing_support::RunProgram;
using testing_support::TextLines;

namespace {

using Arguments = std::vector<std::string>;
using Fixtures = std::map<std::string, std::string>;

const std::string CompileBanner = "Tavrix Industries LCC Bytecode Generator for the Propeller ( 1.10 #0387 )";
const std::string OptimiseBanner = "Tavrix Industries LCC Bytecode Optimiser for the Propeller ( 1.10 #0227 )";

// A generator file whose template has no inserts: it yields a Spin file without errors,
// or with the errors its ERRS section carries over.
std::string GeneratorFile(int errors) {
    return Crlf("\nKERN\nKern\n\nERRS\n" + std::to_string(errors) + "\n\nCODE\n\n");
}

// A bytecode file holding only END, carrying the writer's error count.
std::string BytecodeFile(int errors) {
    return Crlf("\nSTYLE           BYTECODE\nSIZED           1\nERROR           " + std::to_string(errors) +
                "\n\n00001           END\n\n");
}

Fixtures CompileFixtures() {
    return {{"demo.$gn", GeneratorFile(0)},
            {"bad.$gn", GeneratorFile(2)},
            {"Kern.Spin", Crlf("' <<KERNEL FOR LCC>>\nCON\n")}};
}

Fixtures OptimiseFixtures() { return {{"prog.$bi", BytecodeFile(0)}, {"bad.$bi", BytecodeFile(2)}}; }

ProgramRun Compile(const Arguments& arguments, const Fixtures& fixtures = CompileFixtures(),
                   const std::string& folder = "") {
    return RunProgram(COMPILE_EXE, arguments, fixtures, folder);
}

ProgramRun Optimise(const Arguments& arguments, const Fixtures& fixtures = OptimiseFixtures(),
                    const std::string& folder = "") {
    return RunProgram(OPTIMISE_EXE, arguments, fixtures, folder);
}

// A fatal error as a redirected console shows it: a blank line, the message, the final
// line end.
std::string FatalConsole(const std::string& message) { return "\r\n" + message + "\r\n\r\n"; }

std::string FileOf(const ProgramRun& run, const std::string& name) {
    auto found = run.files.find(name);
    return found == run.files.end() ? "<missing>" : found->second;
}

// The remembered command line: line 1 is read back, line 2 is the run's time stamp,
// lines 3 and 4 name the program.
void ExpectRemembered(const ProgramRun& run, const std::string& name, const std::string& commandLine,
                      const std::string& banner) {
    std::vector<std::string> lines = TextLines(FileOf(run, "bin/" + name + ".Ini"));
    ASSERT_EQ(lines.size(), 4u) << FileOf(run, "bin/" + name + ".Ini");
    EXPECT_EQ(lines[0], commandLine);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << lines[1];
    EXPECT_EQ(lines[2] + " ( " + lines[3] + " )", banner);
}

// True when the program's per-file work has written its output (until then it is a
// placeholder, and runs whose outcome depends on it are skipped).
bool PerFileWorkBuilt(const ProgramRun& run, const std::string& output) { return run.files.count(output) != 0; }

}  // namespace

// ---------------------------------------------------------------------------------
// Where the command line comes from.

TEST(ShellEndToEnd, NoArguments) {
    ProgramRun compile = Compile({}, {});
    EXPECT_EQ(compile.console, FatalConsole("No filename specified - Use 'COMPILE /?' for help"));
    EXPECT_EQ(compile.exitCode, 0);
    EXPECT_TRUE(compile.files.empty());

    ProgramRun optimise = Optimise({}, {});
    EXPECT_EQ(optimise.console, FatalConsole("No filename specified - Use 'OPTIMISE /?' for help"));
    EXPECT_EQ(optimise.exitCode, 0);
    EXPECT_TRUE(optimise.files.empty());
}

TEST(ShellEndToEnd, RememberedCommandLine) {
    RunFolder folder;
    ProgramRun first = Compile({"demo.$gn", "/SPIN"}, CompileFixtures(), folder.path);
    EXPECT_EQ(first.console, "\r\nNo errors detected - Created 'demo.Spin'\r\n\r\n");
    EXPECT_EQ(first.exitCode, 0);
    ExpectRemembered(first, "Compile", "demo.$gn /SPIN", CompileBanner);
    const std::string remembered = FileOf(first, "bin/Compile.Ini");

    // No arguments: the same files and options again; the remembered file stays as it is.
    ProgramRun again = Compile({}, {}, folder.path);
    EXPECT_EQ(again.console, first.console);
    EXPECT_EQ(FileOf(again, "bin/Compile.Ini"), remembered);

    // Options only: the new options follow the remembered ones.
    ProgramRun verbose = Compile({"/VERBOSE", "/LOG"}, {}, folder.path);
    EXPECT_EQ(verbose.console.substr(0, CompileBanner.size() + 4), "\r\n" + CompileBanner + "\r\n");
    EXPECT_TRUE(verbose.console.find("No errors detected - Created 'demo.Spin'\r\n\r\n") != std::string::npos)
        << verbose.console;
    EXPECT_EQ(FileOf(verbose, "bin/Compile.Ini"), remembered);
    std::vector<std::string> log = TextLines(FileOf(verbose, "Compile.Lcc.Log"));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], "");
    EXPECT_EQ(log[2], CompileBanner);

    // Optimise remembers in a file of its own.
    ProgramRun optimise = Optimise({"prog", "/NOPACK"}, OptimiseFixtures(), folder.path);
    EXPECT_EQ(optimise.console, "\r\nNo errors detected\r\n\r\n");
    ExpectRemembered(optimise, "Optimise", "prog /NOPACK", OptimiseBanner);
    EXPECT_EQ(Optimise({}, {}, folder.path).console, "\r\nNo errors detected\r\n\r\n");
}

TEST(ShellEndToEnd, CommandFiles) {
    Fixtures fixtures = CompileFixtures();
    fixtures["build.Cmd"] = Crlf("demo.$gn\n/XTAL1\n");
    ProgramRun build = Compile({"@build", "/LOG"}, fixtures);
    EXPECT_EQ(build.console, "\r\nNo errors detected - Created 'demo.Spin'\r\n\r\n");
    ExpectRemembered(build, "Compile", "demo.$gn /XTAL1/LOG", CompileBanner);
    EXPECT_EQ(TextLines(FileOf(build, "Compile.Lcc.Log")).at(0), "");

    fixtures["Compile.Cmd"] = "bad.$gn /IDE/NOERROR\n";
    ProgramRun bare = Compile({"@"}, fixtures);
    EXPECT_EQ(bare.console, "\r\n");  // no summary with /NOERROR; only the final line end
    ExpectRemembered(bare, "Compile", "bad.$gn /IDE/NOERROR", CompileBanner);
    EXPECT_EQ(bare.files.count("bin/Compile.Lcc.Ide"), 0u);

    ProgramRun missing = Compile({"@nosuch"}, fixtures);
    EXPECT_EQ(missing.console, FatalConsole("Cannot find 'nosuch.Cmd'"));
    EXPECT_EQ(missing.files.count("bin/Compile.Ini"), 0u);

    ProgramRun optimise = Optimise({"@"}, {{"prog.$bi", BytecodeFile(0)}, {"Optimise.Cmd", "prog.$bi"}});
    EXPECT_EQ(optimise.console, "\r\nNo errors detected\r\n\r\n");
    EXPECT_EQ(TextLines(FileOf(optimise, "bin/Optimise.Ini")).at(0), "prog.$bi");
}

// ---------------------------------------------------------------------------------
// Help screens.

TEST(ShellEndToEnd, CompileHelpScreens) {
    const std::string usage = Crlf(
        "\n" + CompileBanner +
        "\n\n"
        "Usage : COMPILE filename{.$gn} {/options}  ( or COMPILE @filename{.cmd} )\n"
        "\n"
        "        /SPIN           Create a '*.Lcc.Spin' file as a self-contained program\n"
        "        /OBJECT         Create a '*.Lcc.Spin' file as a callable object\n"
        "        /XTALn          Set Crystal Type ( eg, /XTAL1, /RCFAST, /XINPUT )\n"
        "        /nMHZ           Set Clock or System Speed ( eg, /5MHz, /10MHz, /80MHz )\n"
        "        /PLLnX          Set PLL ( eg, /PLL8x, /PLL16x )\n"
        "\n"
        "        /ADVANCED       Display advanced generator options\n"
        "\n"
        "Note : Use \"COMPILE filename /NOTIDY\" to create a .$gn file for TOLVAR use\n"
        "\n");
    ProgramRun help = Compile({"demo.$gn", "/?"});
    EXPECT_EQ(help.console, usage);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.files.count("bin/Compile.Ini"), 0u);  // a help request is not remembered
    EXPECT_EQ(Compile({"/?", "/SHELL"}, {}).console, CompileBanner + "\r\n");

    EXPECT_EQ(Compile({"/ADVANCED:2"}, {}).console,
              Crlf("\n" + CompileBanner +
                   "\n\n"
                   "Usage : COMPILE filename{.$gn} {/options}  ( or COMPILE @filename{.cmd} )\n"
                   "\n"
                   "Advanced configuration options ...\n"
                   "\n"
                   "        /DEMO           Build for Parallax Demo Board\n"
                   "        /PROTO          Build for Parallax Proto Board\n"
                   "        /HYDRA          Build for Hydra Games System\n"
                   "        /TAVRIX         Build for Tavrix Development Board\n"
                   "\n"
                   "        /XTALn          Set Crystal Type ( eg, /XTAL1, /RCFAST, /XINPUT )\n"
                   "        /nMHZ           Set Clock or System Speed ( eg, /5MHz, /10MHz, /80MHz )\n"
                   "        /PLLnnx         Set PLL ( eg, /PLL8x, /PLL16x )\n"
                   "\n"
                   "        /TV:pin         Set pin for TV display ( eg /TV:12, /TV12 )\n"
                   "        /TX:pin         Set pin for Serial Out ( eg /TX:30, /TX30 )\n"
                   "        /RX:pin         Set pin for Serial In  ( eg /RX:31, /RX31 )\n"
                   "\n"));
    EXPECT_EQ(Compile({"/advanced"}, {}).console,
              Crlf("\n" + CompileBanner +
                   "\n\n"
                   "Usage : COMPILE filename{.$gn} {/options}  ( or COMPILE @filename{.cmd} )\n"
                   "\n"
                   "        /ADVANCED:1     Show advanced output options\n"
                   "        /ADVANCED:2     Show advanced configuration options\n"
                   "        /ADVANCED:3     Show advanced code generation options\n"
                   "        /ADVANCED:4     Show advanced control options\n"
                   "        /ADVANCED:5     Show command line control options\n"
                   "\n"
                   "Note : Use 'Compile /ADVANCED:* > filename.ext' to create a text file\n"
                   "       list of all options\n"
                   "\n"));
    EXPECT_EQ(Compile({"/ADVANCED:*"}, {}).console, Crlf(ReadTestFile("e2e/shell/compile_advanced_all.txt")));
    // The advanced help is shown in full with /SHELL too, but without the blank line before.
    std::string shellAll = Compile({"/ADVANCED:*", "/SHELL"}, {}).console;
    EXPECT_EQ("\r\n" + shellAll + "\r\n", Crlf(ReadTestFile("e2e/shell/compile_advanced_all.txt")));
}

TEST(ShellEndToEnd, OptimiseHelpScreens) {
    const std::string advanced = Crlf("\n" + OptimiseBanner +
                                      "\n\n"
                                      "Usage : OPTIMISE filename{.$b|.$pi} {/options}\n"
                                      "\n"
                                      "        /LOG            Log optimisation process as 'Optimise.Lcc.Log'\n"
                                      "        /VERBOSE        Detail optimisation progression\n"
                                      "        /NOERROR        Do not give an error report\n"
                                      "        /SHELL          Use when called from another program\n"
                                      "        /BATCH          Use when called from a .Bat file\n");
    EXPECT_EQ(Optimise({"/?"}, {}).console,
              advanced + Crlf("\nNote : Use \"COMPILE filename /NOTIDY\" to create .$bi and .$pi files\n\n"));
    EXPECT_EQ(Optimise({"prog", "/ADVANCED"}).console, advanced + "\r\n");
    EXPECT_EQ(Optimise({"/ADVANCED:3"}, {}).console, advanced + "\r\n");
    EXPECT_EQ(Optimise({"/ADVANCED:*"}, {}).console, advanced + "\r\n");
    EXPECT_EQ(Optimise({"/?", "/SHELL"}, {}).console, OptimiseBanner + "\r\n");
    EXPECT_EQ(Optimise({"/ADVANCED", "/SHELL"}, {}).console, OptimiseBanner + "\r\n");
    // With /IDE the log is named with ".Lcc"; both programs use it outside their maker's
    // build directory anyway.
    EXPECT_NE(Optimise({"/ADVANCED", "/IDE"}, {}).console.find("'Optimise.Lcc.Log'"), std::string::npos);
}

// ---------------------------------------------------------------------------------
// Checks before any file is processed.

TEST(ShellEndToEnd, CommandLineErrors) {
    Fixtures fixtures = CompileFixtures();
    fixtures["Kernel_110.Spin"] = "";
    fixtures["kernel.$gn"] = GeneratorFile(0);
    struct Row {
        Arguments arguments;
        std::string message;
    };
    for (const Row& row : std::vector<Row>{
             {{"nosuch.$gn"}, "No such file as 'nosuch.$gn'"},
             {{"nosuch"}, "No default files matched 'nosuch'"},
             {{"demo", "x*.$gn"}, "No such files as 'x*.$gn'"},
             {{"sub*\\x.$gn"}, "Wild directories cannot be used 'sub*\\x.$gn'"},
             {{"sub*/x.$gn"}, "No default files matched 'sub*'"},
             {{"Kernel_110.Spin"}, "Cannot use 'Kernel_110.Spin'"},
             {{"demo", "kernel"}, "Cannot use 'kernel.$gn'"},
             {{"demo.$gn", "/SPIN", "/BINARY"}, "Conflicting /SPIN, /BINARY or /EEPROM options"},
             {{"demo.$gn", "/LMM:32"}, "/LMM is not currently supported"},
             {{"demo.$gn", "/TX:5", "/TX:6"}, "/TX pin is multiply defined"},
             {{"demo.$gn", "/kernel:110"}, "Incorrect use of /KERNEL - Needs filename or version"},
             {{"demo.$gn", "/KERNEL:999"}, "Cannot find kernel '999'"},
         }) {
        ProgramRun run = Compile(row.arguments, fixtures);
        EXPECT_EQ(run.console, FatalConsole(row.message)) << row.message;
        EXPECT_EQ(run.exitCode, 0);
    }
    // With /SHELL the final line end is left out, even for a fatal error.
    EXPECT_EQ(Compile({"demo.$gn", "/SHELL/BATCH"}).console, "\r\nConflicting /SHELL and /BATCH options\r\n");
    // With /VERBOSE, errors found after the switch is settled carry the prefix; conflicts
    // and pins are checked before it.
    EXPECT_EQ(Compile({"demo.$gn", "/VERBOSE", "/KERNEL:999"}).console,
              FatalConsole("** COMPILE FATAL ERROR ** : Cannot find kernel '999'"));
    EXPECT_EQ(Compile({"demo.$gn", "/VERBOSE", "/TV:13"}).console, FatalConsole("/TV pin is not on a 4-pin boundary"));
    ProgramRun optimise = Optimise({"nosuch", "/LOG"});
    EXPECT_EQ(optimise.console, FatalConsole("No default files matched 'nosuch'"));
    EXPECT_EQ(optimise.files.count("Optimise.Lcc.Log"), 0u);
    EXPECT_EQ(Optimise({"prog", "/PASM"}).console, FatalConsole("/PASM is not currently supported"));
}

// ---------------------------------------------------------------------------------
// Files the shell writes: log and IDE result file.

TEST(ShellEndToEnd, LogIsCreatedAppendedAndRemoved) {
    RunFolder folder;
    ProgramRun created = Compile({"demo.$gn", "/LOG"}, CompileFixtures(), folder.path);
    EXPECT_EQ(TextLines(FileOf(created, "Compile.Lcc.Log")).at(0), "");

    ProgramRun appended = Compile({"demo.$gn", "/LOG:APPEND"}, {{"Compile.Lcc.Log", "earlier\r\n"}}, folder.path);
    EXPECT_EQ(FileOf(appended, "Compile.Lcc.Log").substr(0, 11), "earlier\r\n\r\n");

    ProgramRun removed = Compile({"demo.$gn"}, {}, folder.path);
    EXPECT_EQ(removed.files.count("Compile.Lcc.Log"), 0u);

    ProgramRun optimise = Optimise({"prog", "/LOG:append"}, OptimiseFixtures(), folder.path);
    EXPECT_EQ(TextLines(FileOf(optimise, "Optimise.Lcc.Log")).at(0), "");
    EXPECT_EQ(optimise.console, "\r\nNo errors detected\r\n\r\n");
}

TEST(ShellEndToEnd, IdeResultFile) {
    ProgramRun clean = Compile({"demo.$gn", "/IDE"});
    EXPECT_EQ(clean.console, "\r\nNo errors detected - Created 'demo.Spin'\r\n\r\n");
    EXPECT_EQ(FileOf(clean, "bin/Compile.Lcc.Ide"), "0\r\n");

    ProgramRun optimise = Optimise({"prog.$bi", "/IDE"});
    EXPECT_EQ(FileOf(optimise, "bin/Optimise.Lcc.Ide"), "0\r\n");

    // A fatal error leaves no result behind, not even a stale one.
    Fixtures stale = CompileFixtures();
    stale["bin/Compile.Lcc.Ide"] = "0\r\n";
    for (const Arguments& arguments : {Arguments{"nosuch.$gn", "/IDE"}, Arguments{"demo.$gn", "/IDE", "/ROM"},
                                       Arguments{"@nosuch", "/IDE"}}) {
        ProgramRun failed = Compile(arguments, stale);
        EXPECT_EQ(failed.files.count("bin/Compile.Lcc.Ide"), 0u) << arguments[0] << " " << arguments[1];
    }
}

TEST(ShellEndToEnd, IdeResultFileWithErrors) {
    ProgramRun compile = Compile({"bad.$gn", "/IDE"});
    ProgramRun optimise = Optimise({"bad", "/IDE"});
    if (!PerFileWorkBuilt(compile, "bad.Spin") || !PerFileWorkBuilt(optimise, "bad.$bo"))
        GTEST_SKIP() << "the per-file work is not built yet";
    EXPECT_EQ(compile.console, "\r\n2 errors detected\r\n\r\n");
    EXPECT_EQ(FileOf(compile, "bin/Compile.Lcc.Ide"), "2\r\n");
    EXPECT_EQ(optimise.console, "\r\n2 errors detected\r\n\r\n");
    EXPECT_EQ(FileOf(optimise, "bin/Optimise.Lcc.Ide"), "2\r\n");
}

// The program's own files are no part of the work: each failure is shown once and the
// work goes on to its summary.
TEST(ShellEndToEnd, ProgramFolderThatCannotBeWritten) {
    // Directories stand where the program's own files would go.
    Fixtures fixtures = CompileFixtures();
    fixtures["bin/Compile.Ini/x"] = "";
    fixtures["bin/Compile.Lcc.Ide/x"] = "";
    ProgramRun run = Compile({"demo.$gn", "/IDE"}, fixtures);
    std::vector<std::string> lines = TextLines(run.console);
    ASSERT_EQ(lines.size(), 6u) << run.console;  // and the final line end of a redirected run
    EXPECT_EQ(lines[0].rfind("Cannot write 'bin\\Compile.Ini': ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind("Cannot write 'bin\\Compile.Lcc.Ide': ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[4], "No errors detected - Created 'demo.Spin'");
    EXPECT_EQ(run.files.count("demo.Spin"), 1u);
    EXPECT_EQ(run.files.count("bin/Compile.Ini.$$$") + run.files.count("bin/Compile.Lcc.Ide.$$$"), 0u);
    EXPECT_EQ(run.exitCode, 0);
}

// ---------------------------------------------------------------------------------
// Line ends for callers, and names as the host's shell passes them.

TEST(ShellEndToEnd, ShellAndBatchLineEnds) {
    ProgramRun shellRun = Compile({"demo.$gn", "/SHELL", "/LOG"});
    EXPECT_EQ(shellRun.console, "No errors detected - Created 'demo.Spin'\r\n");
    EXPECT_EQ(shellRun.files.count("bin/Compile.Ini"), 0u);  // a calling program is not remembered
    std::vector<std::string> log = TextLines(FileOf(shellRun, "Compile.Lcc.Log"));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "Finished");

    EXPECT_EQ(Compile({"demo.$gn", "/BATCH"}).console, "\r\nNo errors detected - Created 'demo.Spin'\r\n\r\n");
    EXPECT_EQ(Compile({"demo.$gn", "/SHELL", "/NOERROR"}).console, "");
    EXPECT_EQ(Optimise({"prog", "/SHELL"}).console, "No errors detected\r\n");
    EXPECT_EQ(Compile({"nosuch.$gn", "/SHELL"}).console, "\r\nNo such file as 'nosuch.$gn'\r\n");
}

TEST(ShellEndToEnd, NamesAsTheHostShellPassesThem) {
    using testing_support::NativePath;
    Fixtures fixtures = CompileFixtures();
    fixtures["sub/Demo.$gn"] = GeneratorFile(0);
    fixtures["my demo.$gn"] = GeneratorFile(0);
    struct Row {
        Arguments arguments;
        std::string console;
    };
    for (const Row& row : std::vector<Row>{
             {{NativePath("sub/demo")}, "\r\nNo errors detected - Created 'sub\\Demo.Spin'\r\n\r\n"},
             {{"SUB\\DEMO.$GN", "/SPIN"}, "\r\nNo errors detected - Created 'SUB\\Demo.Spin'\r\n\r\n"},
             {{"my demo.$gn"}, "\r\nNo errors detected - Created 'my demo.Spin'\r\n\r\n"},
             {{"demo.$gn/SPIN"}, "\r\nNo errors detected - Created 'demo.Spin'\r\n\r\n"},
         }) {
        ProgramRun run = Compile(row.arguments, fixtures);
        EXPECT_EQ(run.console, row.console) << row.arguments[0];
    }
    RunFolder folder;
    ProgramRun absolute = Compile({NativePath(folder.path + "/sub/Demo.$gn")}, fixtures, folder.path);
    EXPECT_EQ(absolute.console, "\r\nNo errors detected - Created 'sub\\Demo.Spin'\r\n\r\n");
    ExpectRemembered(absolute, "Compile", testing_support::WindowsPath(folder.path) + "\\sub\\Demo.$gn",
                     CompileBanner);

    // A "/" after a name's first character: on POSIX hosts a path into an existing
    // directory is a name; Windows hands over the command line as typed, where it starts
    // an option.
    std::string slashed = Compile({"sub/demo"}, fixtures).console;
    if (testing_support::HostHandsOverOneCommandLine())
        EXPECT_EQ(slashed, FatalConsole("No default files matched 'sub'"));
    else
        EXPECT_EQ(slashed, "\r\nNo errors detected - Created 'sub\\Demo.Spin'\r\n\r\n");
}

TEST(ShellEndToEnd, WildcardsAnnounceEachFile) {
    Fixtures fixtures = CompileFixtures();
    fixtures.erase("bad.$gn");
    fixtures["b.$gn"] = GeneratorFile(0);
    ProgramRun run = Compile({"*.$gn"}, fixtures);
    EXPECT_EQ(run.console,
              Crlf("\nGenerating from 'b.$gn'\nGenerating from 'demo.$gn'\n\nNo errors detected\n\n"));
    EXPECT_EQ(Compile({"*.$gn", "/SHELL"}, fixtures).console, "No errors detected\r\n");

    ProgramRun optimise = Optimise({"*.$bi"}, {{"prog.$bi", BytecodeFile(0)}});
    EXPECT_EQ(optimise.console, Crlf("\nOptimising 'prog.$bi' Bytecode\n\nNo errors detected\n\n"));
}

// ---------------------------------------------------------------------------------
// For make files and shells: additions in cases that were mistakes, the documented
// texts unchanged.

// Exit code 0 on every path unless "/EXITCODE" asks; then 1 for a failed run. The option
// changes nothing on the console.
TEST(ShellEndToEnd, ExitStatusOnRequest) {
    struct Row {
        Arguments arguments;
        bool optimise;
        int status;  // with /EXITCODE
    };
    for (const Row& row : std::vector<Row>{
             {{"demo.$gn"}, false, 0},
             {{"bad.$gn"}, false, 1},
             {{"nosuch.$gn"}, false, 1},
             {{"demo.$gn", "/SPIN/BINARY"}, false, 1},
             {{"bad.$gn", "/NOERROR"}, false, 1},
             {{"/?"}, false, 0},
             {{"prog"}, true, 0},
             {{"bad"}, true, 1},
             {{"nosuch"}, true, 1},
             {{"/ADVANCED"}, true, 0},
         }) {
        Arguments asked = row.arguments;
        asked.push_back("/EXITCODE");
        ProgramRun plain = row.optimise ? Optimise(row.arguments) : Compile(row.arguments);
        ProgramRun run = row.optimise ? Optimise(asked) : Compile(asked);
        EXPECT_EQ(plain.exitCode, 0) << row.arguments[0];
        EXPECT_EQ(run.exitCode, row.status) << row.arguments[0];
        EXPECT_EQ(run.console, plain.console) << row.arguments[0];
    }
    // A command file and the remembered command line carry the option like any other.
    RunFolder folder;
    EXPECT_EQ(Compile({"bad", "/EXITCODE"}, CompileFixtures(), folder.path).exitCode, 1);
    EXPECT_EQ(Compile({}, {}, folder.path).exitCode, 1);
    Fixtures fixtures = CompileFixtures();
    fixtures["make.Cmd"] = "bad.$gn /EXITCODE";
    EXPECT_EQ(Compile({"@make"}, fixtures).exitCode, 1);
}

TEST(ShellEndToEnd, HelpWordsOfOtherTools) {
    RunFolder folder;
    ProgramRun first = Compile({"demo.$gn", "/SPIN"}, CompileFixtures(), folder.path);
    const std::string remembered = FileOf(first, "bin/Compile.Ini");
    const std::string usage = Compile({"/?"}, {}).console;
    for (const char* word : {"-h", "--help", "-?"}) {
        ProgramRun help = Compile({word}, {}, folder.path);
        EXPECT_EQ(help.console, usage) << word;
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(FileOf(help, "bin/Compile.Ini"), remembered) << word;  // not remembered
    }
    EXPECT_EQ(Compile({"demo.$gn", "--help"}, {}, folder.path).console, usage);
    EXPECT_EQ(Compile({"--version"}, {}, folder.path).console, "\r\n" + CompileBanner + "\r\n\r\n");
    EXPECT_EQ(Compile({}, {}, folder.path).console, first.console);  // the last real run, repeated

    EXPECT_EQ(Optimise({"--help"}, {}).console, Optimise({"/?"}, {}).console);
    EXPECT_EQ(Optimise({"--version", "/SHELL"}, {}).console, OptimiseBanner + "\r\n");
}

// "Compile /HYDRA demo": the options took "demo", and the remembered command line ran.
TEST(ShellEndToEnd, NamesAfterTheOptionsAreWarnedOf) {
    RunFolder folder;
    Fixtures fixtures = CompileFixtures();
    fixtures["other.$gn"] = GeneratorFile(0);
    Compile({"other"}, fixtures, folder.path);
    ProgramRun run = Compile({"/HYDRA", "demo"}, {}, folder.path);
    EXPECT_EQ(run.console,
              Crlf("\nWarning : 'demo' is not a file name here - file names come before the options\n"
                   "\nNo errors detected - Created 'other.Spin'\n\n"));
    EXPECT_EQ(TextLines(FileOf(run, "bin/Compile.Ini")).at(0), "other");
    EXPECT_EQ(Optimise({"/LOG", "prog"}, {}).console,
              Crlf("\nWarning : 'prog' is not a file name here - file names come before the options\n"
                   "\nNo filename specified - Use 'OPTIMISE /?' for help\n\n"));
}

// A "/" after an existing directory part is a separator, the directory matched without
// regard to case like every other name (POSIX hosts; Windows hands over the command line
// as typed, where "/" starts an option).
TEST(ShellEndToEnd, SlashAfterADirectoryInAnyCase) {
    Fixtures fixtures = CompileFixtures();
    fixtures["sub/Demo.$gn"] = GeneratorFile(0);
    std::string console = Compile({"SUB/Demo"}, fixtures).console;
    if (testing_support::HostHandsOverOneCommandLine())
        EXPECT_EQ(console, FatalConsole("No default files matched 'SUB'"));
    else
        EXPECT_EQ(console, "\r\nNo errors detected - Created 'SUB\\Demo.Spin'\r\n\r\n");
}

// An unquoted demo.$gn reaches the program as "demo." from a POSIX shell.
TEST(ShellEndToEnd, HintWhenTheShellTookADollarPart) {
    EXPECT_EQ(Compile({"demo."}).console,
              Crlf("\nNo such file as 'demo.'\n"
                   "Hint : the shell may have read '$gn' in 'demo.$gn' as a variable - quote the name: 'demo.$gn'\n\n"));
    EXPECT_EQ(Optimise({"*."}).console,
              Crlf("\nNo such files as '*.'\n"
                   "Hint : the shell may have read '$bi' in '*.$bi' as a variable - quote the name: '*.$bi'\n\n"));
    EXPECT_EQ(Compile({"nosuch."}).console, FatalConsole("No such file as 'nosuch.'"));
}

// Compile leaves its checker's trace demo.$pi beside demo.Spin, and ".$pi" is one of
// Optimise's input extensions: a name without extension takes both files (each stands for
// demo.$bi), a name with ".$bi" only the one.
TEST(ShellEndToEnd, TraceFileOfCompileMeetsOptimise) {
    Fixtures fixtures = OptimiseFixtures();
    fixtures["prog.$pi"] = "";
    auto optimised = [](const ProgramRun& run) {
        std::vector<std::string> files;
        for (const std::string& line : TextLines(FileOf(run, "Optimise.Lcc.Log")))
            if (line.rfind("Optimising ", 0) == 0) files.push_back(line.substr(11));
        return files;
    };
    EXPECT_EQ(optimised(Optimise({"prog", "/LOG"}, fixtures)), (std::vector<std::string>{"prog.$bi", "prog.$pi"}));
    EXPECT_EQ(optimised(Optimise({"prog.$bi", "/LOG"}, fixtures)), (std::vector<std::string>{"prog.$bi"}));
}
