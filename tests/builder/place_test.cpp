#include "builder/place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytecode/instructions.h"
#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "shell/shell.h"
#include "tests/builder/link_fixture.h"
#include "tests/support/test_support.h"

using namespace builder;
using bytecode::Bytecode;
using bytecode::KFormByte;
using bytecode::PushKind;
using bytecode::Slot;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

struct Row {
    std::string opcode;
    std::string operand;  // with its prefix: "#MEM+x"
};

// A placed slot as "address size value", in hexadecimal where the image shows it so.
std::string Placed(int32_t n) {
    const bytecode::Instruction& slot = Slot(n);
    return shell::HexText(static_cast<uint32_t>(slot.address), 4) + " " + std::to_string(slot.size) + " " +
           shell::HexText(static_cast<uint32_t>(slot.value), 0);
}

// A faked shell over an empty store, opcode list and library store (three library
// routines, indexes 0 to 2).
class PlaceTest : public ::testing::Test {
protected:
    FakeShell fake;

    void SetUp() override {
        shell::Status.ErrorCount = 0;
        bytecode::ResetStore();
        bytecode::BytecodeInit("ASSEMBLER");
        bytecode::InitLibraryStore();
        for (const char* name : {"MPY.S32", "DIV.S32", "putchar"}) bytecode::AddLibrary(name);
        bytecode::InitOpcodeList();
        fake.console.clear();
    }

    // Fills the store (source line = slot number), numbers its opcodes and places it.
    PlacementSummary Place(const std::vector<Row>& rows, const AlignmentTable& alignments = {}) {
        Fill(rows);
        bytecode::FindDataStart();
        bytecode::AllocateOpcodes();
        return PlaceProgram(alignments);
    }
    static void Fill(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            bytecode::Instruction slot;
            slot.line = Bytecode.codeCount + 1;
            slot.opcode = row.opcode;
            bytecode::SplitOperand(row.operand, slot.prefix, slot.operand);
            bytecode::AppendSlot();
            bytecode::SetSlot(Bytecode.codeCount, slot);
        }
    }
    static int32_t Number(const std::string& opcode) { return bytecode::Opcode(bytecode::FindOpcode(opcode)).number; }
    static int32_t Uses(int32_t pushForm) { return bytecode::Opcode(pushForm - 127).count; }
};

}  // namespace

// ---------------------------------------------------------------------------------
// Encodings

TEST(PushEncoding, PackedNumbersTakeTheLowestByte) {
    struct Case {
        uint32_t value;
        int32_t byte;
    };
    const std::vector<Case> cases = {
        {0, 0x20},           {1, 0x00},           {2, 0x01},          {3, 0x22},          {7, 0x23},
        {8, 0x03},           {0xFFFFFFFF, 0x60},  {0xFFFFFFFE, 0x40}, {0xFFFFFFFC, 0x62}, {0x80000000, 0x1F},
        {0x7FFFFFFF, 0x3F},  {0x7FFFFFFE, -1},    {48, -1},           {10, -1},           {0xFFFFFFFD, 0x41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PackedByte(c.value), c.byte);
        if (c.byte >= 0) {
            EXPECT_EQ(PackedValue(c.byte), c.value);
        }
    }
    // Every byte's value packs back to that byte or a lower one with the same value.
    for (int32_t byte = 0; byte < 128; ++byte) {
        const int32_t lowest = PackedByte(PackedValue(byte));
        EXPECT_LE(lowest, byte);
        EXPECT_EQ(PackedValue(lowest), PackedValue(byte));
    }
}

