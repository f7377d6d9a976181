/*
 * Tests the kernel-line checker through CheckKernelLine, comparing the console text, the trace
 * file, the Spin file and the shell's error count after each line. Most cases start a fresh
 * expansion from the ExpansionTest fixture and set the checker's last global label and the mistake
 * marker flag first, so that only the finding under test shows. Tests that leave MarkerWritten
 * false expect the run's first finding to add a marker line to the Spin file and a hint to the
 * console. The checker's label state is shared across lines and survives closing and reopening the
 * output files, and one test relies on that.
 */
#include <gtest/gtest.h>

#include "generator/checker.h"
#include "generator/spin_output.h"
#include "shell/shell.h"
#include "tests/generator/expansion_fixture.h"
#include "tests/support/test_support.h"

using namespace generator;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// The Spin file and the trace file of one expansion, opened in a scratch folder.
class CheckerTest : public ExpansionTest {};

// A kernel mistake as the console shows it: the message, then the line indented by 17.
std::string Mistake(const std::string& message, const std::string& line) {
    // "Kernel Mistake : " is 17 characters long, so the 17 spaces put the echoed source line
    // directly under the start of the message.
    return "Kernel Mistake : " + message + "\r\n" + std::string(17, ' ') + line + "\r\n";
}

// One case of the rule table. The Spin file is always expected to hold the line itself plus CRLF,
// so only the console and trace bytes vary per row.
struct CheckRow {
    std::string line;
    // Empty when the line must pass; otherwise one Mistake() per finding, in the order the checker
    // reports them.
    std::string errors;  // console bytes
    std::string trace;   // trace file bytes
};

}  // namespace

