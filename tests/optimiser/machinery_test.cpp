// The pass machinery: pattern and rewrite forms, edits, the trace box and listings, and
// the lookups by name against the plain walks they replace.
#include "optimiser/machinery.h"

#include <gtest/gtest.h>

#include <random>

#include "bytecode/store.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"
#include "tests/optimiser/machinery_fixture.h"
#include "tests/support/test_support.h"

using bytecode::Bytecode;
using bytecode::SlotField;
using bytecode::Slot;
using machinery_testing::LogHarness;
using machinery_testing::ProgramText;
using machinery_testing::PutProgram;
using machinery_testing::SlotText;
using optimiser::Optimiser;
using testing_support::Crlf;

namespace {

// Rebuilds the capture registers so each check starts from registers that earlier matches have not
// touched. The expectations of "" for registers 4 and 5 below rely on this.
void ClearCaptures() { optimiser::CreateCaptureRegisters(); }

// ---------------------------------------------------------------------------------
// Patterns.

struct PatternCase {
    // The text put into whichever field the loop is testing. The other fields stay "", and their
    // patterns are "", which match anything.
    std::string field;    // the slot's operand (opcode and prefix are tested the same way)
    std::string pattern;
    bool matches;
    std::string register1;  // capture register 1 afterwards (it holds "old" before)
};

TEST(MatchInstruction, PatternFormsOnEveryField) {
    // Worked readings of the table: "NUM" matches any field that starts with it, so it matches
    // both "NUM.I32" and "NUM.P32" but not "NU". "<0>" demands the whole field, so "00" fails
    // while plain "0" matches it as a leading text. "<" and "<>" match the empty field.
    const std::vector<PatternCase> cases = {
        // field     pattern  matches register 1
        {"NUM.I32", "", true, "old"},
        {"", "", true, "old"},
        {"NUM.I32", "NUM", true, "old"},
        {"NUM.P32", "NUM", true, "old"},
        {"ADD.I32", "NUM", false, "old"},
        {"NU", "NUM", false, "old"},
        {"0", "<0>", true, "old"},
        {"00", "<0>", false, "old"},
        {"0", "0", true, "old"},
        {"00", "0", true, "old"},
        {"012", "0", true, "old"},
        {"#", "<#>", true, "old"},
        {"#MEM+", "<#>", false, "old"},
        {"", "<>", true, "old"},
        {"", "<", true, "old"},
        {"DIV.S08", "DIV.S", true, "old"},
        {"DIV.I32", "DIV.S", false, "old"},
        {"old", "*=1", true, "old"},
        {"olden", "*=1", false, "old"},
        {"@17", "1=*", true, "@17"},
        {"", "1=*", true, ""},
        {"x", "<1=*", true, "x"},  // the capture form is recognised before "<"
    };
    testing_support::FakeShell fake;
    for (const PatternCase& row : cases) {
        // Each case runs three times: with the text and pattern in the opcode, then the prefix,
        // then the operand. This shows every pattern form works the same on each field.
        for (int field = 0; field < 3; ++field) {
            std::string fields[3] = {"", "", ""};
            fields[field] = row.field;
            if (field != 0) fields[0] = "ANY";  // "" would be fine too; "---" would not
            PutProgram({{fields[0], fields[1], fields[2]}});
            ClearCaptures();
            // Set after ClearCaptures so the captures cleared for this case do not wipe it.
            Optimiser.run.captures[1] = "old";
            std::string patterns[3] = {"", "", ""};
            patterns[field] = row.pattern;
            // The three pattern arguments go in the same order as the Row fields: opcode, prefix,
            // operand.
            bool matched = optimiser::MatchInstruction(1, patterns[0], patterns[1], patterns[2]);
            EXPECT_EQ(matched, row.matches) << row.field << " / " << row.pattern << " field " << field;
            EXPECT_EQ(Optimiser.run.captures[1], row.register1) << row.field << " / " << row.pattern;
        }
    }
}

TEST(MatchInstruction, RegisterNumbersAndOtherRegistersUntouched) {
    testing_support::FakeShell fake;
    PutProgram({{"NUM.P32", "#MEM+", "loop"}});
    ClearCaptures();
    // "n=*" copies the field into register n. This works for any register number, 0 and 9
    // included.
    EXPECT_TRUE(optimiser::MatchInstruction(1, "7=*", "0=*", "9=*"));
    EXPECT_EQ(Optimiser.run.captures[7], "NUM.P32");
    EXPECT_EQ(Optimiser.run.captures[0], "#MEM+");
    EXPECT_EQ(Optimiser.run.captures[9], "loop");
    // "*=n" compares the field with register n. All three registers now hold exactly the fields
    // they were copied from, so the match succeeds.
    EXPECT_TRUE(optimiser::MatchInstruction(1, "*=7", "*=0", "*=9"));
    // "=*" alone and "*=" alone name register 0.
    EXPECT_TRUE(optimiser::MatchInstruction(1, "=*", "", ""));
    EXPECT_EQ(Optimiser.run.captures[0], "NUM.P32");
    EXPECT_TRUE(optimiser::MatchInstruction(1, "*=", "", ""));
}

// The tests run opcode, then operand, then prefix. A failed match does not undo captures made by
// the tests that ran before the one that failed.
TEST(MatchInstruction, TestsOpcodeThenOperandThenPrefixAndKeepsEarlierCaptures) {
    testing_support::FakeShell fake;
    PutProgram({{"NUM.P32", "#MEM+", "L5"}});
    ClearCaptures();
    // The operand is captured before the prefix test fails.
    EXPECT_FALSE(optimiser::MatchInstruction(1, "NUM", "<#>", "3=*"));
    EXPECT_EQ(Optimiser.run.captures[3], "L5");
    // The opcode fails first: nothing is captured.
    EXPECT_FALSE(optimiser::MatchInstruction(1, "ADD", "4=*", "5=*"));
    EXPECT_EQ(Optimiser.run.captures[4], "");
    EXPECT_EQ(Optimiser.run.captures[5], "");
    // The operand fails: the prefix capture is not taken.
    EXPECT_FALSE(optimiser::MatchInstruction(1, "6=*", "4=*", "L6"));
    // The opcode test came first and succeeded, so its capture stays even though the operand "L6"
    // does not match "L5".
    EXPECT_EQ(Optimiser.run.captures[6], "NUM.P32");
    EXPECT_EQ(Optimiser.run.captures[4], "");
    // Failed matches leave the window alone.
    EXPECT_EQ(Optimiser.window.start, 0);
}

TEST(MatchInstruction, SlotsOutsideTheProgramAndDeletedSlotsNeverMatch) {
    testing_support::FakeShell fake;
    // Slot 2 holds the deleted marker "---". AppendSlot then TruncateProgram puts codeCount back
    // to 3. Slot 4 therefore still exists in the store but lies past the program.
    PutProgram({{"ABS.I32", "", ""}, {"---", "", ""}, {"ABS.I32", "", ""}});
    bytecode::AppendSlot();  // room beyond the program holds an empty slot
    bytecode::TruncateProgram(Bytecode.codeCount - 1);
    // The numbers cover positions before the first slot, the deleted slot, a stored slot past the
    // end, and positions far beyond the store. None of them may match, even with all-empty
    // patterns.
    for (int32_t slot : {-1, 0, 2, 4, 5, 100000}) EXPECT_FALSE(optimiser::MatchInstruction(slot, "", "", "")) << slot;
    EXPECT_TRUE(optimiser::MatchInstruction(1, "", "", ""));
    EXPECT_TRUE(optimiser::MatchInstruction(3, "", "", ""));
}

TEST(MatchInstruction, WindowStartsAtFirstFullMatchAndSpansThePatternLength) {
    testing_support::FakeShell fake;
    PutProgram({{"NUM.I32", "#", "0"}, {"NUM.P32", "#MEM+", "L"}, {"JEQ.I32", "", ""}, {"ADD", "", ""},
                {"NOT", "", ""}, {"ABS", "", ""}});
    // With no match yet, start is 0 and end is the pattern length minus one: 3 gives 2.
    optimiser::BeginPattern(3);
    EXPECT_EQ(Optimiser.window.end, 2);
    EXPECT_FALSE(optimiser::MatchInstruction(1, "ADD", "", ""));
    // The failed match at slot 1 left the window alone. This first full match therefore fixes
    // start at 2, and end becomes 2 + 3 - 1 = 4.
    EXPECT_TRUE(optimiser::MatchInstruction(2, "NUM", "", ""));
    EXPECT_TRUE(optimiser::MatchInstruction(3, "JEQ", "", ""));
    EXPECT_EQ(Optimiser.window.start, 2);
    EXPECT_EQ(Optimiser.window.end, 4);
    // A new pattern resets the window, so the match at slot 6 opens a one-slot window 6..6.
    optimiser::BeginPattern(1);
    EXPECT_EQ(Optimiser.window.start, 0);
    EXPECT_EQ(Optimiser.window.end, 0);
    EXPECT_TRUE(optimiser::MatchInstruction(6, "ABS", "", ""));
    EXPECT_EQ(Optimiser.window.start, 6);
    EXPECT_EQ(Optimiser.window.end, 6);
}

// ---------------------------------------------------------------------------------
// Rewrites.

struct RewriteCase {
    std::string field;
    std::string pattern;
    std::string result;
};

TEST(SetField, RewriteFormsInTheirOrder) {
    // Registers: 1 "JEQ.I32", 2 "buffer", 3 "" ; slot 2's opcode is "DIV.S16".
    const std::vector<RewriteCase> cases = {
        // field      pattern    result
        {"NUM.I32", "", ""},
        {"NUM.I32", "*", "NUM.I32"},
        {"DIV.S32", "ASR*", "ASR.S32"},
        {"DIV", "ASR*", "ASR"},
        {"JEQ.I32", "JPT*", "JPT.I32"},
        {"AB", "ASR*", "ASR"},           // a field shorter than the text
        {"NUM.I32", "**", "*UM.I32"},    // ends in "*": a prefix replacement
        {"*5", "*", "*5"},
        {"x", "*2", "buffer"},
        {"x", "*1", "JEQ.I32"},
        {"x", "*3", ""},
        {"x", "*12", ""},                // no such register
        {"x", "*-1", ""},
        {"x", "*abc", "old0"},           // not a number: register 0
        {"x", "^2", "DIV.S16"},
        {"x", "^0", ""},
        {"x", "^99999", ""},             // beyond the store
        {"x", "JPF+*1", "JPF.I32"},
        {"x", "+*2", "buffer"},
        {"x", "ABCDEFGHIJ+*2", "ABCDEFGHIJ"},
        {"x", "ASR+^2", "ASR.S16"},
        {"x", "buffer", "buffer"},
        {"x", "NUM.I32", "NUM.I32"},
        {"x", "#MEM+", "#MEM+"},
        {"x", "5+3", "5+3"},
    };
    // The registers are set before each row, so every rewrite reads the same four values no matter
    // what earlier rows did.
    testing_support::FakeShell fake;
    for (const RewriteCase& row : cases) {
        PutProgram({{"ANY", "", row.field}, {"DIV.S16", "", ""}});
        Optimiser.run.captures[0] = "old0";
        Optimiser.run.captures[1] = "JEQ.I32";
        Optimiser.run.captures[2] = "buffer";
        Optimiser.run.captures[3] = "";
        optimiser::SetField(1, SlotField::Operand, row.pattern);
        EXPECT_EQ(Slot(1).operand, row.result) << row.field << " / " << row.pattern;
    }
}

TEST(SetField, OnASlotFieldKeepsTheLookupsInStep) {
    testing_support::FakeShell fake;
    PutProgram({{"LAB", "", "old"}, {"NUM.P32", "#MEM+", "old"}, {"JPI", "", ""}});
    // Renaming the label's operand moves LabelPosition from "old" to "new". Renaming slot 2's
    // operand does the same for FirstReference, which counts slots whose prefix is "#MEM+".
    optimiser::SetField(1, SlotField::Operand, "new");
    optimiser::SetField(2, SlotField::Operand, "new");
    EXPECT_EQ(optimiser::LabelPosition("old"), 0);
    EXPECT_EQ(optimiser::LabelPosition("new"), 1);
    EXPECT_EQ(optimiser::FirstReference("old"), 0);
    EXPECT_EQ(optimiser::FirstReference("new"), 2);
    // With the prefix changed to "#", slot 2 is no longer a reference.
    optimiser::SetField(2, SlotField::Prefix, "#");
    EXPECT_EQ(optimiser::FirstReference("new"), 0);
    // Turning the label slot into "---" removes it from the label lookup.
    optimiser::SetField(1, SlotField::Opcode, "---");
    EXPECT_EQ(optimiser::LabelPosition("new"), 0);
}

// ---------------------------------------------------------------------------------
// Edits.

TEST(Edits, DeleteRewriteMoveAndTheirCounts) {
    testing_support::FakeShell fake;
    PutProgram({{"LAB", "", "@3"}, {"NUM.I32", "#", "8"}, {"DIV.S32", "", ""}, {"LAB", "", "x"},
                {"LONG", "", "5"}, {"END", "", ""}});
    bytecode::SetSlotPlacement(5, 40, 4, 5);
    optimiser::DeleteInstruction(1, "");  // a label: not counted as saved
    optimiser::DeleteInstruction(2, "");
    // Only slot 2 is counted as saved; deleting the label in slot 1 is not.
    EXPECT_EQ(Bytecode.savedCount, 1);
    EXPECT_TRUE(Optimiser.file.deletionsPending);
    EXPECT_TRUE(Optimiser.pass.changed);
    EXPECT_EQ(SlotText(1), "---||");
    EXPECT_EQ(Slot(1).line, 11);  // a deleted slot keeps its line

    Optimiser.file.deletionsPending = false;
    // "ASR*" over "DIV.S32" gives "ASR.S32". The empty prefix and operand patterns write "" into
    // those fields.
    optimiser::RewriteInstruction(3, "ASR*", "", "", "");
    EXPECT_EQ(SlotText(3), "ASR.S32||");
    EXPECT_FALSE(Optimiser.file.deletionsPending);  // a rewrite deletes nothing

    optimiser::MoveInstruction(6, 5, "");
    const bytecode::Instruction& moved = Slot(6);
    EXPECT_EQ(SlotText(6), "LONG||5");
    EXPECT_EQ(moved.line, 15);
    EXPECT_EQ(moved.address, 40);
    EXPECT_EQ(moved.size, 4);
    EXPECT_EQ(moved.value, 5);
    EXPECT_EQ(SlotText(5), "---||");
    EXPECT_EQ(Bytecode.savedCount, 2);
}

TEST(Edits, RewriteAppliesOpcodePrefixOperandInThatOrder) {
    testing_support::FakeShell fake;
    PutProgram({{"DIV.S32", "#", "7"}});
    // "^1" reads slot 1's opcode after its opcode was rewritten.
    optimiser::RewriteInstruction(1, "ASR*", "^1", "+^1", "");
    EXPECT_EQ(SlotText(1), "ASR.S32|ASR.S32|ASR.S32");
}

TEST(Edits, VerboseMessagesGoToTheConsoleOnePerEditWithAMessage) {
    LogHarness harness;
    PutProgram({{"EXT", "", ""}, {"NUM.I32", "#", "1"}, {"ADD.I32", "", ""}, {"NUM.I32", "#", "2"},
                {"SUB.I32", "", ""}, {"RET.I32", "", ""}, {"LAB", "", "@4"}, {"END", "", ""}});
    harness.OpenLog();
    shell::Options.Verbose = true;
    optimiser::BeginPattern(1);
    // From the EXT in slot 1, slots 2–6 are deleted and the walk stops at the label in slot 7.
    // Five edits give five indented console lines.
    optimiser::DeleteDeadCode(1, "Removed Dead Code After Exit");
    optimiser::RewriteInstruction(8, "*", "*", "*", "");  // no message: no console line
    optimiser::FlushTrace();
    EXPECT_EQ(harness.fake.console, Crlf("   Removed Dead Code After Exit\n"
                                         "   Removed Dead Code After Exit\n"
                                         "   Removed Dead Code After Exit\n"
                                         "   Removed Dead Code After Exit\n"
                                         "   Removed Dead Code After Exit\n"));
    std::string log = harness.LogText();
    // The log holds the message once, as the heading of the trace box, while the console repeats
    // it per edit.
    EXPECT_EQ(log.find("Removed Dead Code After Exit"), log.rfind("Removed Dead Code After Exit"));
    EXPECT_EQ(ProgramText()[5], "---||");
    EXPECT_EQ(ProgramText()[6], "LAB||@4");
}

TEST(Edits, DeleteDeadCodeStopsAtLabelEndOrDeletedSlot) {
    struct Case {
        std::string stopper;
        int32_t deleted;
    };
    // From the RET in slot 1, slots 2 and 3 go. LAB, END or "---" in slot 4 stops the walk there,
    // while ADD lets it delete slots 4 and 5 as well.
    for (const Case& row : std::vector<Case>{{"LAB", 2}, {"END", 2}, {"---", 2}, {"ADD", 4}}) {
        testing_support::FakeShell fake;
        PutProgram({{"RET", "", ""}, {"NUM", "#", "1"}, {"NEG", "", ""}, {row.stopper, "", ""}, {"NOT", "", ""}});
        optimiser::DeleteDeadCode(1, "x");
        EXPECT_EQ(Bytecode.savedCount, row.deleted) << row.stopper;
        EXPECT_EQ(Slot(1).opcode, "RET");
    }
}

// ---------------------------------------------------------------------------------
// The trace box and the listing.

TEST(Trace, BoxShowsWindowThenOtherMarkedSlotsBeforeAndAfter) {
    LogHarness harness;
    PutProgram({{"LAB", "", "main"}, {"ABS.I32", "", ""}, {"ABS.I32", "", ""}, {"NUM.P32", "#MEM+", "@3"},
                {"LAB", "", "@3"}});
    harness.OpenLog();
    // The window spans slots 2 and 3. The box lists those rows first, then a separator, then the
    // other marked slots 4 and 5 in slot order.
    optimiser::BeginPattern(2);
    ASSERT_TRUE(optimiser::MatchInstruction(2, "ABS", "", ""));
    ASSERT_TRUE(optimiser::MatchInstruction(3, "ABS", "", ""));
    optimiser::DeleteInstruction(3, "Removed Consecutive Abs");
    optimiser::MarkInstruction(5);
    // Only the first message of a window heads the box; this one is never written.
    optimiser::RewriteInstruction(4, "*", "*", "main", "second message is not written");
    optimiser::FlushTrace();
    // No change, no box.
    optimiser::BeginPattern(1);
    optimiser::MarkInstruction(1);
    optimiser::FlushTrace();
    EXPECT_EQ(harness.LogText(),
              Crlf("Removed Consecutive Abs\n"
                   ".-----------------------------------------------------------------------------.\n"
                   "| 00012                 ABS.I32                         ABS.I32               |\n"
                   "| 00013                 ABS.I32                         ---                   |\n"
                   "|-----------------------------------------------------------------------------|\n"
                   "| 00014                 NUM.P32 #MEM+@3                 NUM.P32 #MEM+main     |\n"
                   "| 00015         @3                              @3                            |\n"
                   "`-----------------------------------------------------------------------------'\n"));
    // FlushTrace ends the window: nothing is left pending and start and end return to 0.
    EXPECT_FALSE(Optimiser.window.tracePending);
    EXPECT_EQ(Optimiser.window.start, 0);
    EXPECT_EQ(Optimiser.window.end, 0);
}

TEST(Trace, MarksBeforeTheFirstChangeOfAWindowAreForgotten) {
    LogHarness harness;
    PutProgram({{"NOT", "", ""}, {"NOT", "", ""}, {"ADD", "", ""}});
    harness.OpenLog();
    optimiser::BeginPattern(1);
    // This mark belongs to a window with no change. Its flush writes nothing, and slot 3 does not
    // appear in the later box.
    optimiser::MarkInstruction(3);  // a mark with no change in its window
    optimiser::FlushTrace();
    optimiser::BeginPattern(2);
    ASSERT_TRUE(optimiser::MatchInstruction(1, "NOT", "", ""));
    optimiser::DeleteInstruction(1, "Removed Consecutive Not");
    optimiser::DeleteInstruction(2, "");
    optimiser::FlushTrace();
    EXPECT_EQ(harness.LogText(),
              Crlf("Removed Consecutive Not\n"
                   ".-----------------------------------------------------------------------------.\n"
                   "| 00011                 NOT                             ---                   |\n"
                   "| 00012                 NOT                             ---                   |\n"
                   "`-----------------------------------------------------------------------------'\n"));
}

TEST(Trace, LineNumbersShowTheirLastFiveDigits) {
    LogHarness harness;
    PutProgram({{"LAB", "", "a"}, {"LAB", "", "b"}, {"LAB", "", "c"}});
    harness.OpenLog();
    // Each number is padded with four zeros and its last five characters are shown: 7 gives 00007,
    // 1234567 gives 34567, and -3 gives "0000-3", cut to 000-3.
    bytecode::SetSlotLine(1, 7);
    bytecode::SetSlotLine(2, 1234567);
    bytecode::SetSlotLine(3, -3);
    optimiser::ListBytecode();
    std::string log = harness.LogText();
    EXPECT_NE(log.find("* 00007         a "), std::string::npos);
    EXPECT_NE(log.find("* 34567         b "), std::string::npos);
    EXPECT_NE(log.find("* 000-3         c "), std::string::npos);
}

TEST(Trace, ListingOfTheWholeProgram) {
    LogHarness harness;
    PutProgram({{"LAB", "", "main"}, {"ABS.I32", "", ""}, {"---", "", ""}, {"NUM.P32", "#MEM+", "@3"}});
    harness.OpenLog();
    bytecode::SetSlotLine(3, 14);
    bytecode::SetSlotLine(4, 13);
    optimiser::ListBytecode();
    EXPECT_EQ(harness.LogText(),
              Crlf("*******************************************************************************\n"
                   "* 00011         main                                                          *\n"
                   "* 00012                 ABS.I32                                               *\n"
                   "* 00014                 ---                                                   *\n"
                   "* 00013                 NUM.P32 #MEM+@3                                       *\n"
                   "*******************************************************************************\n"
                   "\n"));
}

TEST(Trace, NothingIsWrittenWithoutTheLog) {
    LogHarness harness;
    PutProgram({{"NOT", "", ""}, {"NOT", "", ""}});
    optimiser::BeginPattern(2);
    ASSERT_TRUE(optimiser::MatchInstruction(1, "NOT", "", ""));
    optimiser::DeleteInstruction(1, "Removed Consecutive Not");
    optimiser::FlushTrace();
    // Without an open log, neither the box nor the listing is written, yet the deletion still
    // marks the pass as changed.
    optimiser::ListBytecode();
    EXPECT_FALSE(harness.folder.Exists("opt.log"));
    EXPECT_EQ(harness.fake.console, "");
    EXPECT_TRUE(Optimiser.pass.changed);
}

// ---------------------------------------------------------------------------------
// The lookups by name against the walks they replace.

int32_t WalkFindLabel(const std::string& name) { return bytecode::FindLabel(name); }

// Returns the first slot other than except whose opcode starts with "LAB" and whose operand is
// name. Because of the "starts with" test, "LABEL" counts. An except of 0 excludes no slot, as
// slots start at 1.
int32_t WalkOtherLabel(const std::string& name, int32_t except) {
    for (int32_t j = 1; j <= Bytecode.codeCount; ++j) {
        if (j == except) continue;
        const bytecode::Instruction& slot = Slot(j);
        if (slot.opcode != "---" && shell::StartsWith(slot.opcode, "LAB") && slot.operand == name) return j;
    }
    return 0;
}

// Collects, in slot order, every live slot whose prefix starts with "#MEM+" and whose operand is
// name. "#MEM+X" therefore counts as well.
std::vector<int32_t> WalkReferences(const std::string& name) {
    std::vector<int32_t> found;
    for (int32_t j = 1; j <= Bytecode.codeCount; ++j) {
        const bytecode::Instruction& slot = Slot(j);
        if (slot.opcode != "---" && shell::StartsWith(slot.prefix, "#MEM+") && slot.operand == name) found.push_back(j);
    }
    return found;
}

TEST(Lookups, EqualThePlainWalksAfterRandomEdits) {
    testing_support::FakeShell fake;
    const std::vector<std::string> names = {"@1", "@2", "@3", "@4_7", "main", "f", "g", "buffer", "x"};
    const std::vector<std::string> opcodes = {"LAB", "NUM.P32", "JPI", "LONG", "---", "END", "LABEL", "ADD.I32"};
    const std::vector<std::string> prefixes = {"", "#", "#MEM+", "#MEM+X", "#LOC+"};
    // The fixed seed makes every run produce the same programs and edits, so a failure can be
    // repeated.
    std::mt19937 random(12345);
    auto pick = [&random](const std::vector<std::string>& list) {
        return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(random)];
    };
    auto number = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // Forty random programs of 1–60 slots each get 60 random edits. After every edit, each lookup
    // is compared with its plain walk for every name.
    for (int program = 0; program < 40; ++program) {
        std::vector<machinery_testing::Row> rows;
        int32_t length = number(1, 60);
        for (int32_t n = 0; n < length; ++n) rows.push_back({pick(opcodes), pick(prefixes), pick(names)});
        PutProgram(rows);
        for (int edit = 0; edit < 60; ++edit) {
            int32_t slot = number(1, Bytecode.codeCount);
            switch (number(0, 9)) {
                case 0: optimiser::DeleteInstruction(slot, ""); break;
                case 1: optimiser::RewriteInstruction(slot, pick(opcodes), pick(prefixes), pick(names), ""); break;
                case 2: optimiser::RewriteInstruction(slot, "*", "*", pick(names), ""); break;
                case 3: optimiser::MoveInstruction(number(1, Bytecode.codeCount), slot, ""); break;
                case 4: optimiser::SetSlotFields(slot, pick(opcodes), pick(prefixes), pick(names)); break;
                case 5:
                    optimiser::AppendOptimiserSlot();
                    optimiser::SetSlotFields(Bytecode.codeCount, pick(opcodes), pick(prefixes), pick(names));
                    break;
                case 6: optimiser::SetField(slot, SlotField::Operand, pick(names)); break;
                case 7: optimiser::SetField(slot, SlotField::Opcode, pick(opcodes)); break;
                case 8:
                    // Compaction and renumbering change many slots at once, so they run only on
                    // part of the turns that select them.
                    if (number(0, 3) == 0) optimiser::CompactBytecode();
                    break;
                case 9:
                    if (number(0, 5) == 0) optimiser::RenumberLabels();
                    break;
            }
            // number(1, codeCount) needs at least one slot, so an emptied program ends its edits.
            if (Bytecode.codeCount == 0) break;
            for (const std::string& name : names) {
                ASSERT_EQ(optimiser::LabelPosition(name), WalkFindLabel(name)) << name;
                // Drawn from 0 so that the case with no excluded slot is also compared.
                int32_t except = number(0, Bytecode.codeCount);
                ASSERT_EQ(optimiser::OtherLabelPosition(name, except), WalkOtherLabel(name, except)) << name;
                std::vector<int32_t> walked = WalkReferences(name);
                ASSERT_EQ(optimiser::References(name), walked) << name;
                ASSERT_EQ(optimiser::FirstReference(name), walked.empty() ? 0 : walked.front()) << name;
            }
        }
    }
}

TEST(Lookups, AppendedSlotsAreTakenIn) {
    testing_support::FakeShell fake;
    // Slot 2, past the end of the program, still holds a label: appended, it is taken in
    // with what it holds.
    PutProgram({{"LAB", "", "a"}, {"LAB", "", "a"}});
    // BeginFile rebuilds the lookups from the program as truncated, so only slot 1's label is
    // known.
    bytecode::TruncateProgram(1);
    optimiser::BeginFile();
    EXPECT_EQ(optimiser::LabelPosition("a"), 1);
    // The first append brings slot 2 back with the label it still holds. The second append adds
    // slot 3, which is then made a reference to "a".
    optimiser::AppendOptimiserSlot();
    optimiser::AppendOptimiserSlot();
    optimiser::SetSlotFields(3, "NUM.P32", "#MEM+", "a");
    EXPECT_EQ(optimiser::LabelPosition("a"), 2);
    EXPECT_EQ(optimiser::OtherLabelPosition("a", 1), 2);
    EXPECT_EQ(optimiser::FirstReference("a"), 3);
}

}  // namespace