TEST(PushEncoding, SmallestFormOfEachKind) {
    struct Case {
        PushKind kind;
        uint32_t value;
        bool noPack;
        int32_t size, byte;
    };
    const std::vector<Case> cases = {
        {PushKind::Plain, 48, false, 2, -1},           {PushKind::Plain, 254, false, 2, -1},
        {PushKind::Plain, 1000, false, 3, -1},         {PushKind::Plain, 100000, false, 4, -1},
        {PushKind::Plain, 0xFFFFFE0C, false, 5, -1},   {PushKind::Plain, 1, false, 1, 0x00},
        {PushKind::Memory, 3, false, 1, 0x93},         {PushKind::Memory, 15, false, 1, 0x9F},
        {PushKind::Memory, 16, false, 2, -1},          {PushKind::Memory, 256, false, 3, -1},
        {PushKind::Arguments, 0, false, 1, 0xA0},      {PushKind::Locals, 12, false, 1, 0xBC},
        {PushKind::Locals, 52, false, 2, -1},          {PushKind::Plain, 1, true, 2, -1},
        {PushKind::Memory, 3, true, 2, -1},            {PushKind::Memory, 0xFFFFFF80, false, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.value));
        const PushEncoding encoding = EncodePush(c.kind, c.value, c.noPack);
        EXPECT_EQ(encoding.size, c.size);
        EXPECT_EQ(encoding.byte, c.byte);
    }
    // The kind bits are 4, 8 and 12: K1M is $84, not $88 (that is K1A).
    EXPECT_EQ(KFormByte(PushKind::Plain, 2), 0x80);
    EXPECT_EQ(KFormByte(PushKind::Memory, 2), 0x84);
    EXPECT_EQ(KFormByte(PushKind::Arguments, 2), 0x88);
    EXPECT_EQ(KFormByte(PushKind::Locals, 5), 0x8F);
    EXPECT_EQ(KFormByte(PushKind::Plain, 5), 0x83);
    for (uint32_t value : {0u, 255u, 256u, 65535u, 65536u, 0xFFFFFFu, 0x1000000u, 0xFFFFFFFFu})
        EXPECT_EQ(OperandByteCount(value), value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x1000000 ? 3 : 4);
}

// ---------------------------------------------------------------------------------
// The placement

