/*
 * Checks that kernel templates expand into the expected Spin file. KernelTest writes a template of
 * a preamble line, the marker line and a test body into a scratch folder, runs ExpandKernel for
 * the input base "demo", and reads back demo.Spin while FakeShell collects console text.
 * Table-driven rows cover line copying, blank-line folding, block comments, conditional
 * directives, inserts and the mistakes each can report; further tests call EvaluateCondition,
 * KernelMistake and WriteSpinLine directly. Tables, expansion levels and mistake state persist
 * between calls, so each case starts after ResetGenerator and a zeroed ErrorCount, and any row
 * setup must run after that reset.
 */
#include <gtest/gtest.h>

#include "generator/kernel.h"
#include "generator/reader.h"
#include "generator/spin_output.h"
#include "generator/tables.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace generator;
using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// Printed once, after the first kernel mistake of a run. Its 17 leading spaces match the width of
// "Kernel Mistake : ", which is also the indent given to detail lines, so the text lines up under
// the message.
const std::string Marker = "                 Check generated demo.Spin file for error marker\r\n";

// A kernel template expanded for the input file "demo" in a scratch folder.
class KernelTest : public ::testing::Test {
protected:
    // Console output written during a test collects in fake.console, which the tests compare and
    // clear.
    FakeShell fake{""};
    ScratchFolder folder;

    // Clears the generator's global state before each test; InputPathBase "demo" makes the
    // expansion write demo.Spin as well as demo.$sp and demo.$pi.
    void SetUp() override {
        ResetGenerator();
        shell::Status.ErrorCount = 0;
        shell::Current.InputPathBase = "demo";
    }
    // Resets again so that tables and expansion state do not carry into later tests.
    void TearDown() override { ResetGenerator(); }

    // The body follows a preamble line and the marker line.
    std::string Expand(const std::string& body, const std::string& options = "") {
        // Conditions such as IF TEST search this text for the option name.
        shell::Command.OptionsText = options;
        // Everything up to and including the marker line is dropped, as the preamble row checks.
        // Crlf converts the line ends because templates and outputs use CR LF.
        folder.Write("Kernel_T.Spin", Crlf("Preamble text\n' <<KERNEL FOR LCC>> marker line\n" + body));
        // The template is named without its .Spin extension.
        ExpandKernel("Kernel_T");
        return folder.Read("demo.Spin");
    }
};

// Marks opcode numbers as used; KERNEL.KXX, the KERNEL.$ forms and similar conditions test this
// set.
void UseOpcodes(const std::vector<int>& numbers) {
    for (int number : numbers) Tables.OpcodeUsed[number] = true;
}
// One library entry is enough to make KERNEL.LIBS true.
void OneLibrary() { Tables.LibraryTable.push_back({"putchar", "_putchar", 1}); }
// One variable entry is enough to make KERNEL.VARS true.
void OneVariable() { Tables.VariableTable.push_back({4, 28, "@count"}); }

}  // namespace