// Each line checked on its own after the global label Loop, with the run's error marker
// already written, so that only the finding itself shows.
TEST_F(CheckerTest, ChecksEachRuleInItsOrder) {
    // Shared prefixes of traced instruction lines: the address field, then blanks up to the opcode
    // column, then the opcode padded to the operand column.
    const std::string jmpNext = "00000                   jmp     ";
    const std::string mov = "00000                   mov     ";
    const std::vector<CheckRow> rows = {
        // Jumps.
        {"        jmp     #Next", "", jmpNext + "#Next<<<<<<<<<<\r\n"},
        {"        jmp     Next", Mistake("JMP via register without # after Loop", "        jmp     Next"),
         jmpNext + "Next<<<<<<<<<<\r\n"},
        {"        jmp     *Next", "", jmpNext + "Next<<<<<<<<<<\r\n"},
        {"        call    @Routine", Mistake("CALL with @ after Loop", "        call    @Routine"),
         "00000                   call    @Routine<<<<<<<<<<\r\n"},
        {"        call    #LMM_x", Mistake("JMP required not CALL after Loop", "        call    #LMM_x"),
         "00000                   call    #LMM_x<<<<<<<<<<\r\n"},
        {"        CALL    #lmm_x", Mistake("JMP required not CALL after Loop", "        CALL    #lmm_x"),
         "00000                   CALL    #lmm_x<<<<<<<<<<\r\n"},
        {"        jmp     #LMM_x", "", jmpNext + "#LMM_x<<<<<<<<<<\r\n"},
        {"        call    #Sub", "", "00000                   call    #Sub<<<<<<<<<<\r\n"},
        // Jumps with a register operand.
        {"        djnz    count,Loop", Mistake("DJNZ with register without # after Loop", "        djnz    count,Loop"),
         "00000                   djnz    count,Loop<<<<<<<<<<\r\n"},
        {"        djnz    count,#Loop", "", "00000                   djnz    count,#Loop<<<<<<<<<<\r\n"},
        {"        djnz    count,@Loop", Mistake("DJNZ with @ after Loop", "        djnz    count,@Loop"),
         "00000                   djnz    count,@Loop<<<<<<<<<<\r\n"},
        {"        jmpret  ret,*vector", "", "00000                   jmpret  ret,vector<<<<<<<<<<\r\n"},
        {"        tjz     x,y", Mistake("TJZ with register without # after Loop", "        tjz     x,y"),
         "00000                   tjz     x,y<<<<<<<<<<\r\n"},
        {"        tjnz    x,#y", "", "00000                   tjnz    x,#y<<<<<<<<<<\r\n"},
        // Constants.
        {"        mov     K_10,x", Mistake("Modifying constant after Loop", "        mov     K_10,x"),
         mov + "K_10,x<<<<<<<<<<\r\n"},
        {"        mov     x,#k_10", Mistake("Use of constant using #k_ after Loop", "        mov     x,#k_10"),
         mov + "x,#k_10<<<<<<<<<<\r\n"},
        {"        mov     x,K_10", "", mov + "x,K_10<<<<<<<<<<\r\n"},
        // Data and layout directives.
        {"        long", Mistake("LONG without operand after Loop", "        long"),
         "00000                   long<<<<<<<<<<\r\n"},
        {"        long    ' Align to a long", "",
         "00000                   long                            ' Align to a long<<<<<<<<<<\r\n"},
        {"        res     5", "", "00000                   res     5<<<<<<<<<<\r\n"},
        {"K_FF    long    $FF", "", "00000   K_FF\r\n00000                   long    $FF<<<<<<<<<<\r\n"},
        {"K_FF    long    $FE", Mistake("Mismatch in constant at K_FF", "K_FF    long    $FE"),
         "00000   K_FF\r\n00000                   long    $FE<<<<<<<<<<\r\n"},
        // Literals.
        {"        mov     x,5", Mistake("Suspicious mov x,5 after Loop", "        mov     x,5"),
         mov + "x,5<<<<<<<<<<\r\n"},
        {"        mov     x,#5", "", mov + "x,#5<<<<<<<<<<\r\n"},
        {"        mov     0-0,x", "", mov + "0-0,x<<<<<<<<<<\r\n"},
        {"        mov     x,$1F7", "", mov + "x,$1F7<<<<<<<<<<\r\n"},
        {"        MOV     5,6", Mistake("Suspicious MOV 5,6 after Loop", "        MOV     5,6"),
         "00000                   MOV     5,6<<<<<<<<<<\r\n"},
        {"        mov     0-0,%101", Mistake("Suspicious mov 0-0,%101 after Loop", "        mov     0-0,%101"),
         mov + "0-0,%101<<<<<<<<<<\r\n"},
        {"        cmp     x,\"A\"", Mistake("Suspicious cmp x,\"A\" after Loop", "        cmp     x,\"A\""),
         "00000                   cmp     x,\"A\"<<<<<<<<<<\r\n"},
        // A literal that is also a constant register's destination draws both findings.
        {"        mov     K_1,5",
         Mistake("Modifying constant after Loop", "        mov     K_1,5") +
             Mistake("Suspicious mov K_1,5 after Loop", "        mov     K_1,5"),
         mov + "K_1,5<<<<<<<<<<\r\n"},
        // IF_ALWAYS lines are not checked and lose their condition in the trace.
        {"        IF_ALWAYS mov x,5", "", mov + "x,5<<<<<<<<<<\r\n"},
        {"        if_always jmp Next", "", jmpNext + "Next<<<<<<<<<<\r\n"},
        // Every field in its column.
        {"        if_c    add     x,#1    wz  ' step", "",
         "00000   IF_C            add     x,#1            wz      ' step<<<<<<<<<<\r\n"},
        // Effects are not the checker's business: both spellings pass and are traced as
        // written (the assembler wants them separated by commas).
        {"        cmp     vm_x,vm_y wc, wz", "", "00000                   cmp     vm_x,vm_y       wc, wz<<<<<<<<<<\r\n"},
        {"        cmps    vm_x,vm_y wc wz", "", "00000                   cmps    vm_x,vm_y       wc wz<<<<<<<<<<\r\n"},
        {"Done", "", "00000   Done\r\n00000<<<<<<<<<<\r\n"},
        {"        nop", "", "00000                   nop<<<<<<<<<<\r\n"},
    };
    // Each row runs on a fresh expansion so that files and error count start empty. Setting the
    // label and marker flag after StartExpansion makes every finding name Loop and keeps marker
    // lines out of the Spin file.
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.line);
        StartExpansion();
        Checker.LastGlobalLabel = "Loop";
        Mistakes.MarkerWritten = true;
        CheckKernelLine(row.line);
        EXPECT_EQ(fake.console, row.errors);
        EXPECT_EQ(TraceText(), row.trace);
        EXPECT_EQ(SpinText(), row.line + "\r\n");
        // The expected error count comes from the expected console text, one error per "Kernel
        // Mistake" in it. The mov K_1,5 row therefore expects 2 and every passing row expects 0.
        int32_t findings = 0;
        for (size_t at = row.errors.find("Kernel Mistake"); at != std::string::npos;
             at = row.errors.find("Kernel Mistake", at + 1))
            ++findings;
        EXPECT_EQ(shell::Status.ErrorCount, findings);
    }
}