// Every kind of item: what each slot holds afterwards is what the CODE rules turn into
// the bytes the kernel decodes.
TEST_F(PlaceTest, EveryKindOfItem) {
    const PlacementSummary summary = Place({
        {"NUM.P32", "#MEM+main"},           // 1: forward to 4: MZ4
        {"JPI", ""},                        // 2
        {"LAB", "@s"},                      // 3: a string in the code part
        {"CHAR", "'h'"},                    // 4
        {"CHAR", "0"},                      // 5
        {"LAB", "main"},                    // 6: a code label after data: no alignment
        {"NUM.I32", "#8"},                  // 7: packed 2^3
        {"ENT", ""},                        // 8
        {"NUM.S32", "#48"},                 // 9: K1
        {"NUM.S32", "#-500"},               // 10: K4, zero extension
        {"NUM.S32", "#4294966796"},         // 11: the same value, modulo 2^32
        {"NUM.S32", "#1000"},               // 12: K2
        {"NUM.S32", "#0"},                  // 13: packed 2^0 - 1
        {"NUM.P32", "#LOC+28+24"},          // 14: 52: K1L
        {"NUM.P32", "#ARG+0+2"},            // 15: AZ2
        {"NUM.P32", "#MEM+@s"},             // 16: backward to 2: MZ2
        {"NUM.P32", "#MEM+table+4+4"},      // 17: 0x28 + 8: grows to K1M
        {"MPY.S32", "#LIB+0"},              // 18: a library call: the index, packed
        {"LMM", ""},                        // 19
        {"SPR.P32", "#OUTA"},               // 20: the opcode, then the register code $F4
        {"SPR.I32", "#CLKFREQ"},            // 21: code $00
        {"S2I.I32", ""},                    // 22: needs no code
        {"ADD.S32", ""},                    // 23: collapses onto ADD.I32
        {"EXT", ""},                        // 24
        {"LAB", "flag"},                    // 25
        {"BYTE", "200"},                    // 26
        {"LAB", "w"},                       // 27: a WORD run: aligned to 2
        {"WORD", "-2"},                     // 28
        {"LAB", "table"},                   // 29: LONG and REAL: aligned to 4
        {"LONG", "4000000000"},             // 30
        {"LONG", "3"},                      // 31
        {"REAL", "1.5"},                    // 32
        {"LAB", "buffer"},                  // 33: SKIP of longs: aligned to 4
        {"SKIP", "LONG[3]"},                // 34
        {"END", ""},                        // 35
    });
    EXPECT_EQ(shell::Status.ErrorCount, 0) << fake.console;
    auto code = [](const std::string& opcode) { return shell::HexText(static_cast<uint32_t>(Number(opcode))); };
    const int32_t spr = Number("SPR.I32");
    const std::vector<std::string> expected = {
        "0000 1 94",        "0001 1 " + code("JPI"),  "0002 0 0",        "0002 1 68",
        "0003 1 0",         "0004 0 0",               "0004 1 3",        "0005 1 " + code("ENT"),
        "0006 2 30",        "0008 5 FFFFFE0C",        "000D 5 FFFFFE0C", "0012 3 3E8",
        "0015 1 20",        "0016 2 34",              "0018 1 A2",       "0019 1 92",
        "001A 2 30",        "001C 1 20",              "001D 1 " + code("LMM"),
        "001E 2 " + shell::HexText(static_cast<uint32_t>(spr + 256 * 0xF4)),
        "0020 2 " + shell::HexText(static_cast<uint32_t>(spr)),
        "0022 0 0",         "0022 1 " + code("ADD.I32"), "0023 1 " + code("EXT"),
        "0024 0 0",         "0024 1 C8",              "0026 0 0",        "0026 2 FFFFFFFE",
        "0028 0 0",         "0028 4 EE6B2800",        "002C 4 3",        "0030 4 3FC00000",
        "0034 0 0",         "0034 12 0",              "0040 0 0",
    };
    std::vector<std::string> placed;
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) placed.push_back(Placed(n));
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(summary.imageSize, 0x40);
    EXPECT_EQ(summary.passes, 2);  // slot 17 grew once
    // The push forms in use, for the OPCS section.
    for (const auto& [form, uses] : std::vector<std::pair<int32_t, int32_t>>{
             {0x80, 1}, {0x81, 1}, {0x83, 2}, {0x84, 1}, {0x8C, 1}, {0x92, 1}, {0x94, 1}, {0xA2, 1}, {0x85, 0}})
        EXPECT_EQ(Uses(form), uses) << shell::HexText(static_cast<uint32_t>(form), 2);
}