// Template in, Spin file and console out.
TEST_F(KernelTest, LinesDirectivesAndMistakes) {
    // setup, when set, fills tables after the reset. An empty console means the row expects no
    // mistake.
    struct Row {
        const char* name;
        std::string options, body, spin, console;
        void (*setup)();
    };
    // This INSERT names no known insert, so its placeholder lines, even an END, are skipped unread
    // up to the FINISH that repeats the name.
    const std::string insertGap = "' <<INSERT NOSUCH>>\nplaceholder\n' <<END>>\n' <<FINISH NOSUCH>>\n";
    // In every row the output ends with one empty line. A mistake writes an "***** ERROR :" line
    // into the Spin file where it occurs, and a console message followed by Marker, since it is
    // the first of the run.
    const std::vector<Row> rows = {
        // Copying and blank lines.
        {"preamble dropped, one closing empty line", "", "CON\n  x = 1", "CON\n  x = 1\n\n", "", nullptr},
        {"trailing spaces removed, indentation kept", "", "A   \n  B  ", "A\n  B\n\n", "", nullptr},
        {"runs of empty lines become one", "", "\n\n\nA\n\n\n\nB\n\n\n", "\nA\n\nB\n\n", "", nullptr},
        {"empty lines in a dropped part vanish", "", "A\n' <<IF NOPE>>\nB\n\n' <<END>>\n\nC",
         "A\n\nC\n\n", "", nullptr},
        {"comments are copied", "", "' note\n\nA", "' note\n\nA\n\n", "", nullptr},
        {"comments in a dropped part vanish", "", "' <<IF NOPE>>\n' note\n' <<END>>\nA", "A\n\n", "",
         nullptr},
        {"levels left open are discarded", "", "' <<IF KERNEL.KPX>>\nA", "A\n\n", "", nullptr},
        // Block comments.
        {"block comment copied as read, unexamined", "",
         "{ note }\n  mov x,5   \n\n\n' <<END>>\nDAT\n}\nB",
         "{ note }\n  mov x,5   \n\n\n' <<END>>\nDAT\n}\nB\n\n", "", nullptr},
        {"block comment ends at an indented brace", "", "  {\nx\n  } end\n\n\nB",
         "  {\nx\n  } end\n\nB\n\n", "", nullptr},
        {"dropped block comment leaves the blank state", "", "A\n\n' <<IF NOPE>>\n{\nx\n}\n' <<END>>\n\nB",
         "A\n\nB\n\n", "", nullptr},
        // Conditions.
        {"IF true keeps the first group", "/TEST", "A\n' <<IF TEST>>\nB\n' <<ELSE>>\nC\n' <<END>>\nD",
         "A\nB\nD\n\n", "", nullptr},
        {"IF false keeps the second group", "", "A\n' <<IF TEST>>\nB\n' <<ELSE>>\nC\n' <<END>>\nD",
         "A\nC\nD\n\n", "", nullptr},
        {"IFNOT", "", "' <<IFNOT TEST>>\nA\n' <<END>>\nB", "A\nB\n\n", "", nullptr},
        {"IFNOT with the option", "/TEST", "' <<IFNOT TEST>>\nA\n' <<END>>\nB", "B\n\n", "", nullptr},
        {"true IF and its ELSE inside a false IF drop", "",
         "' <<IF NOPE>>\nA\n' <<IF KERNEL.KPX>>\nB\n' <<ELSE>>\nC\n' <<END>>\nD\n' <<END>>\nE", "E\n\n", "",
         nullptr},
        {"SELECT with neither libraries nor variables", "",
         "' <<SELECT>>\n' <<CASE KERNEL.LIBS>>\n' <<OR KERNEL.VARS>>\nA\n' <<CASE KERNEL.KPX>>\nB\n' <<END>>\nZ",
         "B\nZ\n\n", "", nullptr},
        {"SELECT: OR widens the CASE", "",
         "' <<SELECT>>\n' <<CASE KERNEL.LIBS>>\n' <<OR KERNEL.VARS>>\nA\n' <<CASE KERNEL.KPX>>\nB\n' <<END>>\nZ",
         "A\nB\nZ\n\n", "", OneVariable},
        {"SELECT: CASE taken by itself", "",
         "' <<SELECT>>\n' <<CASE KERNEL.LIBS>>\n' <<OR KERNEL.VARS>>\nA\n' <<CASE KERNEL.SPIN>>\nB\n' <<END>>\nZ",
         "A\nZ\n\n", "", OneLibrary},
        {"SELECT: an OR after the lines comes too late for them", "",
         "' <<SELECT>>\n' <<CASE KERNEL.LIBS>>\nA\n' <<OR KERNEL.VARS>>\nC\n' <<END>>", "C\n\n", "", OneVariable},
        {"OR is not evaluated after a taken CASE", "",
         "' <<SELECT>>\n' <<CASE KERNEL.KPX>>\n' <<OR KERNEL.FOO>>\nA\n' <<END>>", "A\n\n", "", nullptr},
        {"SET in a kept part holds for later conditions", "",
         "' <<SET DEBUG>>\n' <<IF DEBUG>>\nA\n' <<END>>\nZ", "A\nZ\n\n", "", nullptr},
        {"SET in a dropped part has no effect", "",
         "' <<IF NOPE>>\n' <<SET DEBUG>>\n' <<END>>\n' <<IF DEBUG>>\nA\n' <<END>>\nZ", "Z\n\n", "", nullptr},
        // Directive syntax.
        {"spaces around the directive and text after >>", "/TEST",
         "   '   <<   IF TEST>> anything >here\nA\n' <<END>>", "A\n\n", "", nullptr},
        {"directives that do nothing", "",
         "' <<FINISH X>>\n' <<DEFINE Y 3>>\n' <<LIB putchar 1>>\n' <<LIST>>\nA", "A\n\n", "", nullptr},
        {"single > is reported and the text before it runs", "", "' <<IF TEST>\nA\n' <<END>>\nB",
         "***** ERROR : Missing >> in <<IF TEST>\nB\n\n", "Kernel Mistake : Missing >> in <<IF TEST>\r\n" + Marker,
         nullptr},
        {"no > at all: reported and the whole text runs", "", "' <<  IF TEST  \nA\n' <<END>>\nB",
         "***** ERROR : Missing >> in <<IF TEST\nB\n\n", "Kernel Mistake : Missing >> in <<IF TEST\r\n" + Marker,
         nullptr},
        {"unknown keyword", "", "' <<FOO bar  baz>>\nA", "***** ERROR : Unknown FOO bar  baz\nA\n\n",
         "Kernel Mistake : Unknown FOO bar  baz\r\n" + Marker, nullptr},
        {"marker line is not an empty line", "", "' <<ENDIF>>\n\nB", "***** ERROR : Unknown ENDIF \n\nB\n\n",
         "Kernel Mistake : Unknown ENDIF \r\n" + Marker, nullptr},
        // Nesting.
        {"extra END", "", "A\n' <<END>>\nB", "A\n***** ERROR : Nesting error\nB\n\n",
         "Kernel Mistake : Nesting error\r\n" + Marker, nullptr},
        {"ELSE at the top level pops nothing, then drops", "", "A\n' <<ELSE>>\nB\n' <<END>>\nC",
         "A\n***** ERROR : Nesting error\nC\n\n", "Kernel Mistake : Nesting error\r\n" + Marker, nullptr},
        {"CASE at the top level pops nothing, then tests", "", "' <<CASE KERNEL.KPX>>\nA\n' <<END>>\nB",
         "***** ERROR : Nesting error\nA\nB\n\n", "Kernel Mistake : Nesting error\r\n" + Marker, nullptr},
        // Condition mistakes.
        {"unknown KERNEL word keeps its lines", "", "A\n' <<IF KERNEL.FOO>>\nB\n' <<END>>",
         "A\n***** ERROR : Unknown conditional KERNEL.FOO\nB\n\n",
         "Kernel Mistake : Unknown conditional KERNEL.FOO\r\n" + Marker, nullptr},
        {"IF conditions are evaluated in a dropped part", "",
         "' <<IF NOPE>>\n' <<IF KERNEL.FOO>>\nA\n' <<END>>\n' <<END>>\nZ",
         "***** ERROR : Unknown conditional KERNEL.FOO\nZ\n\n",
         "Kernel Mistake : Unknown conditional KERNEL.FOO\r\n" + Marker, nullptr},
        {"OR is evaluated after a CASE not taken", "",
         "' <<SELECT>>\n' <<CASE KERNEL.SPIN>>\n' <<OR KERNEL.FOO>>\nA\n' <<END>>",
         "***** ERROR : Unknown conditional KERNEL.FOO\nA\n\n",
         "Kernel Mistake : Unknown conditional KERNEL.FOO\r\n" + Marker, nullptr},
        // Inserts.
        {"unknown insert: placeholder skipped unexamined", "", "A\n" + insertGap + "B",
         "A\n***** ERROR : Unknown INSERT NOSUCH\nB\n\n", "Kernel Mistake : Unknown INSERT NOSUCH\r\n" + Marker,
         nullptr},
        {"unknown insert in a dropped part is not looked up", "",
         "' <<IF NOPE>>\n" + insertGap + "' <<END>>\nB", "B\n\n", "", nullptr},
        {"only a FINISH line with a name ends the placeholder", "",
         "' <<IF NOPE>>\n' <<INSERT NOSUCH>>\n' <<FINISH>>\nA\n' <<FINISH NOSUCH>>\n' <<END>>\nB", "B\n\n", "",
         nullptr},
        // Templates that end too early.
        {"template ends inside a block comment", "", "A\n  { open\n  x  \n\n",
         "A\n  { open\n  x  \n\n***** ERROR : Missing } for block comment\n\n",
         "Kernel Mistake : Missing } for block comment\r\n                   { open\r\n" + Marker, nullptr},
        {"template ends between INSERT and FINISH", "", "A\n' <<IF NOPE>>\n' <<INSERT NOSUCH>>\nB\nC",
         "A\n***** ERROR : Missing <<FINISH for <<INSERT NOSUCH\n\n",
         "Kernel Mistake : Missing <<FINISH for <<INSERT NOSUCH\r\n" + Marker, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetGenerator();
        shell::Status.ErrorCount = 0;
        fake.console.clear();
        // Runs after ResetGenerator, so the entries it adds survive into the expansion.
        if (row.setup) row.setup();
        EXPECT_EQ(Expand(row.body, row.options), Crlf(row.spin));
        EXPECT_EQ(fake.console, row.console);
        // Each failing row holds exactly one mistake, so the count is one or zero.
        EXPECT_EQ(shell::Status.ErrorCount, row.console.empty() ? 0 : 1);
    }
}

// The state a section header leaves at the top level; DAT lines go to the checker.
TEST_F(KernelTest, SectionStatePerLevel) {
    // state is what Expansion.levels[0], the outermost level, holds when the template ends.
    struct Row {
        std::string body;
        OutputState state;
    };
    // Only an upper-case DAT at the start of a line, followed by the line end or a space, switches
    // to Dat; another header such as PUB or CON switches back. A header inside an open IF changes
    // that inner level, not level 0. Headers in dropped parts or in block comments change nothing.
    const std::vector<Row> rows = {
        {"DAT\n  jmp #x", OutputState::Dat},
        {"DAT ' code\n  jmp #x", OutputState::Dat},
        {"DAT\n  jmp #x\nPUB main", OutputState::Spin},
        {"DAT\nCON\n", OutputState::Spin},
        {"DAT\nDAT\n", OutputState::Dat},
        {"dat\n", OutputState::Spin},
        {" DAT\n", OutputState::Spin},
        {"DATA\n", OutputState::Spin},
        {"' <<IF KERNEL.KPX>>\nDAT\n' <<END>>\n", OutputState::Spin},
        {"DAT\n' <<IF KERNEL.KPX>>\nPUB x\n' <<END>>\n", OutputState::Dat},
        {"' <<IF NOPE>>\nDAT\n' <<END>>\n", OutputState::Spin},
        {"{\nDAT\n}\n", OutputState::Spin},
    };
    // ResetGenerator is not called per row. Each Expand rewrites the template, and its Spin text
    // goes unused because only the state is checked.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        std::string spin = Expand(row.body);
        EXPECT_EQ(Expansion.levels[0], row.state);
        EXPECT_EQ(shell::Status.ErrorCount, 0);
    }
    // Checked lines are written as they stand.
    EXPECT_EQ(Expand("DAT\nLoop    jmp     #Loop\nPUB main\n  x := 1"),
              Crlf("DAT\nLoop    jmp     #Loop\nPUB main\n  x := 1\n\n"));
}

