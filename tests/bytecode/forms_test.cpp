/*
 * Tests the threaded, LMM and PASM modes of BytecodeSave, which write slots as jump, call and data
 * lines instead of bytecode text. CodeLines fills the store, saves it, cuts off the header and
 * splits each code line into columns, so each FormRow can list a program beside the lines expected
 * for threaded code, which LMM must also match, and for PASM. The other tests cover the inline
 * arithmetic that Options.NoPack selects and a whole file with header and log line.
 */
#include <gtest/gtest.h>

#include "bytecode/store.h"
#include "shell/shell.h"
#include "tests/bytecode/store_fixture.h"
#include "tests/support/test_support.h"

using namespace bytecode;
using store_fixture::SlotRow;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// The code lines of the program saved in the mode (the header and the closing empty line
// left out), with "|" marking column 17 and 25 breaks for readability: "00001|JUMP|JPI_XXXX".
std::vector<std::string> CodeLines(const ScratchFolder& folder, const std::vector<SlotRow>& program,
                                   const std::string& mode) {
    store_fixture::FillStore(program);
    BytecodeSave("p", ".out", mode, "");
    std::string text = folder.Read("p.out");
    const std::string header = "ERROR           0\r\n\r\n";
    // Cutting after the ERROR line and the blank line after it only works when the error count is
    // 0.
    text = text.substr(text.find(header) + header.size());
    std::vector<std::string> lines;
    size_t start = 0;
    // Each piece ends at a CRLF, so any text after the last one is ignored.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        // Only lines blank from column 5 to 15 are split, so label lines, named from column 8,
        // stay as written; "00001           JUMP    JPI_XXXX" becomes "00001|JUMP|JPI_XXXX" and
        // "00021           END" becomes "00021|END|".
        if (line.size() > 16 && line.compare(5, 11, std::string(11, ' ')) == 0) {
            std::string first = line.substr(16, 8), second = line.size() > 24 ? line.substr(24) : "";
            line = line.substr(0, 5) + "|" + shell::TrimRight(first) + "|" + second;
        }
        lines.push_back(line);
    }
    EXPECT_EQ(lines.back(), "");  // every form ends with an empty line
    lines.pop_back();
    return lines;
}

// Program slots with the expected threaded lines, also used for LMM, and the expected PASM lines.
struct FormRow {
    std::vector<SlotRow> program;
    std::vector<std::string> threaded, pasm;
};

}  // namespace

TEST(ThreadedAndPasmForms, CodeLines) {
    FakeShell fake;
    ScratchFolder folder;
    // A push followed by JPI, JSI or LIB folds into one JUMP or call named after that operation
    // plus a WITH or long line with the operand; other pushes become NUM lines suffixed by their
    // operand kind, except plain "#5", while labels and data lines pass through unchanged.
    const std::vector<FormRow> rows = {
        {{{"NUM.P32", "#MEM+main", 1}, {"JPI", "", 2}},
         {"00001|JUMP|JPI_XXXX", "00001|WITH|main"},
         {"00001|call|#JPI_LONG", "00001|long|main"}},
        {{{"NUM.P32", "#MEM+f", 3}, {"JSI", "", 3}},
         {"00003|JUMP|JSI_XXXX", "00003|WITH|f"},
         {"00003|call|#JSI_LONG", "00003|long|f"}},
        {{{"NUM.I32", "#LIB+2", 4}, {"LIB", "", 4}},
         {"00004|JUMP|LIB_XXXX", "00004|WITH|2"},
         {"00004|call|#LIB_LONG", "00004|long|2"}},
        {{{"NUM.S32", "#5", 5}}, {"00005|JUMP|NUM_XXXX", "00005|WITH|5"}, {"00005|call|#NUM_LONG", "00005|long|5"}},
        {{{"NUM.I32", "#LOC+4", 6}, {"NUM.I32", "#ARG+8", 6}},
         {"00006|JUMP|NUM_XXXX_LOC", "00006|WITH|4", "00006|JUMP|NUM_XXXX_ARG", "00006|WITH|8"},
         {"00006|call|#NUM_LONG_LOC", "00006|long|4", "00006|call|#NUM_LONG_ARG", "00006|long|8"}},
        // A library call: the index is not written and the LMM slot writes nothing.
        {{{"NUM.I32", "#LIB+0", 7}, {"LMM", "", 7}, {"DIV.S32", "#LIB+0", 8}, {"LMM", "", 8}},
         {"00007|JUMP|NUM_XXXX_LIB", "00007|WITH|0", "00008|JUMP|DIV_S32"},
         {"00007|call|#NUM_LONG_LIB", "00007|long|0", "00008|call|#DIV_S32"}},
        // Typed jumps do not combine with the push before them.
        {{{"NUM.P32", "#MEM+f", 9}, {"JFI.I32", "", 9}, {"NUM.P32", "#MEM+@3", 10}, {"JPT.S32", "", 10}},
         {"00009|JUMP|NUM_XXXX_MEM", "00009|WITH|f", "00009|JUMP|JFI_I32", "00010|JUMP|NUM_XXXX_MEM",
          "00010|WITH|@3", "00010|JUMP|JPT_S32"},
         {"00009|call|#NUM_LONG_MEM", "00009|long|f", "00009|call|#JFI_I32", "00010|call|#NUM_LONG_MEM",
          "00010|long|@3", "00010|call|#JPT_S32"}},
        {{{"SPR.P32", "#OUTA", 11}}, {"00011|JUMP|NUM_XXXX_SPR", "00011|WITH|OUTA"},
         {"00011|call|#NUM_LONG_SPR", "00011|long|OUTA"}},
        {{{"LAB", "main", 12}, {"ENT", "", 13}, {"ADD.I32", "", 14}, {"---", "", 15}, {"", "", 0}, {"EXT", "", 16}},
         {"00012   main", "00013|JUMP|ENT", "00014|JUMP|ADD_I32", "00016|JUMP|EXT"},
         {"00012   main", "00013|call|#ENT", "00014|call|#ADD_I32", "00016|call|#EXT"}},
        {{{"LAB", "x", 17}, {"LONG", "5", 18}, {"CHAR", "'A'", 19}, {"SKIP", "LONG[5]", 20}, {"END", "", 21}},
         {"00017   x", "00018|LONG|5", "00019|CHAR|'A'", "00020|SKIP|LONG[5]", "00021|END|"},
         {"00017   x", "00018|LONG|5", "00019|CHAR|'A'", "00020|SKIP|LONG[5]", "00021|END|"}},
        {{{"SUB.S32", "", 22}},
         {"00022|JUMP|SUB_S32"},
         {"00022|call|#PopRhs", "00022|call|#PopLhs", "00022|sub|lhs,rhs", "00022|call|#PushLhs"}},
    };
    // Threaded and LMM modes must write identical code lines; the message names each row's first
    // expected line to show which row failed.
    for (const FormRow& row : rows) {
        EXPECT_EQ(CodeLines(folder, row.program, "As Threaded Code"), row.threaded) << row.threaded[0];
        EXPECT_EQ(CodeLines(folder, row.program, "As LMM Code"), row.threaded) << row.threaded[0];
        EXPECT_EQ(CodeLines(folder, row.program, "As PASM Code"), row.pasm) << row.pasm[0];
    }
}