namespace {

// A program whose pushes reach forward over their own growth: thirty pushes of a label
// that lies behind a 200-byte pad start as one-byte Z forms; the label then lies past 15
// (they grow to K1M) and past 255 (they grow to K2M).
std::vector<Row> CascadingProgram() {
    std::vector<Row> rows = {{"NUM.P32", "#MEM+far"}, {"JPI", ""}};
    for (int k = 0; k < 30; ++k) rows.push_back({"NUM.P32", "#MEM+far"});
    rows.insert(rows.end(), {{"LAB", "@pad"}, {"SKIP", "BYTE[200]"}, {"LAB", "far"}, {"ENT", ""}});
    for (int k = 0; k < 10; ++k) rows.push_back({"NUM.P32", "#MEM+@pad+" + std::to_string(k)});
    rows.insert(rows.end(), {{"NUM.P32", "#MEM+far"}, {"EXT", ""}, {"END", ""}});
    return rows;
}

// A program of labels, pushes of labels before and after them with offsets, and pads of
// bytes, from a seed; byte pads need no alignment, so layouts differ only by push sizes.
std::vector<Row> SeededProgram(uint32_t seed) {
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const uint32_t labels = 12;
    std::vector<Row> rows = {{"NUM.P32", "#MEM+L0"}, {"JPI", ""}};
    for (uint32_t label = 0; label < labels; ++label) {
        rows.push_back({"LAB", "L" + std::to_string(label)});
        rows.push_back({"ENT", ""});
        for (uint32_t k = next(12); k > 0; --k) {
            std::string operand = "#MEM+L" + std::to_string(next(labels));
            if (next(3) == 0) operand += "+" + std::to_string(next(20));
            rows.push_back({"NUM.P32", operand});
        }
        if (next(2) == 0) rows.push_back({"SKIP", "BYTE[" + std::to_string(next(60) + 1) + "]"});
        rows.push_back({"EXT", ""});
    }
    rows.push_back({"END", ""});
    return rows;
}

// A naive re-placement of the loaded program: every round lays it out with the sizes of
// the round before and gives every #MEM+ push the smallest size for its value at those
// addresses, shrinking as well as growing, until a round changes nothing (at most 100
// rounds: nothing proves that it ends). Labels are not aligned.
struct NaiveLayout {
    std::vector<int32_t> addresses, sizes;
    bool settled = false;
};
NaiveLayout NaivePlacement() {
    NaiveLayout layout;
    const size_t count = static_cast<size_t>(Bytecode.codeCount) + 1;
    layout.addresses.assign(count, 0);
    layout.sizes.assign(count, 0);
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n)
        layout.sizes[n] = Slot(n).prefix == "#MEM+" ? 1 : Slot(n).size;
    for (int round = 0; round < 100 && !layout.settled; ++round) {
        int32_t address = 0;
        for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
            layout.addresses[n] = address;
            address += layout.sizes[n];
        }
        layout.settled = true;
        for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
            if (Slot(n).prefix != "#MEM+") continue;
            bytecode::Instruction probe = Slot(n);
            const std::string name = probe.operand.substr(0, probe.operand.find_first_of("+-"));
            const int32_t offset = static_cast<int32_t>(link_fixture::ExpectedValue(probe)) -
                                   Slot(bytecode::FindLabel(name)).address;
            const uint32_t value = static_cast<uint32_t>(layout.addresses[bytecode::FindLabel(name)] + offset);
            const int32_t size = EncodePush(PushKind::Memory, value, false).size;
            if (size != layout.sizes[n]) layout.settled = false;
            layout.sizes[n] = size;
        }
    }
    return layout;
}

}  // namespace

TEST_F(PlaceTest, ForwardReferencesGrowUntilNothingChanges) {
    const PlacementSummary summary = Place(CascadingProgram());
    EXPECT_EQ(shell::Status.ErrorCount, 0) << fake.console;
    const int32_t far = bytecode::FindLabel("far");
    EXPECT_EQ(Slot(far).address, 1 + 3 + 30 * 3 + 200);
    for (int32_t n = 3; n <= 32; ++n)
        EXPECT_EQ(Placed(n), shell::HexText(static_cast<uint32_t>(4 + 3 * (n - 3)), 4) + " 3 " +
                                 shell::HexText(static_cast<uint32_t>(Slot(far).address)));
    EXPECT_EQ(Slot(1).size, 3);
    EXPECT_EQ(Slot(2).address, 3);
    // MZ forms, then K1M, then K2M: three passes that grew, and one that found nothing.
    EXPECT_EQ(summary.passes, 3);
    EXPECT_EQ(Uses(0x85), 32);
}