// EvaluateCondition is given the text that follows IF: option names, KERNEL words and opcode
// forms, each case without mistakes.
TEST_F(KernelTest, ConditionForms) {
    struct Row {
        std::string argument, options;
        std::vector<int> opcodes;
        void (*setup)();
        bool expected;
    };
    // Option names are found case-insensitively anywhere in the options text, so DEB matches
    // /DEBUG. A word after a space is the one looked up, so "TEST ignored" looks for ignored.
    // KERNEL.KXX covers 0x80..0x8F (0x8F true, 0x7F and 0x90 false) and MZX covers 0x90..0x9F. In
    // the $ forms a trailing x is a digit pattern, so $8x holds for 0x85.
    const std::vector<Row> rows = {
        {"TEST", "/TEST", {}, nullptr, true},
        {"TEST", "/XTAL1", {}, nullptr, false},
        {"test", "/TEST", {}, nullptr, true},
        {"TEST", "/test", {}, nullptr, true},
        {"DEB", "/DEBUG", {}, nullptr, true},  // options are found as substrings
        {"  TEST", "/TEST", {}, nullptr, true},
        {"ignored TEST", "/TEST", {}, nullptr, true},  // the text after the first space
        {"TEST ignored", "/TEST", {}, nullptr, false},
        {"KERNEL.SPIN", "", {}, nullptr, false},
        {"KERNEL.KPX", "", {}, nullptr, true},
        {"kernel.kpx", "", {}, nullptr, true},
        {"KERNEL.LIBS", "", {}, nullptr, false},
        {"KERNEL.LIBS", "", {}, OneLibrary, true},
        {"KERNEL.VARS", "", {}, nullptr, false},
        {"KERNEL.VARS", "", {}, OneVariable, true},
        {"KERNEL.KXX", "", {0x8F}, nullptr, true},
        {"KERNEL.KXX", "", {0x7F, 0x90}, nullptr, false},
        {"KERNEL.MZX", "", {0x90}, nullptr, true},
        {"KERNEL.MZX", "", {0x8F, 0xA0}, nullptr, false},
        {"KERNEL.AZX", "", {0xAF}, nullptr, true},
        {"KERNEL.AZX", "", {0xB0}, nullptr, false},
        {"KERNEL.LZX", "", {0xB0}, nullptr, true},
        {"KERNEL.LZX", "", {0xC0}, nullptr, false},
        {"KERNEL.$8x", "", {0x85}, nullptr, true},
        {"KERNEL.$8X", "", {0x90}, nullptr, false},
        {"KERNEL.$00..$7F", "", {0x7F}, nullptr, true},
        {"KERNEL.$00..$7F", "", {0x80}, nullptr, false},
        {"KERNEL.$C0..$FF", "", {0xFF}, nullptr, true},
        {"KERNEL.$C4", "", {0xC4}, nullptr, true},
        {"KERNEL.$C4", "", {0xC5}, nullptr, false},
        {"KERNEL.$", "", {0x00}, nullptr, true},
        {"KERNEL.$7F..", "", {0x7F}, nullptr, false},  // runs from $7F to the digits ".", none
    };
    // Each row starts from a reset, so no used opcodes or entries leak in from earlier rows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument + " " + row.options);
        ResetGenerator();
        shell::Command.OptionsText = row.options;
        UseOpcodes(row.opcodes);
        if (row.setup) row.setup();
        EXPECT_EQ(EvaluateCondition(row.argument), row.expected);
        EXPECT_EQ(shell::Status.ErrorCount, 0);
    }
    // None of these valid forms prints anything.
    EXPECT_EQ(fake.console, "");

    // An unknown word counts as true and is a kernel mistake.
    EXPECT_TRUE(EvaluateCondition("KERNEL.FOO"));
    // A word beginning KERNEL without the dot is unknown too, and its message shows only
    // "KERNEL.". Marker is not repeated for this second mistake.
    EXPECT_TRUE(EvaluateCondition("KERNELX"));
    EXPECT_EQ(fake.console, "Kernel Mistake : Unknown conditional KERNEL.FOO\r\n" + Marker +
                                "Kernel Mistake : Unknown conditional KERNEL.\r\n");
    // Each unknown word counts one error even though it evaluates true.
    EXPECT_EQ(shell::Status.ErrorCount, 2);
}

