/*
 * Tests the shell's command-line handling: SplitCommandLine divides the text into a file list and
 * option text, and ProcessCommandLine repeats or remembers the line in bin/Compile.Ini, expands @
 * command files, checks options and input files, answers help requests and opens or removes the
 * log. The helper Process runs ProcessCommandLine under a FakeShell whose program lives in the
 * scratch folder's bin, with a fake command line and a product identity whose help callbacks print
 * USAGE and ADVANCED. Results sit in shared globals, shell::Command, shell::Console and
 * shell::Options, and in the fake console, so Process copies them into an Outcome before the next
 * call overwrites them.
 */
#include <gtest/gtest.h>

#include "shell/platform/platform.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;
using testing_support::WindowsPath;

namespace {

// What one command-line processing left behind.
struct Outcome {
    // Set when ProcessCommandLine ends the run instead of returning; the tests pair it with the
    // message the console shows.
    bool ended = false;
    std::string console, fileList, options, logExtension;
    bool wild = false, verbose = false;
};

// Runs ProcessCommandLine of Compile with the given command-line text in a scratch folder
// whose bin\ holds the program.
Outcome Process(const ScratchFolder& folder, const std::string& commandLine) {
    Outcome outcome;
    {
        // The program path puts bin inside the scratch folder, where the tests look for
        // Compile.Ini and Compile.Lcc.Ide; the inner block ends the fake's life before Identity is
        // reset.
        FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
        platform::Fake.commandLine = commandLine;
        Identity.productName = "Product";
        Identity.versionText = "1.0";
        Identity.showUsage = [] { PrintLine("USAGE"); };
        Identity.showAdvancedHelp = [] { PrintLine("ADVANCED"); };
        // The tests' input files use the extension passed here, and a bare name gets it: "a.$gn
        // kernel" is reported as 'kernel.$gn'.
        outcome.ended = EndsRun([] { ProcessCommandLine(".$gn"); });
        outcome.console = fake.console;
        // These globals keep the last run's state, so they are copied while the fake shell still
        // exists.
        outcome.fileList = shell::Command.FileListText;
        outcome.options = shell::Command.OptionsText;
        outcome.logExtension = shell::Console.LogExtension;
        outcome.wild = shell::Command.Wild;
        outcome.verbose = shell::Options.Verbose;
    }
    // A fresh ProgramIdentity drops the name, version and help callbacks set above, so no later
    // test sees them.
    Identity = ProgramIdentity();
    return outcome;
}

// Without a line end find gives npos, and substr then keeps the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// The lines written after the remembered command line: a time stamp, then the product name and
// version text that Process sets.
const std::string RememberedTail = "2008-03-14 09:05:07\r\nProduct\r\n1.0\r\n";

}  // namespace

TEST(SplitCommandLine, FileNamesThenOptions) {
    FakeShell fake;
    struct Row {
        std::string text, fileList, options;
    };
    // The split is at the first '/' outside quotes: spaces around the file list are trimmed but a
    // tab is kept, spaces before an option are dropped while a word after one stays in the option
    // text, and an unclosed quote leaves everything as file list.
    for (const Row& row : std::vector<Row>{
             {"a.$gn /SPIN /XTAL1", "a.$gn", "/SPIN/XTAL1"},
             {"a.$gn/SPIN", "a.$gn", "/SPIN"},
             {"a.$gn /SPIN b.$gn", "a.$gn", "/SPIN b.$gn"},
             {"  a.$gn   b.$gn  ", "a.$gn   b.$gn", ""},
             {"a b /SPIN", "a b", "/SPIN"},
             {"/SPIN", "", "/SPIN"},
             {"\"my file.$gn\" /LOG", "\"my file.$gn\"", "/LOG"},
             {"\"/odd name\"/LOG", "\"/odd name\"", "/LOG"},
             {"\"unclosed /LOG", "\"unclosed /LOG", ""},
             {"\ta.$gn", "\ta.$gn", ""},
             {"x /LOG:APPEND/ide", "x", "/LOG:APPEND/ide"},
             {"", "", ""},
             {"   ", "", ""},
         }) {
        // Both fields start non-empty, so each row shows they are overwritten, even with empty
        // text.
        shell::Command.FileListText = shell::Command.OptionsText = "old";
        SplitCommandLine(row.text);
        EXPECT_EQ(shell::Command.FileListText, row.fileList) << row.text;
        EXPECT_EQ(shell::Command.OptionsText, row.options) << row.text;
    }
}