// The placement's fixed point is the layout that a naive re-placement settles on, for
// programs whose references cross the boundaries of every form, forward and backward.
TEST_F(PlaceTest, FixedPointIsTheNaiveReplacementsLayout) {
    std::vector<std::vector<Row>> programs = {CascadingProgram()};
    for (uint32_t seed = 1; seed <= 20; ++seed) programs.push_back(SeededProgram(seed));
    int32_t largeImages = 0;
    for (size_t k = 0; k < programs.size(); ++k) {
        SCOPED_TRACE("program " + std::to_string(k));
        SetUp();
        const PlacementSummary summary = Place(programs[k]);
        ASSERT_EQ(shell::Status.ErrorCount, 0) << fake.console;
        const NaiveLayout naive = NaivePlacement();
        ASSERT_TRUE(naive.settled);
        for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
            ASSERT_EQ(Slot(n).address, naive.addresses[n]) << "slot " << n;
            ASSERT_EQ(Slot(n).size, naive.sizes[n]) << "slot " << n;
        }
        if (summary.imageSize > 255) largeImages += 1;
    }
    EXPECT_GT(largeImages, 5);  // the seeds give images on both sides of 255
}

// A negative operand ("#MEM+@38-128", a switch table's base less four times its lowest
// case) takes K4 while it is negative; when the label moves far enough for it to turn
// positive, it keeps K4, which holds its value as well: correct, and the passes end.
// The naive re-placement would shrink it, here to K1M.
TEST_F(PlaceTest, NegativeOperandKeepsItsSize) {
    std::vector<Row> rows = {{"NUM.P32", "#MEM+@38-100"}, {"JPI", ""}};
    for (int k = 0; k < 30; ++k) rows.push_back({"NUM.P32", "#MEM+@38"});
    rows.insert(rows.end(), {{"LAB", "@38"}, {"ENT", ""}, {"EXT", ""}, {"END", ""}});
    Place(rows);
    EXPECT_EQ(shell::Status.ErrorCount, 0) << fake.console;
    const int32_t table = Slot(bytecode::FindLabel("@38")).address;
    EXPECT_EQ(table, 5 + 1 + 30 * 2);
    EXPECT_EQ(Slot(1).size, 5);
    EXPECT_EQ(Slot(1).value, table - 100);
    std::vector<Row> positive = rows;
    positive[0].operand = "#MEM+@38-40";  // negative at first (the label starts near 32)
    SetUp();
    Place(positive);
    EXPECT_EQ(Slot(1).size, 5);
    EXPECT_EQ(static_cast<uint32_t>(Slot(1).value), link_fixture::ExpectedValue(Slot(1)));
    EXPECT_GT(Slot(1).value, 0);
    EXPECT_EQ(NaivePlacement().sizes[1], 2);
}

// An undefined name is one counted error however often it is used, naming it with the
// line of its first use; its value is taken as 0 (plus the terms), and placement goes on.
TEST_F(PlaceTest, UndefinedNamesAreCountedOnceEachAndPlacementGoesOn) {
    Place({{"NUM.P32", "#MEM+main"},
           {"JPI", ""},
           {"LAB", "main"},
           {"ENT", ""},
           {"NUM.P32", "#MEM+missing+8"},
           {"NUM.P32", "#MEM+missing"},
           {"NUM.P32", "#MEM+other"},
           {"EXT", ""},
           {"END", ""}});
    EXPECT_EQ(shell::Status.ErrorCount, 2);
    EXPECT_EQ(fake.console, Crlf("Undefined symbol 'missing' (line 5)\nUndefined symbol 'other' (line 7)\n"));
    EXPECT_EQ(Placed(5), "0003 1 98");  // 0 + 8: MZ8
    EXPECT_EQ(Placed(8), "0006 1 " + shell::HexText(static_cast<uint32_t>(Number("EXT"))));
}

