/*
 * Tests the comment-box writer for generated files: HeaderLine pads one line to a fixed right
 * edge, HeaderField spreads a long value over several lines at a separator, and HeaderBox
 * assembles the box of rules, source path, compile time, options, versions and notice.
 * InsertHeader writes that box into the Spin file. BoxFixture fakes the shell's current directory
 * and clock, sets the program identity and opens box.txt. The helpers PadTo, Line, Rule and
 * NoticeLines rebuild the expected text column by column, and results are compared in CRLF form.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "generator/header.h"
#include "generator/inserts.h"
#include "generator/reader.h"
#include "generator/spin_output.h"
#include "generator/tables.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace generator;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// A faked shell (current directory C:\Work\, clock 2008-03-14 09:05:07), a scratch
// folder as the real current directory, and an open output file in it.
struct BoxFixture {
    FakeShell fake;
    ScratchFolder folder;
    shell::TextOutput output;
    // The faked current directory is what HeaderBox puts before the source name. The identity
    // strings feed the box's title and version lines.
    explicit BoxFixture(const std::string& currentDirectory = "C:\\Work\\") : fake(currentDirectory) {
        ResetGenerator();
        shell::Identity.productName = "Tavrix Industries LCC Bytecode Generator for the Propeller";
        shell::Identity.versionText = "1.10 #0387";
        shell::CreateTextOutput(output, "box.txt");
    }
    // Restores the default identity so the names set here do not reach other tests, and closes the
    // Spin file that InsertHeader's test opens.
    ~BoxFixture() {
        shell::CloseTextOutput(output);
        shell::CloseTextOutput(SpinOutput.SpinFile);
        ResetGenerator();
        shell::Identity = shell::ProgramIdentity();
    }
    std::string Written() {
        shell::CloseTextOutput(output);
        return folder.Read("box.txt");
    }
};

// Never truncates: a text at or past the width comes back unchanged, which is how the tests
// express lines that push the edge out.
std::string PadTo(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A box line of the Spin form: label at column 9, value at column 33, "*" at column 80.
std::string Line(const std::string& label, const std::string& value = "") {
    // With no value the label alone is padded, so an empty label gives a blank box line of 79
    // characters plus "*".
    if (value.empty()) return PadTo("' *     " + label, 79) + "*\n";
    // For example, "' *     Source Filename" is 23 characters, so 9 spaces bring the value to
    // column 33.
    return PadTo(PadTo("' *     " + label, 32) + value, 79) + "*\n";
}

// A quote, a space and 78 stars make 80 characters, the same width as a box line.
const std::string Rule = "' " + std::string(78, '*') + "\n";

// The prefix is padded to 8 so each text starts at column 9, and each group of notice lines ends
// in a blank line.
std::string NoticeLines(const std::string& prefix) {
    std::string lines;
    for (const char* text : {"Tavrix is a trademark of Tavrix Industries. All rights reserved.", ""})
        lines += PadTo(PadTo(prefix, 8) + text, 79) + "*\n";
    for (const char* text : {"The bytecode converter requires the lcc retargetable ANSI C compiler,",
                             "which is available free of charge from its authors.",
                             "lcc is copyright by AT&T, Christopher W. Fraser and",
                             "David R. Hanson, who reserve all rights to it.",
                             "Please send fault reports to Tavrix Industries.", ""})
        lines += PadTo(PadTo(prefix, 8) + text, 79) + "*\n";
    return lines;
}

}  // namespace

// A text of "*" fills the line with stars, and an empty text gives a blank line. The prefix "*"
// pads to column 9 just like "' *". The last rows mark the edge: 69 characters leave two spaces
// before "*" at column 80, 70 leave exactly one, and 71 still get one space, so that line is 81
// long.
TEST(HeaderLine, RulesBlanksAndColumns) {
    struct Row {
        std::string prefix, text, value, expected;
    };
    const std::vector<Row> rows = {
        {"' *", "*", "", "' ******************************************************************************"},
        {"*", "*", "", std::string(80, '*')},
        {"' *", "", "", "' *" + std::string(76, ' ') + "*"},
        {"' *", "Created by Tavrix Industries LCC Bytecode Generator for the Propeller", "",
         "' *     Created by Tavrix Industries LCC Bytecode Generator for the Propeller  *"},
        {"' *", "Converter Version", "1.10 #0387",
         "' *     Converter Version       1.10 #0387" + std::string(37, ' ') + "*"},
        {"*", "Converter Version", "1.10 #0387",
         "*       Converter Version       1.10 #0387" + std::string(37, ' ') + "*"},
        // A label reaching the value column keeps one space before the value.
        {"' *", "A label of twenty-five ch", "v", "' *     A label of twenty-five ch v" + std::string(44, ' ') + "*"},
        // A text that does not fit pushes the edge out, one space after it.
        {"' *", std::string(71, 'x'), "", "' *     " + std::string(71, 'x') + " *"},
        {"' *", std::string(70, 'x'), "", "' *     " + std::string(70, 'x') + " *"},
        {"' *", std::string(69, 'x'), "", "' *     " + std::string(69, 'x') + "  *"},
    };
    for (const Row& row : rows) {
        BoxFixture fixture;
        HeaderLine(fixture.output, row.prefix, row.text, row.value);
        // HeaderLine writes exactly one line ending in CRLF.
        EXPECT_EQ(fixture.Written(), row.expected + "\r\n") << row.text;
    }
}

// The value column holds 44 characters (columns 33 to 76), so exactly44 stays on one line. A
// longer value breaks before the last separator within its first 44 characters, and continuation
// lines have an empty label. The path row breaks before "\Serial" even though the piece through
// "\Serial" is exactly 44 characters. The options row breaks after "/RX:31", at 41 characters,
// because "/VERBOSE" would reach 49.
TEST(HeaderField, WrapsBeforeASeparator) {
    struct Row {
        std::string label, value;
        char separator;
        std::string expected;
    };
    const std::string noSeparator(100, 'A');
    const std::string exactly44 = "/SPIN/XTAL1/PLL16/80MHZ/TV:12/TX:30/RX:31/AB";
    const std::vector<Row> rows = {
        {"Compilation Options", "/SPIN", '/', Line("Compilation Options", "/SPIN")},
        {"Compilation Options", exactly44, '/', Line("Compilation Options", exactly44)},
        {"Compilation Options", "/SPIN/XTAL1/PLL16/80MHZ/TV:12/TX:30/RX:31/VERBOSE/LOG:APPEND", '/',
         Line("Compilation Options", "/SPIN/XTAL1/PLL16/80MHZ/TV:12/TX:30/RX:31") +
             Line("", "/VERBOSE/LOG:APPEND")},
        {"Source Filename", "C:\\Projects\\Propeller\\Tavrix\\Examples\\Serial\\demo.c", '\\',
         Line("Source Filename", "C:\\Projects\\Propeller\\Tavrix\\Examples") + Line("", "\\Serial\\demo.c")},
        // No separator after the first character: pieces of 44 characters.
        {"Source Filename", noSeparator, '\\',
         Line("Source Filename", noSeparator.substr(0, 44)) + Line("", noSeparator.substr(44, 44)) +
             Line("", noSeparator.substr(88))},
        {"Compilation Options", "/" + std::string(59, 'B'), '/',
         Line("Compilation Options", "/" + std::string(43, 'B')) + Line("", std::string(16, 'B'))},
        {"Compilation Options", "", '/', Line("Compilation Options")},
    };
    for (const Row& row : rows) {
        BoxFixture fixture;
        HeaderField(fixture.output, "' *", row.label, row.value, row.separator);
        EXPECT_EQ(fixture.Written(), Crlf(row.expected)) << row.value;
    }
}

TEST(HeaderBox, SpinProgramBox) {
    BoxFixture fixture;
    shell::Command.OptionsText = "/SHELL/spin/xtal1/BATCH";
    Tables.PreprocessorText = "lcc preprocessor 4.2";
    Tables.CompilerText = "lcc 4.2 with the bytecode back end";
    HeaderBox(fixture.output, "' *", "Created by ", "sub\\demo.c");
    const std::string expected =
        Rule + Line("") + Line("Created by Tavrix Industries LCC Bytecode Generator for the Propeller") +
        Line("") + Rule + Line("") + Line("Source Filename", "C:\\Work\\sub\\demo.c") + Line("") +
        Line("Compilation Date", "Friday, 14th of March 2008, 09:05:07") + Line("") +
        Line("Compilation Options", "/SPIN/XTAL1") + Line("") + Line("Converter Version", "1.10 #0387") +
        Line("") + Line("LCC Pre-Processor", "lcc preprocessor 4.2") +
        Line("LCC Compiler", "lcc 4.2 with the bytecode back end") + Line("") + Rule + Line("") +
        NoticeLines("' *") + Rule;
    std::string written = fixture.Written();
    EXPECT_EQ(written, Crlf(expected));
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 28);
    EXPECT_EQ(shell::Command.OptionsText, "/SHELL/spin/xtal1/BATCH");  // unchanged
}

// With only "/BATCH", nothing is left to show, so the line reads "Default options". Empty
// preprocessor and compiler texts leave those labels without a value, and an empty title prefix
// shows the product name alone.
TEST(HeaderBox, ListingBoxWithDefaultOptions) {
    BoxFixture fixture;
    shell::Command.OptionsText = "/BATCH";
    HeaderBox(fixture.output, "*", "", "demo.c");
    auto line = [](const std::string& label, const std::string& value) {
        std::string text = PadTo("*", 8) + label;
        if (!value.empty()) text = PadTo(text, 32) + value;
        return PadTo(text, 79) + "*\n";
    };
    const std::string rule = std::string(80, '*') + "\n";
    const std::string expected =
        rule + line("", "") + line("Tavrix Industries LCC Bytecode Generator for the Propeller", "") +
        line("", "") + rule + line("", "") + line("Source Filename", "C:\\Work\\demo.c") + line("", "") +
        line("Compilation Date", "Friday, 14th of March 2008, 09:05:07") + line("", "") +
        line("Compilation Options", "Default options") + line("", "") +
        line("Converter Version", "1.10 #0387") + line("", "") + line("LCC Pre-Processor", "") +
        line("LCC Compiler", "") + line("", "") + rule + line("", "") + NoticeLines("*") + rule;
    EXPECT_EQ(fixture.Written(), Crlf(expected));
}

// The longer current directory and the longer option list each wrap onto a second line, giving 30
// lines instead of 28.
TEST(HeaderBox, LongPathAndOptionsWrap) {
    BoxFixture fixture("C:\\Projects\\Propeller\\Tavrix\\Examples\\Serial\\");
    shell::Command.OptionsText = "/SPIN/XTAL1/PLL16/80MHZ/TV:12/TX:30/RX:31/VERBOSE/LOG:APPEND";
    HeaderBox(fixture.output, "' *", "Created by ", "demo.c");
    std::string written = fixture.Written();
    EXPECT_NE(written.find(Crlf(Line("Source Filename", "C:\\Projects\\Propeller\\Tavrix\\Examples") +
                                Line("", "\\Serial\\demo.c") + Line(""))),
              std::string::npos);
    EXPECT_NE(written.find(Crlf(Line("Compilation Options", "/SPIN/XTAL1/PLL16/80MHZ/TV:12/TX:30/RX:31") +
                                Line("", "/VERBOSE/LOG:APPEND") + Line(""))),
              std::string::npos);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 30);
}

// InsertHeader builds the source name from InputPathBase plus ".c" under the faked current
// directory, uses the "' *" prefix and clears BlankPending.
TEST(InsertHeader, WritesTheBoxToTheSpinFile) {
    BoxFixture fixture;
    shell::Current.InputPathBase = "demo";
    shell::CreateTextOutput(SpinOutput.SpinFile, "demo.Spin");
    SpinOutput.BlankPending = true;
    InsertHeader();
    EXPECT_FALSE(SpinOutput.BlankPending);
    shell::CloseTextOutput(SpinOutput.SpinFile);
    std::string written = fixture.folder.Read("demo.Spin");
    // Rule ends in "\n", so its CRLF form is one character longer. Nothing may precede the box's
    // first rule.
    EXPECT_EQ(written.substr(0, Rule.size() + 1), Crlf(Rule));
    EXPECT_NE(written.find(Crlf(Line("Source Filename", "C:\\Work\\demo.c"))), std::string::npos);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 28);
}