TEST(ProcessCommandLine, NoFileNamed) {
    ScratchFolder folder;
    Outcome outcome = Process(folder, "");
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.console, "\r\nNo filename specified - Use 'COMPILE /?' for help\r\n");
    // Nothing is remembered when no file is named.
    EXPECT_FALSE(folder.Exists("bin/Compile.Ini"));
    // Empty quotes name no file: refused, not reported as a run without errors.
    EXPECT_EQ(Process(folder, "\"\" /SPIN").console, "\r\nNo filename specified - Use 'COMPILE /?' for help\r\n");
    // Options alone, without a remembered command line, name no file either.
    EXPECT_EQ(Process(folder, "/SHELL").console, "\r\nNo filename specified - Use 'COMPILE /?' for help\r\n");
}

TEST(ProcessCommandLine, RemembersAndRepeatsTheLastCommandLine) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    // Creates bin so the remembered line has a folder to be written to.
    folder.Write("bin/.keep", "");
    Outcome first = Process(folder, "demo.$gn /SPIN");
    EXPECT_FALSE(first.ended) << first.console;
    EXPECT_EQ(first.console, "");  // the blank-line request waits for the first line
    EXPECT_EQ(folder.Read("bin/Compile.Ini"), "demo.$gn /SPIN\r\n" + RememberedTail);
    EXPECT_EQ(first.logExtension, ".Lcc");

    folder.Write("bin/Compile.Ini", "demo.$gn /SPIN\r\nkept\r\n");
    // An empty command line takes the first line of Compile.Ini and splits it; the rest of that
    // file is ignored and the file is not rewritten.
    Outcome again = Process(folder, "");
    EXPECT_FALSE(again.ended);
    EXPECT_EQ(again.fileList, "demo.$gn");
    EXPECT_EQ(again.options, "/SPIN");
    EXPECT_EQ(folder.Read("bin/Compile.Ini"), "demo.$gn /SPIN\r\nkept\r\n");  // not rewritten

    // Options typed alone are appended to the remembered ones, and the appended /VERBOSE takes
    // effect.
    Outcome withOption = Process(folder, "/VERBOSE");
    EXPECT_EQ(withOption.fileList, "demo.$gn");
    EXPECT_EQ(withOption.options, "/SPIN/VERBOSE");
    EXPECT_TRUE(withOption.verbose);
    EXPECT_EQ(folder.Read("bin/Compile.Ini"), "demo.$gn /SPIN\r\nkept\r\n");

    // A remembered line without options, and an empty remembered file.
    folder.Write("bin/Compile.Ini", "demo.$gn");
    // A remembered line without options leaves just the typed ones; an empty file gives nothing to
    // repeat, so no file is named.
    EXPECT_EQ(Process(folder, "/LOG").options, "/LOG");
    folder.Write("bin/Compile.Ini", "");
    EXPECT_EQ(Process(folder, "/LOG").console, "\r\nNo filename specified - Use 'COMPILE /?' for help\r\n");
}

TEST(ProcessCommandLine, WhatIsNotRemembered) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    folder.Write("bin/Compile.Ini", "old\r\n");
    // Help requests and /SHELL leave the remembered line as it was.
    for (const char* commandLine : {"demo.$gn /?", "demo.$gn /ADVANCED:2", "demo.$gn /SHELL"}) {
        Process(folder, commandLine);
        EXPECT_EQ(folder.Read("bin/Compile.Ini"), "old\r\n") << commandLine;
    }
    // A wrong file name is remembered all the same: the line is written before any file
    // is examined.
    Outcome wrong = Process(folder, "nosuch.$gn /SPIN");
    EXPECT_TRUE(wrong.ended);
    EXPECT_EQ(wrong.console, "\r\nNo such file as 'nosuch.$gn'\r\n");
    EXPECT_EQ(FirstLine(folder.Read("bin/Compile.Ini")), "nosuch.$gn /SPIN");
}

TEST(ProcessCommandLine, ProgramFolderThatCannotBeWritten) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    // The run goes on when the remembered line cannot be stored.
    folder.Write("bin/Compile.Ini/x", "");  // a directory stands where the file would go
    Outcome outcome = Process(folder, "demo.$gn /SPIN");
    EXPECT_FALSE(outcome.ended) << outcome.console;
    EXPECT_EQ(outcome.fileList, "demo.$gn");
}