// What cannot be placed is found here, before anything is written: an instruction
// without code (once per opcode), operands and data values that cannot be read, an
// unknown special register or library index.
TEST_F(PlaceTest, ProblemsAreCountedErrors) {
    struct Case {
        std::vector<Row> rows;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"DIV.S08", ""}, {"DIV.S08", ""}, {"END", ""}}, "No opcode number for 'DIV.S08' (line 1)"},
        {{{"NUM.S32", "#abc"}, {"END", ""}}, "Cannot read the operand '#abc' (line 1)"},
        {{{"NUM.S32", "#1.5"}, {"END", ""}}, "Cannot read the operand '#1.5' (line 1)"},
        {{{"NUM.P32", "#LOC+4x"}, {"END", ""}}, "Cannot read the operand '#LOC+4x' (line 1)"},
        {{{"NUM.P32", "#MEM+"}, {"END", ""}}, "Cannot read the operand '#MEM+' (line 1)"},
        {{{"NUM.P32", "#MEM+a++4"}, {"LAB", "a"}, {"END", ""}}, "Cannot read the operand '#MEM+a++4' (line 1)"},
        {{{"NUM.S32", "#99999999999999999999"}, {"END", ""}},
         "Cannot read the operand '#99999999999999999999' (line 1)"},
        {{{"MPY.S32", "#LIB+3"}, {"LMM", ""}, {"END", ""}}, "No library has the index 3 (line 1)"},
        {{{"SPR.P32", "#-1"}, {"END", ""}}, "Unknown special register '-1' (line 1)"},
        {{{"LAB", "x"}, {"LONG", "one"}, {"END", ""}}, "Cannot read the value 'one' (line 2)"},
        {{{"LAB", "x"}, {"SKIP", "LONG[x]"}, {"END", ""}}, "Cannot read the reserved room 'LONG[x]' (line 2)"},
        {{{"LAB", "x"}, {"SKIP", "QUAD[2]"}, {"END", ""}}, "Cannot read the reserved room 'QUAD[2]' (line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        Place(c.rows);
        EXPECT_EQ(shell::Status.ErrorCount, 1);
        EXPECT_EQ(fake.console, Crlf(c.message + "\n"));
    }
}