// One hundred nested levels fit. An IF beyond them is a nesting mistake and is not pushed, so its
// false condition drops nothing.
TEST_F(KernelTest, NestingStopsAtTheDeepestLevel) {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "' <<IF KERNEL.KPX>>\n";
    EXPECT_EQ(Expand(hundred + "A"), Crlf("A\n\n"));
    // Nothing closes the levels, so Depth still reports the hundred left open, and leaving them
    // open is not a mistake.
    EXPECT_EQ(Expansion.Depth, 100);
    EXPECT_EQ(fake.console, "");

    // A stays although NOPE is false, because the IF past the deepest level was not applied.
    EXPECT_EQ(Expand(hundred + "' <<IF NOPE>>\nA"), Crlf("***** ERROR : Nesting error\nA\n\n"));
    EXPECT_EQ(Expansion.Depth, 100);
    EXPECT_EQ(fake.console, "Kernel Mistake : Nesting error\r\n" + Marker);
}

TEST_F(KernelTest, OnlyTheFirstMistakeOfTheRunIsMarked) {
    // Only the first mistake of the run writes an ERROR line into the Spin file and prints Marker.
    // The trailing space in "Unknown FOO " separates the keyword from its empty argument.
    EXPECT_EQ(Expand("' <<FOO>>\n' <<BAR>>\nA"), Crlf("***** ERROR : Unknown FOO \nA\n\n"));
    EXPECT_EQ(fake.console, "Kernel Mistake : Unknown FOO \r\n" + Marker + "Kernel Mistake : Unknown BAR \r\n");
    EXPECT_EQ(shell::Status.ErrorCount, 2);
    // shell::Finish ends the run, which EndsRun catches, and reports the total.
    EXPECT_TRUE(EndsRun([] { shell::Finish(""); }));
    EXPECT_NE(fake.console.find("\r\n\r\n2 errors detected\r\n"), std::string::npos);

    // A later file of the same run is not marked again.
    fake.console.clear();
    // Only ErrorCount is reset, not the generator, so the state recording that Marker was printed
    // carries over to this second file.
    shell::Status.ErrorCount = 0;
    shell::Current.InputPathBase = "other";
    // Here the marker line is the first line, with no preamble.
    folder.Write("Kernel_T.Spin", Crlf("' <<KERNEL FOR LCC>>\n' <<BAZ>>\nA"));
    ExpandKernel("Kernel_T");
    EXPECT_EQ(folder.Read("other.Spin"), Crlf("A\n\n"));
    EXPECT_EQ(fake.console, "Kernel Mistake : Unknown BAZ \r\n");
}