// Findings accumulate in the shell's status. jmp Next adds 1, mov K_1,5 adds 2 (constant modified
// and suspicious literal) and a clean mov x,#5 adds none, giving 1, 3, 3.
TEST_F(CheckerTest, EachFindingCountsOneError) {
    Mistakes.MarkerWritten = true;
    CheckKernelLine("        jmp     Next");
    EXPECT_EQ(shell::Status.ErrorCount, 1);
    CheckKernelLine("        mov     K_1,5");
    EXPECT_EQ(shell::Status.ErrorCount, 3);
    CheckKernelLine("        mov     x,#5");
    EXPECT_EQ(shell::Status.ErrorCount, 3);
}

// A global label updates LastGlobalLabel and the local :loop does not, so the first finding still
// names Loop and the second, after the bare "Other" line, names Other. In the trace a label takes
// a line of its own, and a label-only line leaves an empty instruction line "00000<<<<<<<<<<".
TEST_F(CheckerTest, LabelsNameLaterFindings) {
    Mistakes.MarkerWritten = true;
    CheckKernelLine("Loop    mov     x,#1");
    CheckKernelLine(":loop   add     x,#1");  // a local label leaves Loop in place
    CheckKernelLine("        jmp     Next");
    CheckKernelLine("Other");
    CheckKernelLine("        jmp     Next");
    EXPECT_EQ(fake.console, Mistake("JMP via register without # after Loop", "        jmp     Next") +
                                Mistake("JMP via register without # after Other", "        jmp     Next"));
    EXPECT_EQ(Checker.LastGlobalLabel, "Other");
    EXPECT_EQ(TraceText(), Crlf("00000   Loop\n"
                                "00000                   mov     x,#1<<<<<<<<<<\n"
                                "00000   :loop\n"
                                "00000                   add     x,#1<<<<<<<<<<\n"
                                "00000                   jmp     Next<<<<<<<<<<\n"
                                "00000   Other\n"
                                "00000<<<<<<<<<<\n"
                                "00000                   jmp     Next<<<<<<<<<<\n"));
}

// The label outlives the expansion: a later input file's first finding still names it.
TEST_F(CheckerTest, LastGlobalLabelCarriesOverIntoTheNextExpansion) {
    Mistakes.MarkerWritten = true;
    CheckKernelLine("Entry   mov     x,#1");
    // New output files are opened straight into SpinOutput without StartExpansion, so only the
    // checker's own state links the two halves.
    CloseFiles();
    ASSERT_TRUE(shell::CreateTextOutput(SpinOutput.SpinFile, "next.Spin"));
    ASSERT_TRUE(shell::CreateTextOutput(SpinOutput.TraceFile, "next.$pi"));
    CheckKernelLine("        mov     x,5");
    EXPECT_EQ(fake.console, Mistake("Suspicious mov x,5 after Entry", "        mov     x,5"));
}