TEST(ProcessCommandLine, CommandFiles) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    folder.Write("other.$gn", "");
    // The command files end their lines with \r\n, \n and \r; the expected splits show each line
    // joined as if typed on one line.
    folder.Write("build.Cmd", "demo.$gn\r\n/XTAL1\r\n");
    folder.Write("Compile.Cmd", "other.$gn /PROTO\n");
    folder.Write("exact", "other.$gn\r/NOPACK");
    folder.Write("nested.Cmd", "@build");
    folder.Write("bin/.keep", "");
    struct Row {
        std::string commandLine, fileList, options;
    };
    // The name after @ gets .Cmd and matches whatever its case, a name written in full also
    // matches, spaces after @ are skipped, a bare @ reads Compile.Cmd, and options after the name
    // follow the file's own.
    for (const Row& row : std::vector<Row>{{"@build /LOG", "demo.$gn", "/XTAL1/LOG"},
                                           {"@BUILD.cmd", "demo.$gn", "/XTAL1"},
                                           {"@", "other.$gn", "/PROTO"},
                                           {"@  build", "demo.$gn", "/XTAL1"},
                                           {"@exact/SPIN", "other.$gn", "/NOPACK/SPIN"}}) {
        Outcome outcome = Process(folder, row.commandLine);
        EXPECT_FALSE(outcome.ended) << row.commandLine << ": " << outcome.console;
        EXPECT_EQ(outcome.fileList, row.fileList) << row.commandLine;
        EXPECT_EQ(outcome.options, row.options) << row.commandLine;
    }
    // The expanded line, not the @ text, is what gets remembered.
    EXPECT_EQ(FirstLine(folder.Read("bin/Compile.Ini")), "other.$gn /NOPACK/SPIN");
    Process(folder, "@build /LOG");
    EXPECT_EQ(folder.Read("bin/Compile.Ini"), "demo.$gn /XTAL1/LOG\r\n" + RememberedTail);

    // A command file is expanded once: an "@" from its contents is an ordinary name.
    Outcome nested = Process(folder, "@nested");
    // The "@build" read from nested.Cmd is taken as a file name and matches nothing.
    EXPECT_EQ(nested.console, "\r\nNo default files matched '@build'\r\n");

    Outcome missing = Process(folder, "@nosuch");
    EXPECT_TRUE(missing.ended);
    EXPECT_EQ(missing.console, "\r\nCannot find 'nosuch.Cmd'\r\n");
    std::remove((folder.path + "/Compile.Cmd").c_str());
    EXPECT_EQ(Process(folder, "@").console, "\r\nCannot find 'Compile.Cmd'\r\n");
    // The program file itself is never read as a command file.
    folder.Write("Compile", "\x7f" "ELF");
    // A file named Compile in the folder is not taken for Compile.Cmd.
    EXPECT_EQ(Process(folder, "@").console, "\r\nCannot find 'Compile.Cmd'\r\n");
}

TEST(ProcessCommandLine, InputFilesAreCheckedFirst) {
    ScratchFolder folder;
    // Kernel files are refused by name, one reached through a wildcard included, while kernel.$gn
    // in another folder is accepted; /TV must be a multiple of 4, and a name matching no file is
    // reported.
    for (const char* name : {"Kernel_110.Spin", "kernel.$gn", "sub/kernel.$gn", "a.$gn", "b.$gn"}) folder.Write(name, "");
    struct Row {
        std::string commandLine, console;
    };
    for (const Row& row : std::vector<Row>{{"Kernel_110.Spin", "\r\nCannot use 'Kernel_110.Spin'\r\n"},
                                           {"a.$gn kernel", "\r\nCannot use 'kernel.$gn'\r\n"},
                                           {"*.$gn", "\r\nCannot use 'kernel.$gn'\r\n"},
                                           {"sub\\kernel.$gn a b", ""},
                                           {"a.$gn /TV:13", "\r\n/TV pin is not on a 4-pin boundary\r\n"},
                                           {"a.$gn nosuch", "\r\nNo default files matched 'nosuch'\r\n"}}) {
        Outcome outcome = Process(folder, row.commandLine);
        // A run ends exactly in the rows that expect a message.
        EXPECT_EQ(outcome.ended, !row.console.empty()) << row.commandLine;
        EXPECT_EQ(outcome.console, row.console) << row.commandLine;
    }
    // A ? in a name marks the run as wild, a plain name does not.
    EXPECT_TRUE(Process(folder, "?.$gn").wild);
    EXPECT_FALSE(Process(folder, "a.$gn").wild);
}