TEST_F(KernelTest, MoreThanNineMistakes) {
    std::string body;
    // Eleven unknown words, W1 to W11, each make one mistake. Messages show while the count is at
    // most nine, the tenth prints the Too many line instead, and the eleventh prints nothing, yet
    // all eleven are counted.
    for (int i = 1; i <= 11; ++i) body += "' <<IF KERNEL.W" + std::to_string(i) + ">>\n";
    Expand(body + "A");
    std::string expected = "Kernel Mistake : Unknown conditional KERNEL.W1\r\n" + Marker;
    for (int i = 2; i <= 9; ++i) expected += "Kernel Mistake : Unknown conditional KERNEL.W" + std::to_string(i) + "\r\n";
    expected += "Too many errors to display\r\n";
    EXPECT_EQ(fake.console, expected);
    EXPECT_EQ(shell::Status.ErrorCount, 11);
}

// A mistake with a detail line counts once; the detail shows only with its message.
TEST_F(KernelTest, DetailLinesCountWithTheirMistake) {
    // The detail line follows the message, indented by 17 spaces in addition to its own leading
    // spaces.
    KernelMistake("JMP via register without # after Loop", "        jmp     Next");
    EXPECT_EQ(fake.console,
              "Kernel Mistake : JMP via register without # after Loop\r\n                         jmp     Next\r\n" +
                  Marker);
    EXPECT_EQ(shell::Status.ErrorCount, 1);

    fake.console.clear();
    // These bring the count from 2 to 11. M2..M9 show with their detail lines, M10 prints the Too
    // many line, and neither M10 nor M11 shows a message or detail. Marker is not repeated,
    // because the earlier mistake printed it.
    for (int i = 2; i <= 11; ++i) KernelMistake("M" + std::to_string(i), "line");
    std::string expected;
    for (int i = 2; i <= 9; ++i) expected += "Kernel Mistake : M" + std::to_string(i) + "\r\n                 line\r\n";
    expected += "Too many errors to display\r\n";
    EXPECT_EQ(fake.console, expected);
    EXPECT_EQ(shell::Status.ErrorCount, 11);
}