// The run's first kernel mistake is marked in the Spin file right after the offending line.
TEST_F(CheckerTest, FirstFindingOfTheRunIsMarkedAfterTheLine) {
    // MarkerWritten is left false here. The first finding gets "***** ERROR : ..." in the Spin
    // file right after its line, plus the console hint. The later finding goes to the console
    // only, yet both count as errors.
    Checker.LastGlobalLabel = "Loop";
    CheckKernelLine("        mov     x,#1");
    CheckKernelLine("        jmp     Next");
    CheckKernelLine("        mov     x,5");
    EXPECT_EQ(fake.console, Mistake("JMP via register without # after Loop", "        jmp     Next") +
                                "                 Check generated demo.Spin file for error marker\r\n" +
                                Mistake("Suspicious mov x,5 after Loop", "        mov     x,5"));
    EXPECT_EQ(shell::Status.ErrorCount, 2);
    EXPECT_EQ(SpinText(), Crlf("        mov     x,#1\n"
                               "        jmp     Next\n"
                               "***** ERROR : JMP via register without # after Loop\n"
                               "        mov     x,5\n"));
}

// A near miss of IF_ALWAYS is echoed to the console on a line of its own, at once, without
// releasing the blank lines that console output is holding back.
TEST_F(CheckerTest, NearMissOfIfAlwaysIsEchoedToTheConsole) {
    // One blank line is held back before the call and is still held after it: the echo, which is
    // the trace line prefixed by "////", does not flush it. The near miss counts no error, and its
    // condition is traced in upper case in the condition column.
    shell::Console.PendingBlankLines = 1;
    CheckKernelLine("        IF_ALWAYZ mov x,#5");
    EXPECT_EQ(fake.console, "////00000   IF_ALWAYZ       mov     x,#5<<<<<<<<<<\r\n");
    EXPECT_EQ(shell::Console.PendingBlankLines, 1);
    EXPECT_EQ(shell::Status.ErrorCount, 0);
    EXPECT_EQ(TraceText(), "00000   IF_ALWAYZ       mov     x,#5<<<<<<<<<<\r\n");
}

TEST_F(CheckerTest, WritingTheLineEndsABlankRun) {
    // Writing the line through the checker must clear a blank-line request left pending on
    // SpinOutput.
    SpinOutput.BlankPending = true;
    CheckKernelLine("        nop");
    EXPECT_FALSE(SpinOutput.BlankPending);
}

// Lines that the template or a damaged insert can hand over must not upset the split.
TEST_F(CheckerTest, OddLinesAreSplitSafely) {
    // These lines need only pass without failing; the console is not compared. The expected trace
    // shows how the split assigns fields: a word at column 1 is a label ("IF_C", "K_"), an
    // indented "IF_C" is a condition with no instruction, and a lone comment goes to the comment
    // column.
    Mistakes.MarkerWritten = true;
    for (const std::string& line : {std::string("' only a comment"), std::string("IF_C"), std::string("        IF_C"),
                                    std::string("        mov"), std::string("        mov     x,"),
                                    std::string("K_"), std::string("K_      long    $")}) {
        SCOPED_TRACE(line);
        CheckKernelLine(line);
    }
    EXPECT_EQ(TraceText(), Crlf("00000                                                   ' only a comment<<<<<<<<<<\n"
                                "00000   IF_C\n"
                                "00000<<<<<<<<<<\n"
                                "00000   IF_C<<<<<<<<<<\n"
                                "00000                   mov<<<<<<<<<<\n"
                                "00000                   mov     x,<<<<<<<<<<\n"
                                "00000   K_\n"
                                "00000<<<<<<<<<<\n"
                                "00000   K_\n"
                                "00000                   long    $<<<<<<<<<<\n"));
}
