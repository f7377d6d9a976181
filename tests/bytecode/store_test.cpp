/*
 * Tests the bytecode store: how slots grow, what BytecodeInit keeps in each mode, label lookup,
 * finding the data start, closing a program, splitting operand prefixes, and the rule that a
 * change outside slots 1..codeCount ends the run. The store is global. FillStore resets and
 * initialises it, so each test starts from a known store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "bytecode/store.h"
#include "tests/bytecode/store_fixture.h"
#include "tests/support/test_support.h"

using namespace bytecode;
using store_fixture::FillStore;
using store_fixture::SlotRow;
using testing_support::FakeShell;

// TruncateProgram lowers codeCount without clearing slot 3, so AppendSlot brings back its old
// opcode and line. After BytecodeInit there are 1001 slots (index 0 plus 1000). The 1001st append
// grows the store by 500.
TEST(AppendSlot, KeepsOldFieldsAndEnlargesByTheMargin) {
    FakeShell fake;
    FillStore({{"ENT", ""}, {"EXT", ""}, {"RET.I32", "", 7}});
    TruncateProgram(2);  // as the optimiser's compaction leaves it
    AppendSlot();
    EXPECT_EQ(Slot(3).opcode, "RET.I32");
    EXPECT_EQ(Slot(3).line, 7);

    BytecodeInit("BYTECODE");
    EXPECT_EQ(Bytecode.slots.size(), 1001u);
    for (int n = 0; n < 1000; ++n) AppendSlot();
    EXPECT_EQ(Bytecode.slots.size(), 1001u);
    AppendSlot();
    EXPECT_EQ(Bytecode.codeCount, 1001);
    EXPECT_EQ(Bytecode.slots.size(), 1001u + 500u);  // room of 1001 + 499
}

// A BYTECODE init keeps the data records, with data[1] as the first. An ASSEMBLER init empties
// them and sizes the data array at 1001.
TEST(BytecodeInit, DataRecordsOnlyForAssembler) {
    FakeShell fake;
    BytecodeInit("ASSEMBLER");
    AppendData("comment", "kept");
    BytecodeInit("BYTECODE");
    EXPECT_EQ(Bytecode.dataCount, 1);
    EXPECT_EQ(Bytecode.data[1].text, "kept");
    BytecodeInit("ASSEMBLER");
    EXPECT_EQ(Bytecode.dataCount, 0);
    EXPECT_EQ(Bytecode.data.size(), 1001u);
}

// The last LAB slot wins (slot 3, not 1), and names must match in case. A name used only in
// another opcode's operand, or an empty name, gives 0.
TEST(FindLabel, LastDefinitionWinsAndCaseMatters) {
    FakeShell fake;
    FillStore({{"LAB", "x"}, {"ENT", ""}, {"LAB", "x"}, {"LAB", "X"}, {"NUM.P32", "#MEM+y"}});
    EXPECT_EQ(FindLabel("x"), 3);
    EXPECT_EQ(FindLabel("X"), 4);
    EXPECT_EQ(FindLabel("y"), 0);
    EXPECT_EQ(FindLabel(""), 0);
}

TEST(FindDataStart, DataAreaStartsAtFirstNamedVariable) {
    FakeShell fake;
    struct Row {
        std::vector<SlotRow> program;
        int32_t expected;
    };
    // Labels beginning with "@" never start the data area: in the first row it starts at LAB x,
    // slot 5. With no other label it starts at the END slot (4 in the second row) or one past the
    // last slot (3, 3, and 1 for an empty store). A SKIP after a named label still leaves the
    // start at the label.
    const std::vector<Row> rows = {
        {{{"ENT", ""}, {"RET.I32", ""}, {"LAB", "@1"}, {"CHAR", "'a'"}, {"LAB", "x"}, {"LONG", "0"}, {"END", ""}}, 5},
        {{{"ENT", ""}, {"LAB", "@1"}, {"BYTE", "0"}, {"END", ""}}, 4},
        {{{"LAB", "@1"}, {"BYTE", "0"}}, 3},
        {{{"ENT", ""}, {"LAB", "x"}, {"SKIP", "LONG[5]"}, {"LAB", "@2"}, {"BYTE", "1"}, {"END", ""}}, 2},
        {{{"ENT", ""}, {"EXT", ""}}, 3},
        {{}, 1},
    };
    for (const Row& row : rows) {
        FillStore(row.program);
        FindDataStart();
        EXPECT_EQ(Bytecode.dataStart, row.expected) << row.program.size();
    }
}

TEST(CloseProgram, AppendsEndAndFindsTheTrailingData) {
    FakeShell fake;
    struct Row {
        std::vector<SlotRow> program;
        int32_t codeCount, dataStart;
    };
    // END is appended only when the last slot is not already END, and it gets an empty prefix and
    // operand. Unlike FindDataStart, "@1" in the fourth row starts the data, at 2.
    const std::vector<Row> rows = {
        {{{"ENT", ""}, {"LAB", "x"}, {"LONG", "0"}}, 4, 2},
        {{{"ENT", ""}, {"LAB", "x"}, {"SKIP", "LONG[2]"}, {"END", ""}}, 4, 4},  // SKIP is not data here
        {{{"LAB", "x"}, {"LONG", "0"}, {"END", ""}}, 3, 1},
        {{{"ENT", ""}, {"LAB", "@1"}, {"BYTE", "0"}}, 4, 2},  // "@" labels are not set apart
        {{}, 1, 1},
    };
    for (const Row& row : rows) {
        FillStore(row.program);
        CloseProgram();
        EXPECT_EQ(Bytecode.codeCount, row.codeCount);
        EXPECT_EQ(Slot(Bytecode.codeCount).opcode, "END");
        EXPECT_EQ(Slot(Bytecode.codeCount).prefix + Slot(Bytecode.codeCount).operand, "");
        EXPECT_EQ(Bytecode.dataStart, row.dataStart) << row.program.size();
    }
}

TEST(SplitOperand, Prefixes) {
    struct Row {
        std::string text, prefix, operand;
    };
    // Only "#MEM+", "#LOC+", "#ARG+" and "#LIB+", in that exact case, are split off whole. Any
    // other text beginning with "#" gives the prefix "#", and text without "#" gives an empty
    // prefix.
    for (const Row& row : std::vector<Row>{{"#MEM+x", "#MEM+", "x"},
                                           {"#LOC+4", "#LOC+", "4"},
                                           {"#ARG+8", "#ARG+", "8"},
                                           {"#LIB+0", "#LIB+", "0"},
                                           {"#-1", "#", "-1"},
                                           {"#OUTA", "#", "OUTA"},
                                           {"#MEM", "#", "MEM"},
                                           {"#mem+x", "#", "mem+x"},
                                           {"#", "#", ""},
                                           {"' '", "", "' '"},
                                           {"LONG[5]", "", "LONG[5]"},
                                           {"", "", ""}}) {
        // Set to "old" to show that both outputs are always overwritten, even with empty values.
        std::string prefix = "old", operand = "old";
        SplitOperand(row.text, prefix, operand);
        EXPECT_EQ(prefix, row.prefix) << row.text;
        EXPECT_EQ(operand, row.operand) << row.text;
    }
}

// The store's rule holds in every build: a change that would break it ends the run.
TEST(StoreRule, ChangesOutsideTheProgramEndTheRun) {
    // Each case tries a change or a read outside the store's rule, and EndsRun checks that the run
    // ends. The one write at the end stays within slots 1..2 and succeeds.
    FakeShell fake;
    FillStore({{"ENT", ""}, {"RET.I32", ""}});
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"slot 0", [] { SetSlotField(0, SlotField::Opcode, "LAB"); }},
        {"beyond the count", [] { SetSlotFields(3, "LAB", "", "x"); }},
        {"truncation beyond the count", [] { TruncateProgram(3); }},
        {"negative truncation", [] { TruncateProgram(-1); }},
        {"data start beyond the program", [] { SetDataStart(4); }},
        {"a read beyond the room", [] { (void)Slot(Room() + 1); }},
        {"no data record", [] { SetDataLine(1, 5); }},
    };
    for (const auto& [name, change] : cases) EXPECT_TRUE(testing_support::EndsRun(change)) << name;
    SetSlotFields(2, "LAB", "", "x");  // within the program
    EXPECT_EQ(Slot(2).opcode, "LAB");
}

// SetSlotFields gets references into the very slot it writes, and all three old values land in
// their new fields: opcode "x", prefix "ADD.I32", operand "#MEM+".
TEST(StoreRule, FieldsMayComeFromTheSameSlot) {
    FakeShell fake;
    FillStore({{"ADD.I32", "#MEM+x"}});
    const Instruction& slot = Slot(1);
    SetSlotFields(1, slot.operand, slot.opcode, slot.prefix);
    EXPECT_EQ(Slot(1).opcode, "x");
    EXPECT_EQ(Slot(1).prefix, "ADD.I32");
    EXPECT_EQ(Slot(1).operand, "#MEM+");
}

// The unqualified call is bytecode::ResetStore, with no BytecodeInit after it, so no slots are
// allocated at all.
TEST(StoreRule, AFreshStoreHasRoomZero) {
    ResetStore();
    EXPECT_EQ(Room(), 0);
    EXPECT_EQ(Bytecode.codeCount, 0);
}
