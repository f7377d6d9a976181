// The pass loop, compaction between passes and the renumbering of local labels.
#include <gtest/gtest.h>

#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"
#include "tests/optimiser/machinery_fixture.h"
#include "tests/support/test_support.h"

using bytecode::Bytecode;
using bytecode::Slot;
using machinery_testing::LogHarness;
using machinery_testing::ProgramText;
using machinery_testing::PutProgramText;
using optimiser::Optimiser;
using testing_support::Crlf;

namespace {

using Texts = std::vector<std::string>;

// The program as "opcode|prefix|operand" texts, from texts as PutProgramText reads them.
Texts Expected(const Texts& texts) {
    // Splits each text at its first space: the part before is the opcode, and
    // bytecode::SplitOperand divides the rest into prefix and operand. So "NUM.P32 #MEM+x" becomes
    // "NUM.P32|#MEM+|x" and "LAB @1" becomes "LAB||@1", the form ProgramText returns.
    Texts expected;
    for (const std::string& text : texts) {
        std::string prefix, operand;
        size_t space = text.find(' ');
        // Without a space, substr(0, npos) keeps the whole text as the opcode and both other
        // fields stay empty, so "RET.I32" becomes "RET.I32||".
        if (space != std::string::npos) bytecode::SplitOperand(text.substr(space + 1), prefix, operand);
        expected.push_back(text.substr(0, space) + "|" + prefix + "|" + operand);
    }
    return expected;
}

// Counts the lines of the log that equal the text.
int CountLines(const std::string& log, const std::string& line) {
    // A match counts only if CRLF follows it and it starts at offset 0 or right after a newline. A
    // line that merely ends with the text, or carries more after it, is not counted, and the
    // search resumes one character past each hit.
    int count = 0;
    for (size_t at = log.find(line + "\r\n"); at != std::string::npos; at = log.find(line + "\r\n", at + 1))
        if (at == 0 || log[at - 1] == '\n') ++count;
    return count;
}

// ---------------------------------------------------------------------------------
// The dispatch table.

TEST(DispatchTable, EveryRowIsSelectedByItsMnemonicAndTheDataRowByEveryDataItem) {
    // The row reached by "LONG" is taken as the data row. Every mnemonic in DataItemTable must
    // reach that same row and be reported as a data item, and every other row must be reached by
    // its own opcodeStart. The data row is skipped in the second loop because it was already
    // checked through the data items.
    const optimiser::DispatchRow* dataRow = optimiser::SelectedOptimisations("LONG");
    ASSERT_NE(dataRow, nullptr);
    EXPECT_EQ(dataRow->steps[0], optimiser::RemoveDeadCodeAfterVariable);
    for (int n = 0; n < bytecode::DataItemCount; ++n) {
        const std::string item = bytecode::DataItemTable[n].opcode;
        EXPECT_EQ(optimiser::SelectedOptimisations(item), dataRow) << item;
        EXPECT_TRUE(optimiser::HasDataItemMnemonic(item)) << item;
    }
    for (int n = 0; n < optimiser::DispatchRowCount; ++n) {
        const optimiser::DispatchRow& row = optimiser::DispatchTable[n];
        if (&row == dataRow) continue;
        EXPECT_EQ(optimiser::SelectedOptimisations(row.opcodeStart), &row) << row.opcodeStart;
    }
}

TEST(DispatchTable, TheFirstThreeCharactersSelect) {
    struct Case {
        std::string opcode;
        optimiser::Optimisation firstStep;  // nullptr: no row
    };
    // Each case pairs an opcode with the first step of the row it should select.
    // HasDataItemMnemonic is expected to be true exactly where that step is
    // RemoveDeadCodeAfterVariable, so "BYTX" and "SKIP" count as data items. "LA", "SK", the empty
    // text and lower-case "abs" select nothing.
    const std::vector<Case> cases = {
        {"JPI.I32", optimiser::RemoveJumpToNext},
        {"LABEL", optimiser::RemoveUnusedLabels},
        {"BYTX", optimiser::RemoveDeadCodeAfterVariable},
        {"SKIP", optimiser::RemoveDeadCodeAfterVariable},
        {"LIB", optimiser::RemoveDeadCodeAfterLib},
        {"ADD.I32", nullptr},
        {"LA", nullptr},
        {"SK", nullptr},
        {"", nullptr},
        {"abs", nullptr},
    };
    for (const Case& row : cases) {
        const optimiser::DispatchRow* selected = optimiser::SelectedOptimisations(row.opcode);
        EXPECT_EQ(selected ? selected->steps[0] : nullptr, row.firstStep) << row.opcode;
        EXPECT_EQ(optimiser::HasDataItemMnemonic(row.opcode), row.firstStep == optimiser::RemoveDeadCodeAfterVariable)
            << row.opcode;
    }
}

// ---------------------------------------------------------------------------------
// Compaction.

TEST(CompactBytecode, DeletedSlotsAtTheEndGoWithoutAnotherPass) {
    // Deleted slots that all lie after the last live one are dropped by lowering codeCount, from 4
    // to 2 here. Nothing moves, so pass.changed stays false.
    testing_support::FakeShell fake;
    PutProgramText({"LAB main", "RET.I32", "---", "---"});
    // Set by hand so the test can see CompactBytecode clear it.
    Optimiser.file.deletionsPending = true;
    optimiser::CompactBytecode();
    EXPECT_EQ(Bytecode.codeCount, 2);
    EXPECT_FALSE(Optimiser.pass.changed);
    EXPECT_FALSE(Optimiser.file.deletionsPending);
}

TEST(CompactBytecode, DeletedSlotsInsideCountAsAChangeAndTheRestKeepsItsOrder) {
    testing_support::FakeShell fake;
    PutProgramText({"LAB main", "---", "NUM.I32 #1", "---", "RET.I32", "---"});
    // Gives slot 5, the RET.I32, address 7, so the test can see that field travel with the slot to
    // its new place at slot 3.
    bytecode::SetSlotPlacement(5, 7, 0, 0);
    optimiser::CompactBytecode();
    EXPECT_EQ(ProgramText(), Expected({"LAB main", "NUM.I32 #1", "RET.I32"}));
    EXPECT_TRUE(Optimiser.pass.changed);
    EXPECT_EQ(Slot(2).line, 13);
    EXPECT_EQ(Slot(3).line, 15);
    EXPECT_EQ(Slot(3).address, 7);
    // Slots beyond the new end keep what they held.
    EXPECT_EQ(Slot(5).opcode, "RET.I32");
    // Slot 0 lies before the first slot and holds no opcode.
    EXPECT_EQ(Slot(0).opcode, "");
}

// After compaction the first data label, LAB x, sits at slot 4 and dataStart points at it. The
// label and first-reference lookups report the new slots 4 and 2, not the earlier 5 and 3.
TEST(CompactBytecode, FindsTheDataAreaAndFollowsInTheLookups) {
    testing_support::FakeShell fake;
    PutProgramText({"LAB main", "---", "NUM.P32 #MEM+x", "RET.I32", "LAB x", "LONG 0", "END"});
    optimiser::CompactBytecode();
    EXPECT_EQ(Bytecode.dataStart, 4);
    EXPECT_EQ(optimiser::LabelPosition("x"), 4);
    EXPECT_EQ(optimiser::FirstReference("x"), 2);
}

// When every slot is deleted the program empties to codeCount 0, and, as with trailing deletions,
// this is not counted as a change.
TEST(CompactBytecode, AProgramOfDeletedSlotsBecomesEmpty) {
    testing_support::FakeShell fake;
    PutProgramText({"---", "---"});
    optimiser::CompactBytecode();
    EXPECT_EQ(Bytecode.codeCount, 0);
    EXPECT_FALSE(Optimiser.pass.changed);
}

// ---------------------------------------------------------------------------------
// Renumbering.

TEST(RenumberLabels, LocalLabelsFollowTheOrderOfTheirLabelSlots) {
    // Local labels start with @. The first LAB slot of @3_17 (slot 6) comes before that of @9
    // (slot 8), so they become @1 and @2, and references in NUM.P32 #MEM+, NUM.I32 # and CHAR
    // operands follow. The second LAB @3_17 becomes @1 as well. @undefined, which has no LAB slot,
    // keeps its name, and the non-local buffer is untouched.
    testing_support::FakeShell fake;
    PutProgramText({"LAB main", "NUM.P32 #MEM+@9", "JPI", "NUM.P32 #MEM+@3_17", "JPF.I32", "LAB @3_17",
                    "NUM.I32 #@3_17", "LAB @9", "LAB @3_17", "NUM.P32 #MEM+@undefined", "LAB buffer",
                    "NUM.P32 #MEM+buffer", "CHAR @9", "END"});
    optimiser::RenumberLabels();
    EXPECT_EQ(ProgramText(),
              Expected({"LAB main", "NUM.P32 #MEM+@2", "JPI", "NUM.P32 #MEM+@1", "JPF.I32", "LAB @1", "NUM.I32 #@1",
                        "LAB @2", "LAB @1", "NUM.P32 #MEM+@undefined", "LAB buffer", "NUM.P32 #MEM+buffer",
                        "CHAR @2", "END"}));
    // With two LAB @1 slots, the lookup reports the later one, slot 9.
    EXPECT_EQ(optimiser::LabelPosition("@1"), 9);
    EXPECT_EQ(optimiser::FirstReference("@2"), 2);
    EXPECT_EQ(fake.console, "");
}

TEST(RenumberLabels, NewNamesNeverMeetOldNamesStillWaiting) {
    testing_support::FakeShell fake;
    // The label slots come in the order @2, @1, @10, so these become @1, @2 and @3, and @1 and @2
    // swap. Renaming one name at a time in place would merge the two; the expected text shows each
    // reference took the name its own label received.
    PutProgramText({"NUM.P32 #MEM+@1", "NUM.P32 #MEM+@2", "LAB @2", "LAB @1", "LAB @10"});
    optimiser::RenumberLabels();
    EXPECT_EQ(ProgramText(), Expected({"NUM.P32 #MEM+@2", "NUM.P32 #MEM+@1", "LAB @1", "LAB @2", "LAB @3"}));
}

TEST(RenumberLabels, LeadingSpacesGoOnlyWhenSomethingWasNumbered) {
    struct Case {
        Texts program;
        bool verbose;
        std::string console;
        std::string lastOperand;
    };
    const std::vector<Case> cases = {
        {{"LAB @4", "CHAR x"}, true, Crlf("   Re-Numbered Labels\n"), "x"},
        {{"LAB @4", "CHAR x"}, false, "", "x"},
        {{"LAB f", "CHAR x"}, true, "", "  x"},
    };
    for (const Case& row : cases) {
        testing_support::FakeShell fake;
        PutProgramText(row.program);
        // Slot 2's operand gets two leading spaces. When a local label was renumbered the spaces
        // are stripped whether or not Verbose is on, and only Verbose prints the console line.
        // With no local label (LAB f) neither happens.
        optimiser::SetField(2, bytecode::SlotField::Operand, "  x");
        shell::Options.Verbose = row.verbose;
        optimiser::RenumberLabels();
        EXPECT_EQ(fake.console, row.console);
        EXPECT_EQ(Slot(2).operand, row.lastOperand);
    }
}

// ---------------------------------------------------------------------------------
// The pass loop.

const Texts Untouchable = {"LAB main", "ENT", "NUM.I32 #5", "NEG.I32", "RET.I32", "END"};

TEST(OptimiseBytecode, AProgramNothingAppliesToTakesOnePass) {
    LogHarness harness;
    // Nothing applies, so one pass runs, nothing is saved and the program is unchanged. The log
    // holds only the initial and final listings, which are identical. They show each slot's line
    // number (11 to 16 for these six slots) and put a label's name in the label column without
    // LAB.
    PutProgramText(Untouchable);
    harness.OpenLog();
    optimiser::OptimiseBytecode();
    EXPECT_EQ(Bytecode.loopCount, 1);
    EXPECT_EQ(Bytecode.savedCount, 0);
    EXPECT_EQ(ProgramText(), Expected(Untouchable));
    const std::string listing =
        "*******************************************************************************\n"
        "* 00011         main                                                          *\n"
        "* 00012                 ENT                                                   *\n"
        "* 00013                 NUM.I32 #5                                            *\n"
        "* 00014                 NEG.I32                                               *\n"
        "* 00015                 RET.I32                                               *\n"
        "* 00016                 END                                                   *\n"
        "*******************************************************************************\n"
        "\n";
    EXPECT_EQ(harness.LogText(), Crlf("\nInitial bytecode ...\n\n" + listing + "Final bytecode ...\n\n" + listing));
}

TEST(OptimiseBytecode, DeletionsOnlyAtTheEndAreCompactedWithoutAnotherPass) {
    LogHarness harness;
    // The NUM.I32 after RET.I32 is dead and is the last slot, so removing it leaves a deletion
    // only at the end. One slot is saved, the loop count is 2, and the log records Before
    // compacting once but never After compacting.
    PutProgramText({"LAB main", "ENT", "RET.I32", "NUM.I32 #1"});
    harness.OpenLog();
    shell::Options.Verbose = true;
    optimiser::OptimiseBytecode();
    EXPECT_EQ(Bytecode.loopCount, 2);
    EXPECT_EQ(Bytecode.savedCount, 1);
    EXPECT_EQ(ProgramText(), Expected({"LAB main", "ENT", "RET.I32"}));
    // With Verbose on, the console names the removal and the compaction, each on a line indented
    // by three spaces.
    EXPECT_EQ(harness.fake.console, Crlf("   Removed Dead Code After Return\n   Compacted Code\n"));
    std::string log = harness.LogText();
    EXPECT_EQ(CountLines(log, "Before compacting ..."), 1);
    EXPECT_EQ(CountLines(log, "After compacting ..."), 0);
}

TEST(OptimiseBytecode, DeletionsInsideEarnAnotherPassAndTheLogTellsEveryStep) {
    LogHarness harness;
    // Here the dead NUM.I32 #1 sits between RET.I32 and LAB f. Compaction must move later slots,
    // which counts as a change and earns a further pass, for three in all.
    PutProgramText({"LAB main", "ENT", "NUM.P32 #MEM+f", "JSI", "RET.I32", "NUM.I32 #1", "LAB f", "NUM.I32 #4",
                    "ENT", "RET.I32", "END"});
    harness.OpenLog();
    optimiser::OptimiseBytecode();
    EXPECT_EQ(Bytecode.loopCount, 3);
    EXPECT_EQ(ProgramText(), Expected({"LAB main", "ENT", "NUM.P32 #MEM+f", "JSI", "RET.I32", "LAB f", "NUM.I32 #4",
                                       "ENT", "RET.I32", "END"}));
    std::string log = harness.LogText();
    // Each heading is searched together with its surrounding CRLFs, and the positions must rise
    // from initial listing, through change box, before compacting and after compacting, to the
    // final listing. The log begins with the CRLF before Initial bytecode, hence offset 0.
    size_t initial = log.find("\r\nInitial bytecode ...\r\n");
    size_t change = log.find("\r\nRemoved Dead Code After Return\r\n.---");
    size_t before = log.find("\r\n\r\nBefore compacting ...\r\n\r\n****");
    size_t after = log.find("\r\nAfter compacting ...\r\n\r\n****");
    size_t final = log.find("\r\nFinal bytecode ...\r\n\r\n****");
    EXPECT_EQ(initial, 0u);
    EXPECT_LT(initial, change);
    EXPECT_LT(change, before);
    EXPECT_LT(before, after);
    EXPECT_LT(after, final);
    EXPECT_NE(final, std::string::npos);
    EXPECT_EQ(CountLines(log, "Before compacting ..."), 1);
}

TEST(OptimiseBytecode, LocalLabelsAreRenumberedAtTheEnd) {
    testing_support::FakeShell fake;
    // The string label @3_17 is the only local label, so it becomes @1 both at its reference
    // (index 2, slot 3) and at its LAB slot (index 7). This happens even though only one pass ran.
    PutProgramText({"LAB main", "ENT", "NUM.P32 #MEM+@3_17", "ARG.P32", "NUM.P32 #MEM+puts", "JSI", "RET.I32",
                    "LAB @3_17", "CHAR 'h'", "CHAR 0", "END"});
    optimiser::OptimiseBytecode();
    EXPECT_EQ(Bytecode.loopCount, 1);
    EXPECT_EQ(ProgramText()[2], "NUM.P32|#MEM+|@1");
    EXPECT_EQ(ProgramText()[7], "LAB||@1");
}

// A chain of routines, each called only by the one after it, none by main: each pass can
// remove only the last routine that nothing calls, so the chain takes a pass per routine.
Texts ChainOfRoutines(int count) {
    // main pushes the address of the string @5 but calls no routine, and r1 is a bare procedure;
    // each later routine is added by the loop below.
    Texts program = {"LAB main", "NUM.I32 #4", "ENT", "NUM.P32 #MEM+@5", "RET.I32", "LAB r1", "NUM.I32 #4", "ENT",
                     "RET.I32"};
    for (int n = 2; n <= count; ++n) {
        for (const std::string& text : Texts{"LAB r", "NUM.I32 #4", "ENT", "NUM.P32 #MEM+r", "JSI", "RET.I32"})
            program.push_back(text);
        // Suffixes the block just appended: size-6 is its LAB r and size-3 its NUM.P32 #MEM+r, so
        // for n = 2 the block reads LAB r2 and calls r1.
        program[program.size() - 6] += std::to_string(n);
        program[program.size() - 3] += std::to_string(n - 1);
    }
    // The string keeps main's reference; being the only local label, it becomes @1 after
    // renumbering.
    for (const std::string& text : Texts{"LAB @5", "CHAR 0", "END"}) program.push_back(text);
    return program;
}

TEST(OptimiseBytecode, StopsWhenTheLastAllowedPassStillChangedSomething) {
    // Calibrate: a short chain shows how many passes a chain of n routines takes.
    testing_support::FakeShell fake;
    PutProgramText(ChainOfRoutines(10));
    optimiser::OptimiseBytecode();
    // A chain of 10 routines takes 10 passes plus some extra ones, measured here as extra. The
    // longest chain that still ends within the limit is therefore PassLimit - extra: if extra were
    // 2, a chain of PassLimit - 2 routines.
    int32_t extra = Bytecode.loopCount - 10;
    ASSERT_GT(extra, 0);
    int chainAtLimit = optimiser::PassLimit - extra;

    struct Case {
        int chain;
        int32_t passes;
        int32_t errors;
        std::string console;
    };
    const std::vector<Case> cases = {
        {chainAtLimit, optimiser::PassLimit, 0, ""},
        {chainAtLimit + 1, optimiser::PassLimit, 1, Crlf("Optimisation stopped after 1000 passes\n")},
    };
    for (const Case& row : cases) {
        // Each case opens its own FakeShell and compares run.console, not the calibration run's
        // console.
        testing_support::FakeShell run;
        PutProgramText(ChainOfRoutines(row.chain));
        optimiser::OptimiseBytecode();
        EXPECT_EQ(Bytecode.loopCount, row.passes) << row.chain;
        EXPECT_EQ(shell::Status.ErrorCount, row.errors) << row.chain;
        EXPECT_EQ(run.console, row.console) << row.chain;
        // Renumbered all the same.
        EXPECT_EQ(ProgramText()[3], "NUM.P32|#MEM+|@1") << row.chain;
    }
}

}  // namespace