// The alignment of data labels: the largest unit of the data run after the label, the
// front stage's table for names not beginning with "@", 4 under /ALIGN:VAR in the data
// part; labels in a row share the largest.
TEST_F(PlaceTest, DataLabelsKeepTheirAlignment) {
    struct Case {
        std::string name;
        std::vector<Row> data;       // after "NUM.I32 #4" (one byte) and the label(s)
        AlignmentTable table;
        bool alignVariables;
        int32_t address;             // of the last label
    };
    const std::vector<Case> cases = {
        {"bytes", {{"BYTE", "1"}, {"CHAR", "0"}}, {}, false, 1},
        {"word", {{"WORD", "1"}}, {}, false, 2},
        {"long", {{"LONG", "1"}}, {}, false, 4},
        {"real", {{"REAL", "1.5"}}, {}, false, 4},
        {"struct of a char and an int", {{"BYTE", "1"}, {"SKIP", "BYTE[3]"}, {"LONG", "5"}}, {}, false, 4},
        {"reserved words", {{"SKIP", "WORD[3]"}}, {}, false, 2},
        {"table entry", {{"BYTE", "1"}}, {{"v", 4}}, false, 4},
        {"table entry below the run's unit", {{"LONG", "1"}}, {{"v", 1}}, false, 4},
        {"table entry of an @ name is not used", {{"BYTE", "1"}}, {{"@v", 4}}, false, 1},
        {"/ALIGN:VAR", {{"BYTE", "1"}}, {}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        shell::Options.AlignVariables = c.alignVariables;
        std::vector<Row> rows = {{"NUM.I32", "#4"}, {"LAB", c.name == "table entry of an @ name is not used" ? "@v" : "v"}};
        rows.insert(rows.end(), c.data.begin(), c.data.end());
        rows.push_back({"END", ""});
        Place(rows, c.table);
        EXPECT_EQ(shell::Status.ErrorCount, 0) << fake.console;
        EXPECT_EQ(Slot(2).address, c.address);
        EXPECT_EQ(Slot(3).address, c.address);
    }
    // Two labels before one run: the first is rounded for both, so both name the data.
    SetUp();
    Place({{"NUM.I32", "#4"}, {"LAB", "a"}, {"LAB", "b"}, {"BYTE", "1"}, {"LAB", "c"}, {"LONG", "2"}, {"END", ""}},
          {{"b", 4}});
    EXPECT_EQ(Placed(2).substr(0, 4) + Placed(3).substr(0, 4) + Placed(4).substr(0, 4), "000400040004");
    EXPECT_EQ(Slot(6).address, 8);
    // A label before code is no data label, whatever the table says.
    SetUp();
    Place({{"NUM.I32", "#4"}, {"LAB", "f"}, {"ENT", ""}, {"END", ""}}, {{"f", 4}});
    EXPECT_EQ(Slot(2).address, 1);
}

TEST_F(PlaceTest, AlignmentTableFromTheFrontStage) {
    ScratchFolder folder;
    folder.Write("prog.$al", Crlf("table 4\n\n  flags   2  \n@3 1\nodd 3\nbig 128\nnone\nword x\n"));
    const AlignmentTable table = ReadAlignmentTable("prog.$al");
    EXPECT_EQ(table, (AlignmentTable{{"table", 4}, {"flags", 2}, {"@3", 1}}));
    EXPECT_EQ(shell::Status.ErrorCount, 4);
    EXPECT_EQ(fake.console, Crlf("Bad alignment 'odd 3' in 'prog.$al'\nBad alignment 'big 128' in 'prog.$al'\n"
                                 "Bad alignment 'none' in 'prog.$al'\nBad alignment 'word x' in 'prog.$al'\n"));
    EXPECT_TRUE(ReadAlignmentTable("missing.$al").empty());
    EXPECT_EQ(shell::Status.ErrorCount, 4);
}

// Under /NOPACK every push takes a K form: no packed numbers, no Z forms.
TEST_F(PlaceTest, NoPackGivesEveryPushAKForm) {
    shell::Options.NoPack = true;
    Place({{"NUM.P32", "#MEM+main"},
           {"JPI", ""},
           {"LAB", "main"},
           {"NUM.S32", "#1"},
           {"NUM.P32", "#LOC+0"},
           {"NUM.P32", "#ARG+4"},
           {"MPY.S32", "#LIB+0"},
           {"LMM", ""},
           {"EXT", ""},
           {"END", ""}});
    EXPECT_EQ(shell::Status.ErrorCount, 0) << fake.console;
    EXPECT_EQ(Placed(1), "0000 2 3");
    EXPECT_EQ(Placed(4), "0003 2 1");
    EXPECT_EQ(Placed(5), "0005 2 0");
    EXPECT_EQ(Placed(6), "0007 2 4");
    EXPECT_EQ(Placed(7), "0009 2 0");
    for (const auto& [form, uses] :
         std::vector<std::pair<int32_t, int32_t>>{{0x80, 2}, {0x84, 1}, {0x88, 1}, {0x8C, 1}})
        EXPECT_EQ(Uses(form), uses) << shell::HexText(static_cast<uint32_t>(form), 2);
}

// The image's size rule: four-digit addresses, and the hub beside the kernel.
TEST_F(PlaceTest, ImageSizeRule) {
    EXPECT_TRUE(CheckImageSize(0));
    EXPECT_TRUE(CheckImageSize(HubBytes - KernelReserve));
    EXPECT_EQ(shell::Status.ErrorCount, 0);
    EXPECT_FALSE(CheckImageSize(HubBytes - KernelReserve + 1));
    EXPECT_FALSE(CheckImageSize(70000));
    EXPECT_EQ(shell::Status.ErrorCount, 2);
    EXPECT_EQ(fake.console,
              Crlf("Program image too large for the hub beside the kernel ( 24577 bytes, at most 24576 )\n"
                   "Program image too large for four-digit addresses ( 70000 bytes, at most 65535 )\n"));
}