// Errors counted before the first mistake (from ERRS) push its lines past the display cap.
TEST_F(KernelTest, MarkerLineAtTheDisplayCap) {
    // With eight errors already counted, A is the ninth and still shows with Marker. B, the tenth,
    // prints the Too many line, and C prints nothing.
    shell::Status.ErrorCount = 8;
    KernelMistake("A", "");
    KernelMistake("B", "");
    KernelMistake("C", "");
    EXPECT_EQ(fake.console, "Kernel Mistake : A\r\n" + Marker + "Too many errors to display\r\n");
    EXPECT_EQ(shell::Status.ErrorCount, 11);
}

// After expansion, demo.$sp and demo.$pi exist and are empty whatever they held before, and the
// Spin and trace outputs are both closed.
TEST_F(KernelTest, OutputFiles) {
    folder.Write("demo.$sp", "old content");
    folder.Write("demo.$pi", "old trace");
    Expand("A");
    EXPECT_TRUE(folder.Exists("demo.$sp"));
    EXPECT_EQ(folder.Read("demo.$sp"), "");
    EXPECT_TRUE(folder.Exists("demo.$pi"));
    EXPECT_EQ(folder.Read("demo.$pi"), "");
    EXPECT_FALSE(IsOpen(SpinOutput.SpinFile));
    EXPECT_FALSE(IsOpen(SpinOutput.TraceFile));
}

