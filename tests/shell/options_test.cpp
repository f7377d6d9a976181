/*
 * Tests ParseBuildOptions and the helpers that read and edit the options text held in the shared
 * Command.OptionsText. Parse runs a parse expected to stop the run and returns the fatal message
 * without its surrounding line breaks. ParseAndSettle expects the parse to be accepted and copies
 * the settled fields out of shell::Options. Both build a scratch folder holding the named empty
 * files, so the kernel tests control which kernel files can be found. Options are matched by
 * substring, and one test checks that only the listed names contain another name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;
using testing_support::WindowsPath;

namespace {

// Parses the options in a scratch folder holding the given files; returns the fatal
// message, or "" when the options were accepted.
std::string Parse(const std::string& options, const std::vector<std::string>& files = {}) {
    ScratchFolder folder;
    // Each file is written empty; only its name matters to the tests.
    for (const std::string& name : files) folder.Write(name, "");
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
    shell::Status.ErrorCount = -1;
    shell::Command.OptionsText = options;
    // EndsRun reports whether the run was ended. An accepted parse returns "" and leaves the
    // console unchecked.
    if (!EndsRun([] { ParseBuildOptions(); })) return "";
    EXPECT_EQ(fake.console.substr(0, 2), "\r\n") << options;
    // The fatal text is the message between a leading "\r\n" and two trailing characters; for
    // example "\r\nX\r\n", 5 characters long, gives "X". Console text of 4 characters or fewer is
    // returned unchanged.
    return fake.console.size() > 4 ? fake.console.substr(2, fake.console.size() - 4) : fake.console;
}

// The fields one parse settles, copied so they can be checked after the folder and fake shell are
// gone. The pins are strings, so the tests can tell the unset, none, board-default and explicit
// cases apart.
struct Settled {
    std::string tv, tx, rx, kernel;
    bool alignVariables, alignNumbers, noPack, verbose;
};

Settled ParseAndSettle(const std::string& options, const std::vector<std::string>& files = {}) {
    ScratchFolder folder;
    for (const std::string& name : files) folder.Write(name, "");
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
    shell::Command.OptionsText = options;
    bool ended = EndsRun([] { ParseBuildOptions(); });
    // A parse that ends the run here fails the test and shows the options and the console text
    // that explains why.
    EXPECT_FALSE(ended) << options << ": " << fake.console;
    const BuildOptions& run = shell::Options;
    return {run.TvPin, run.TxPin, run.RxPin, run.KernelName, run.AlignVariables, run.AlignNumbers,
            run.NoPack, run.Verbose};
}

}  // namespace

TEST(ParseBuildOptions, RefusesConflictsAndUnsupportedOptions) {
    struct Row {
        std::string options, message;
    };
    // Repeating the same option (/SPIN/SPIN) is not a conflict. "/PLL16x/PLL1" is accepted because
    // the /PLL16 text already holds /PLL1, while /PLL16/PLL8 and /PLL1/PLL2 conflict. For
    // "/NOENV/ROM" the /ROM message wins even though /NOENV comes first. The last row takes one
    // option from each group and is accepted.
    for (const Row& row : std::vector<Row>{
             {"/SPIN/SPIN", ""},
             {"/SPIN/BINARY", "Conflicting /SPIN, /BINARY or /EEPROM options"},
             {"/OBJECT/test", "Conflicting /OBJECT, /TEST or /DEBUG options"},
             {"/OBJECT/EEPROM", "Conflict with /OBJECT and /BINARY or /EEPROM option"},
             {"/BYTECODE/THREADED", "Conflicting /BYTECODE, /THREADED, /LMM or /PASM options"},
             {"/HYDRA/proto", "Conflicting /PROTO, /DEMO, /HYDRA, /STAMP or /TAVRIX options"},
             {"/LIST:ALL/NOLIST", "Conflicting /LIST and /NOLIST options"},
             {"/SHELL/BATCH", "Conflicting /SHELL and /BATCH options"},
             {"/XTAL1/RCFAST", "Conflicting /XTALn, /XINPUT, /RCSLOW or /RCFAST options"},
             {"/80MHZ/10MHz", "Conflicting /nMHz options"},
             {"/PLL16", ""},
             {"/PLL16x/PLL1", ""},
             {"/PLL16/PLL8", "Conflicting /PLLn options"},
             {"/PLL1/PLL2", "Conflicting /PLLn options"},
             {"/BINARY", "/BINARY is not currently supported"},
             {"/EEPROM", "/EEPROM is not currently supported"},
             {"/NORAM", "/NORAM is not currently supported"},
             {"/ROM", "/ROM is not currently supported"},
             {"/THREADED", "/THREADED is not currently supported"},
             {"/LMM:16", "/LMM is not currently supported"},
             {"/PASM", "/PASM is not currently supported"},
             {"/NOENV", "/NOENV is not currently supported"},
             {"/NOENV/ROM", "/ROM is not currently supported"},
             {"/SPIN/BYTECODE/PROTO/XTAL1/80MHZ/PLL16X/LIST/SHELL/OBJECT", ""},
         }) {
        EXPECT_EQ(Parse(row.options), row.message) << row.options;
    }
}

TEST(ParseBuildOptions, Pins) {
    struct Row {
        std::string options, tv, tx, rx;
    };
    // As the rows show, "-0" means no pin was set and "-1" means the pin was set to NONE, NO or
    // -1. A "+" sign marks a value given on the command line, and an unsigned number comes from a
    // board such as /HYDRA. An explicit pin overrides the board's, as /TAVRIX/TX:20 gives "+20". A
    // value of 30.6 settles to 31, and trailing text after a number is ignored ("7abc" gives 7).
    for (const Row& row : std::vector<Row>{
             {"", "-0", "-0", "-0"},
             {"/TV:12", "+12", "-0", "-0"},
             {"/tv12", "+12", "-0", "-0"},
             {"/TV:NONE/TX:no", "-1", "-1", "-0"},
             {"/HYDRA", "24", "30", "31"},
             {"/PROTO", "-1", "30", "31"},
             {"/DEMO/RX:3", "-1", "30", "+3"},
             {"/STAMP", "-1", "30", "31"},
             {"/TAVRIX/TX:20", "12", "+20", "8"},
             {"/TV:0/TX:00", "+0", "+0", "-0"},
             {"/TX:-1", "-0", "-1", "-0"},
             {"/RX:30.6", "-0", "-0", "+31"},
             {"/TX:7abc/SPIN", "-0", "+7", "-0"},
         }) {
        Settled settled = ParseAndSettle(row.options);
        EXPECT_EQ(settled.tv, row.tv) << row.options;
        EXPECT_EQ(settled.tx, row.tx) << row.options;
        EXPECT_EQ(settled.rx, row.rx) << row.options;
    }
}

TEST(ParseBuildOptions, PinErrors) {
    struct Row {
        std::string options, message;
    };
    // The /TV pin must be a multiple of 4, and 32 is out of range where 31 is accepted. -1 is
    // accepted but -2 and -0 are not. An empty value or no value is "not provided". The last two
    // rows show /TV is checked before /TX whatever their order in the text: /TX:99 is reported
    // ahead of RX:x, but TV:x is reported ahead of /TX:99.
    for (const Row& row : std::vector<Row>{
             {"/TV:13", "/TV pin is not on a 4-pin boundary"},
             {"/TV:NONE", ""},
             {"/TX:32", "/TX pin is out of range"},
             {"/RX:", "/RX pin is not provided"},
             {"/RX/SPIN", "/RX pin is not provided"},
             {"/TX:5/TX:6", "/TX pin is multiply defined"},
             {"/RX:ABC", "/RX pin has an illegal value"},
             {"/RX:-2", "/RX pin has an illegal value"},
             {"/TV:0.2", "/TV pin has an illegal value"},
             {"/TV:-0", "/TV pin has an illegal value"},
             {"/TV:12/TX:99/RX:x", "/TX pin is out of range"},
             {"/TX:99/TV:x", "/TV pin has an illegal value"},
         }) {
        EXPECT_EQ(Parse(row.options), row.message) << row.options;
    }
}

TEST(ParseBuildOptions, SwitchesAndAlignment) {
    struct Row {
        std::string options;
        bool alignVariables, alignNumbers, noPack, verbose;
    };
    // Bare /ALIGN sets both flags, each :VAR or :NUM suffix sets only its own flag, and an unknown
    // suffix sets neither. /NOPACK and /VERBOSE are plain switches found in any case.
    for (const Row& row : std::vector<Row>{
             {"", false, false, false, false},
             {"/ALIGN", true, true, false, false},
             {"/ALIGN:NUM", false, true, false, false},
             {"/align:var/ALIGN:NUM", true, true, false, false},
             {"/ALIGN:XYZ", false, false, false, false},
             {"/NOPACK/verbose", false, false, true, true},
         }) {
        Settled settled = ParseAndSettle(row.options);
        EXPECT_EQ(settled.alignVariables, row.alignVariables) << row.options;
        EXPECT_EQ(settled.alignNumbers, row.alignNumbers) << row.options;
        EXPECT_EQ(settled.noPack, row.noPack) << row.options;
        EXPECT_EQ(settled.verbose, row.verbose) << row.options;
    }
}

TEST(ParseBuildOptions, Kernel) {
    const std::vector<std::string> kernels = {"Kernel_107.Spin", "Kernel_110.Spin", "MyKernel.Spin", "sub/k.Spin"};
    struct Row {
        std::string options, kernel;
    };
    // With these files and no /KERNEL option the kernel is Kernel_110, and a version number n
    // selects Kernel_n. /KERNAL is accepted as a spelling of /KERNEL. A file name keeps the case
    // and path separators it was given.
    for (const Row& row : std::vector<Row>{{"", "Kernel_110"},
                                           {"/KERNEL:107", "Kernel_107"},
                                           {"/KERNEL:MyKernel/SPIN", "MyKernel"},
                                           {"/KERNAL:107", "Kernel_107"},
                                           {"/KERNEL:mykernel", "mykernel"},
                                           {"/KERNEL:sub\\k", "sub\\k"}}) {
        EXPECT_EQ(ParseAndSettle(row.options, kernels).kernel, row.kernel) << row.options;
    }
    // With no kernel files in the folder, the default falls back to "Kernel".
    EXPECT_EQ(ParseAndSettle("").kernel, "Kernel");
    EXPECT_EQ(ParseAndSettle("", {"Kernel.Spin"}).kernel, "Kernel");

    // The lower-case "/kernel:107" is refused as incorrect use, unlike the upper-case form above.
    // An empty name, a wildcard, or a version with no matching file is also refused.
    for (const Row& row : std::vector<Row>{
             {"/kernel:107", "Incorrect use of /KERNEL - Needs filename or version"},
             {"/KERNEL", "Incorrect use of /KERNEL - Needs filename or version"},
             {"/KERNEL:/SPIN", "No /KERNEL: filename specified"},
             {"/KERNEL:", "No /KERNEL: filename specified"},
             {"/KERNEL:1*", "Wildcards not allowed in /KERNEL: filename"},
             {"/KERNEL:109", "Cannot find kernel '109'"},
         }) {
        EXPECT_EQ(Parse(row.options, kernels), row.kernel) << row.options;
    }
}

TEST(OptionEdits, AddAndRemove) {
    FakeShell fake;
    struct Row {
        std::string options, name, result;
    };
    // RemoveOption drops every token holding the name, in any case and with its value
    // ("/Shell:x"). A name that is absent or empty leaves the text unchanged.
    for (const Row& row : std::vector<Row>{{"/SPIN/ROM/XTAL1", "/ROM", "/SPIN/XTAL1"},
                                           {"/TV:12/SPIN", "/TV", "/SPIN"},
                                           {"/SPIN/SHELL", "/SHELL", "/SPIN"},
                                           {"/SPIN", "/SHELL", "/SPIN"},
                                           {"/shell/SPIN/Shell:x", "/SHELL", "/SPIN"},
                                           {"/SPIN", "", "/SPIN"}}) {
        shell::Command.OptionsText = row.options;
        RemoveOption(row.name);
        EXPECT_EQ(shell::Command.OptionsText, row.result) << row.options << " - " << row.name;
    }
    shell::Command.OptionsText = "/SPIN";
    // AddOption appends its text to the end of the options.
    AddOption("/NORAM/OBJECT");
    EXPECT_EQ(shell::Command.OptionsText, "/SPIN/NORAM/OBJECT");
}

TEST(OptionWords, WordsAfterTheOptions) {
    FakeShell fake;
    struct Row {
        std::string options;
        std::vector<std::string> words;
    };
    // Words are split on runs of blanks. A pin value after a space ("/TV 12", "/tv: 12") is taken
    // as the option's value, not as a word, while after the unknown /TVX it is a word. A kernel
    // name takes the rest of the text, blanks included, so nothing is left as a word.
    for (const Row& row : std::vector<Row>{
             {"/HYDRA demo", {"demo"}},
             {"/SPIN  a.$gn   b ", {"a.$gn", "b"}},
             {"/SPIN/XTAL1", {}},
             {"", {}},
             {"/TV 12", {}},
             {"/tv: 12 demo", {"demo"}},
             {"/RX:31 demo", {"demo"}},
             {"/TVX 1", {"1"}},
             {"/KERNEL:My Kernel", {}},
             {"/SPIN/KERNAL:Old Kernel", {}},
         }) {
        shell::Command.OptionsText = row.options;
        EXPECT_EQ(WordsAfterOptions(), row.words) << row.options;
    }
}

TEST(OptionEdits, WithoutOptionLeavesTheRunsOptions) {
    FakeShell fake;
    shell::Command.OptionsText = "/SPIN/SHELL/BATCH";
    // WithoutOption takes either an Option or a name and returns the edited text; the run's own
    // Command.OptionsText is not changed, as the last check confirms.
    EXPECT_EQ(WithoutOption("/shell/SPIN/Shell:x/BATCH", Option::Shell), "/SPIN/BATCH");
    EXPECT_EQ(WithoutOption(WithoutOption(shell::Command.OptionsText, Option::Batch), "/SHELL"), "/SPIN");
    EXPECT_EQ(shell::Command.OptionsText, "/SPIN/SHELL/BATCH");
}

// Options are found by substring, so a name held in another is read as that option too.
// These holdings are meant; a new option that made another would be misread.
TEST(OptionNames, NoNameHoldsAnotherButThoseMeant) {
    const std::set<std::pair<std::string, std::string>> meant = {
        {"/PLL1", "/PLL16"},         {"/ALIGN", "/ALIGN:VAR"},       {"/ALIGN", "/ALIGN:NUM"},
        {"/LIST", "/LIST:ALL"},      {"/LOG", "/LOG:APPEND"},        {"/ADVANCED", "/ADVANCED:*"},
    };
    std::set<std::pair<std::string, std::string>> held;
    // For each option the loop checks that its name is upper case and starts with '/', then
    // records every other name that contains it.
    for (int i = 0; i < OptionCount; ++i) {
        std::string name = OptionName(static_cast<Option>(i));
        EXPECT_EQ(name, UpperCase(name));
        EXPECT_EQ(name[0], '/') << name;
        // The name messages write is found as the option itself ("/BYTECODE" as "/BYTE").
        EXPECT_TRUE(StartsWith(OptionWritten(static_cast<Option>(i)), name)) << name;
        for (int j = 0; j < OptionCount; ++j) {
            std::string other = OptionName(static_cast<Option>(j));
            if (i != j && other.find(name) != std::string::npos) held.insert({name, other});
        }
    }
    EXPECT_EQ(held, meant);
}

TEST(Boards, ClockPresets) {
    FakeShell fake;
    const std::string tavrix = "/XTAL1/PLL16/118MHZ/TV:12", parallax = "/XTAL1/PLL16/80MHZ/TV:12",
                      hydra = "/XTAL1/PLL8/10MHZ/TV:12";
    struct Row {
        std::string options, preset;
    };
    // The first row shows that no board option gives an empty preset, as do plain clock options.
    for (const Row& row : std::vector<Row>{
             {"", ""},
             {"/SPIN/XTAL1", ""},
             {"/PROTO", parallax},
             {"/demo", parallax},
             {"/HYDRA", hydra},
             {"/TAVRIX", tavrix},
             // The Spin Stamp: a 10 MHz crystal and the 8-times PLL, and no TV output.
             {"/STAMP", "/XTAL1/PLL8/10MHZ"},
             // The command line names one board, but an input file's options may add a
             // second: the first of TAVRIX, PROTO, DEMO, HYDRA, STAMP present gives its clock.
             {"/PROTO/TAVRIX", tavrix},
             {"/HYDRA/DEMO", parallax},
             {"/STAMP/HYDRA", hydra},
         }) {
        shell::Command.OptionsText = row.options;
        EXPECT_EQ(BoardClockPreset(), row.preset) << row.options;
    }
}

// The options text without an option, as the run's options are left by RemoveOption; the
// text it is given stays as it was.
TEST(OptionEdits, WithoutOptionDropsEveryTokenHoldingTheName) {
    struct Row {
        std::string text, name, expected;
    };
    const std::vector<Row> rows = {
        {"/SHELL/SPIN/BATCH", "/BATCH", "/SHELL/SPIN"},
        {"/batch/spin", "/BATCH", "/spin"},                   // found in any case
        {"/BATCH:2/SPIN/BATCH", "/BATCH", "/SPIN"},            // every token, with its value
        {"/SPIN/XTAL1 demo/SHELL", "/SHELL", "/SPIN/XTAL1 demo"},
        {"/SPIN/XTAL1/SHELL demo", "/SHELL", "/SPIN/XTAL1"},  // words after the last option go too
        {"/BATCHES/SPIN", "/BATCH", "/SPIN"},                 // a longer token beginning with it
        {"/NOBATCH/SPIN", "/BATCH", "/NOBATCH/SPIN"},
        {"/SPIN", "/BATCH", "/SPIN"},
        {"", "/BATCH", ""},
        {"/SPIN/BATCH", "", "/SPIN/BATCH"},
    };
    // Each row runs both ways: the copy passed to WithoutOption must come back unchanged, and
    // RemoveOption must leave the same result in the run's options.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + " " + row.name);
        const std::string text = row.text;
        EXPECT_EQ(shell::WithoutOption(text, row.name), row.expected);
        EXPECT_EQ(text, row.text);
        shell::Command.OptionsText = row.text;
        shell::RemoveOption(row.name);
        EXPECT_EQ(shell::Command.OptionsText, row.expected);
    }
    // The shared options text is cleared so the last row's value does not carry into later tests.
    shell::Command.OptionsText.clear();
}