// With NoPack set, PASM writes each arithmetic slot as five inline lines: read rhs at sp, step sp
// by 4, read lhs, apply the operation, and write lhs back at sp.
TEST(ThreadedAndPasmForms, InlineArithmeticUnderNoPack) {
    FakeShell fake;
    ScratchFolder folder;
    shell::Options.NoPack = true;
    EXPECT_EQ(CodeLines(folder, {{"ADD.S32", "", 3}, {"SUB.S32", "", 4}}, "As PASM Code"),
              (std::vector<std::string>{"00003|rdlong|rhs,sp", "00003|add|sp,#4", "00003|rdlong|lhs,sp",
                                        "00003|add|lhs,rhs", "00003|wrlong|lhs,sp", "00004|rdlong|rhs,sp",
                                        "00004|add|sp,#4", "00004|rdlong|lhs,sp", "00004|sub|lhs,rhs",
                                        "00004|wrlong|lhs,sp"}));
}

// Each mode gives its own STYLE word and log line, while the title, FLAGS, SIZED, LOOPS and ERROR
// lines are written as in the bytecode header; "p.c" saves as "p.thr".
TEST(ThreadedAndPasmForms, WholeFileAndLogLine) {
    FakeShell fake;
    ScratchFolder folder;
    struct Row {
        std::string mode, style, log;
    };
    for (const Row& row : std::vector<Row>{{"As Threaded Code", "THREADED", "   Saving threaded code as p.thr"},
                                           {"As LMM Code", "LMM", "   Saving LMM code as p.thr"},
                                           {"As PASM Code", "PASM", "   Saving PASM code as p.thr"}}) {
        store_fixture::FillStore({{"NUM.S32", "#5", 1}, {"END", "", 2}});
        SetLoopCount(2);
        shell::Command.OptionsText = "/PASM";
        shell::CreateTextOutput(shell::Console.LogFile, "test.log");
        BytecodeSave("p.c", ".thr", row.mode, "Title");
        shell::CloseTextOutput(shell::Console.LogFile);
        EXPECT_EQ(folder.Read("test.log"), Crlf(row.log + "\n"));
        // Only the push differs between the threaded forms and PASM; END is written without the
        // padding to eight characters it gets in the bytecode form.
        const std::string push = row.style == "PASM" ? "call    #NUM_LONG\n00001           long    5\n"
                                                     : "JUMP    NUM_XXXX\n00001           WITH    5\n";
        EXPECT_EQ(folder.Read("p.thr"), Crlf("\n; Title\n\nFLAGS           /PASM\nSTYLE           " + row.style +
                                             "\nSIZED           2\nLOOPS           2\nERROR           0\n\n"
                                             "00001           " + push + "00002           END\n\n"));
    }
}