TEST(ProcessCommandLine, HelpScreensEndTheRun) {
    ScratchFolder folder;
    struct Row {
        std::string commandLine, console;
    };
    // /SHELL drops the leading blank line, and conflicting options are reported ahead of the help
    // screen.
    for (const Row& row : std::vector<Row>{{"/?", "\r\nUSAGE\r\n"},
                                           {"x.$gn /?/ADVANCED", "\r\nUSAGE\r\n"},
                                           {"/ADVANCED:3", "\r\nADVANCED\r\n"},
                                           {"/SHELL/?", "USAGE\r\n"},
                                           {"/?/SPIN/BINARY", "\r\nConflicting /SPIN, /BINARY or /EEPROM options\r\n"}}) {
        Outcome outcome = Process(folder, row.commandLine);
        EXPECT_TRUE(outcome.ended) << row.commandLine;
        EXPECT_EQ(outcome.console, row.console) << row.commandLine;
    }
}

TEST(ProcessCommandLine, LogIsOpenedAppendedOrRemoved) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    // /LOG starts Compile.Lcc.Log afresh, /LOG:APPEND keeps what is there, a run without /LOG
    // removes it, and a lower-case /log:append creates a missing log.
    Process(folder, "demo.$gn /LOG");
    EXPECT_EQ(folder.Read("Compile.Lcc.Log"), "\r\n");
    folder.Write("Compile.Lcc.Log", "earlier\r\n");
    Process(folder, "demo.$gn /LOG:APPEND");
    EXPECT_EQ(folder.Read("Compile.Lcc.Log"), "earlier\r\n\r\n");
    Process(folder, "demo.$gn /LOG");
    EXPECT_EQ(folder.Read("Compile.Lcc.Log"), "\r\n");
    Process(folder, "demo.$gn");
    EXPECT_FALSE(folder.Exists("Compile.Lcc.Log"));
    Process(folder, "demo.$gn /log:append");
    EXPECT_EQ(folder.Read("Compile.Lcc.Log"), "\r\n");

    // With /VERBOSE the banner goes to the console and the log.
    Outcome verbose = Process(folder, "demo.$gn /LOG/VERBOSE");
    EXPECT_EQ(verbose.console, "\r\nProduct ( 1.0 )\r\n");
    // The log holds one more line end before and after the banner than the console shows.
    EXPECT_EQ(folder.Read("Compile.Lcc.Log"), "\r\n\r\nProduct ( 1.0 )\r\n\r\n");
    // A run that ends before the log is opened leaves the last log as it was.
    Process(folder, "nosuch.$gn /LOG");
    EXPECT_EQ(folder.Read("Compile.Lcc.Log"), "\r\n\r\nProduct ( 1.0 )\r\n\r\n");
}

TEST(ProcessCommandLine, StaleIdeResultIsRemovedBeforeAnythingCanFail) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    struct Row {
        std::string commandLine, console;
    };
    // The result written before each row must be gone even when the run ends with an error, so
    // deleting it comes before option, command-file and input-file checks.
    for (const Row& row : std::vector<Row>{{"demo.$gn /IDE", ""},
                                           {"demo.$gn /IDE/SPIN/EEPROM", "\r\nConflicting /SPIN, /BINARY or /EEPROM options\r\n"},
                                           {"@nosuch /IDE", "\r\nCannot find 'nosuch.Cmd'\r\n"},
                                           {"nosuch.$gn /IDE", "\r\nNo such file as 'nosuch.$gn'\r\n"}}) {
        folder.Write("bin/Compile.Lcc.Ide", "0\r\n");
        Outcome outcome = Process(folder, row.commandLine);
        EXPECT_EQ(outcome.console, row.console) << row.commandLine;
        EXPECT_FALSE(folder.Exists("bin/Compile.Lcc.Ide")) << row.commandLine;
    }
    // Without /IDE the result file is left alone.
    folder.Write("bin/Compile.Lcc.Ide", "0\r\n");
    Process(folder, "demo.$gn");
    EXPECT_TRUE(folder.Exists("bin/Compile.Lcc.Ide"));
}

// The exit status follows the options of the command line as it stands after a command
// file or the remembered line, not the options an input file adds later.
TEST(SplitCommandLine, SettlesTheExitStatusRequest) {
    FakeShell fake;
    struct Row {
        std::string text;
        bool wanted;
    };
    for (const Row& row : std::vector<Row>{{"a /EXITCODE", true},
                                           {"a/exitcode/SPIN", true},
                                           {"a /SPIN", false},
                                           {"exitcode", false},
                                           {"\"/EXITCODE\"", false}}) {
        // Only SplitCommandLine sets ExitCodeWanted, from the options it finds; a bare word or a
        // quoted /EXITCODE belongs to the file list.
        SplitCommandLine(row.text);
        EXPECT_EQ(shell::Command.ExitCodeWanted, row.wanted) << row.text;
    }
    // AddOption neither sets nor clears the request: the last split decides, so the /EXITCODE
    // added after "a /SPIN" leaves it false.
    SplitCommandLine("a /EXITCODE");
    AddOption("/SPIN");
    SplitCommandLine("a /SPIN");
    AddOption("/EXITCODE");
    EXPECT_FALSE(shell::Command.ExitCodeWanted);
}