// The marker line lacks its closing >>, so the template is rejected with an internal error that
// ends the run.
TEST_F(KernelTest, NotAKernel) {
    folder.Write("Kernel_T.Spin", Crlf("CON\n  x = 1\n' <<KERNEL FOR LCC\n"));
    EXPECT_TRUE(EndsRun([] { ExpandKernel("Kernel_T"); }));
    EXPECT_EQ(fake.console, "\r\nInternal Error in Compile : Not a kernel\r\n");
    // Nothing is created from a template that is none; an earlier run's files stay.
    EXPECT_FALSE(folder.Exists("demo.Spin"));
    // A demo.Spin left from earlier stays unchanged, and no demo.Spin.$$$ remains after the
    // rejection.
    folder.Write("demo.Spin", "old program");
    fake.console.clear();
    EXPECT_TRUE(EndsRun([] { ExpandKernel("Kernel_T"); }));
    EXPECT_EQ(folder.Read("demo.Spin"), "old program");
    EXPECT_FALSE(folder.Exists("demo.Spin.$$$"));
}

TEST_F(KernelTest, WriteSpinLineKeepsTheBlankState) {
    // WriteSpinLine is called outside an expansion here, so the Spin output is opened by hand.
    ASSERT_TRUE(shell::CreateTextOutput(SpinOutput.SpinFile, "demo.Spin"));
    // An empty line sets BlankPending and a written line clears it; both lines reach the file.
    WriteSpinLine("");
    EXPECT_TRUE(SpinOutput.BlankPending);
    WriteSpinLine("x");
    EXPECT_FALSE(SpinOutput.BlankPending);
    shell::CloseTextOutput(SpinOutput.SpinFile);
    EXPECT_EQ(folder.Read("demo.Spin"), "\r\nx\r\n");
}