// "-h", "--help", "-?" and "--version", where a file name or a word after the options
// goes: answered at once, whatever the remembered command line or a command file holds,
// and never remembered.
TEST(ProcessCommandLine, HelpWordsOfOtherTools) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    folder.Write("bin/Compile.Ini", "demo.$gn /SPIN/BINARY\r\n");  // would end the run
    struct Row {
        std::string commandLine, console;
    };
    // Help words count among the file names or after the options, in any case, without reading a
    // command file; -h wins over --version, and /SHELL again drops the leading blank line.
    for (const Row& row : std::vector<Row>{{"-h", "\r\nUSAGE\r\n"},
                                           {"--help", "\r\nUSAGE\r\n"},
                                           {"-?", "\r\nUSAGE\r\n"},
                                           {"--HELP", "\r\nUSAGE\r\n"},
                                           {"demo.$gn -h", "\r\nUSAGE\r\n"},
                                           {"demo.$gn /SPIN --help", "\r\nUSAGE\r\n"},
                                           {"@nosuch -h", "\r\nUSAGE\r\n"},
                                           {"-h /SHELL", "USAGE\r\n"},
                                           {"--version", "\r\nProduct ( 1.0 )\r\n"},
                                           {"demo.$gn --version /LOG", "\r\nProduct ( 1.0 )\r\n"},
                                           {"--version -h", "\r\nUSAGE\r\n"}}) {
        Outcome outcome = Process(folder, row.commandLine);
        EXPECT_TRUE(outcome.ended) << row.commandLine;
        EXPECT_EQ(outcome.console, row.console) << row.commandLine;
        // Nothing is remembered.
        EXPECT_EQ(folder.Read("bin/Compile.Ini"), "demo.$gn /SPIN/BINARY\r\n") << row.commandLine;
    }
    // No log is opened either, even with /LOG.
    EXPECT_FALSE(folder.Exists("Compile.Lcc.Log"));
    // The option checks come first, as for "/?"; a quoted word is a file name.
    EXPECT_EQ(Process(folder, "-h /SPIN/EEPROM").console, "\r\nConflicting /SPIN, /BINARY or /EEPROM options\r\n");
    // "/?" itself still repeats the remembered command line, as it always did.
    EXPECT_EQ(Process(folder, "/?").console, "\r\nConflicting /SPIN, /BINARY or /EEPROM options\r\n");
    EXPECT_EQ(Process(folder, "\"-h\"").console, "\r\nNo default files matched '-h'\r\n");
}

// Words typed after the last option belong to it. The run goes on as it always did, with
// a warning that names each word.
TEST(ProcessCommandLine, WarnsOfNamesAfterTheOptions) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    folder.Write("other.$gn", "");
    folder.Write("bin/.keep", "");
    const std::string warning = "Warning : 'demo' is not a file name here - file names come before the options\r\n";
    // demo after /HYDRA stays in the option text, so no file is named and the warning comes before
    // the usual refusal.
    Outcome noFile = Process(folder, "/HYDRA demo");
    EXPECT_EQ(noFile.console, "\r\n" + warning + "\r\nNo filename specified - Use 'COMPILE /?' for help\r\n");

    folder.Write("bin/Compile.Ini", "other.$gn /SPIN\r\n");
    Outcome repeated = Process(folder, "/HYDRA demo");
    EXPECT_FALSE(repeated.ended) << repeated.console;
    EXPECT_EQ(repeated.console, "\r\n" + warning);
    EXPECT_EQ(repeated.fileList, "other.$gn");
    // The stray word stays in the options appended to the remembered line.
    EXPECT_EQ(repeated.options, "/SPIN/HYDRA demo");

    Outcome twoWords = Process(folder, "demo.$gn /SPIN a.$gn b");
    EXPECT_FALSE(twoWords.ended);
    EXPECT_EQ(twoWords.fileList, "demo.$gn");
    // Each stray word gets its own warning line, after a single blank line.
    EXPECT_EQ(twoWords.console,
              "\r\nWarning : 'a.$gn' is not a file name here - file names come before the options\r\n"
              "Warning : 'b' is not a file name here - file names come before the options\r\n");
    // An option's value after a space is no stray word, and a run without one is as quiet
    // as ever.
    EXPECT_EQ(Process(folder, "demo.$gn /TV 12").console, "");
    EXPECT_EQ(Process(folder, "demo.$gn /SPIN /XTAL1").console, "");
}
