/*
 * Tests the opcode table: its contents straight after InitOpcodeList, how use counts follow mapped
 * chains and packed push forms, how AllocateOpcodes gives numbers from 192 ($C0) to used core
 * opcodes, and the text that the listing and writing functions produce. The table (Opcodes), the
 * store (Bytecode) and shell::Status are globals shared by all tests. So each test rebuilds its
 * state first, through InitOpcodeList or AllocateSampleProgram. The calls must come in this order:
 * fill the store, InitOpcodeList, count packed forms, SetDataStart, AllocateOpcodes, then list or
 * write.
 */
#include <gtest/gtest.h>

#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "shell/shell.h"
#include "tests/bytecode/store_fixture.h"
#include "tests/support/test_support.h"

using namespace bytecode;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// Sends fn's output to out.txt in the scratch folder, closes the output, and only then reads the
// file back, so the returned text is everything fn wrote.
template <typename Fn>
std::string Written(const ScratchFolder& folder, Fn fn) {
    shell::TextOutput output;
    shell::CreateTextOutput(output, "out.txt");
    fn(output);
    shell::CloseTextOutput(output);
    return folder.Read("out.txt");
}

// Splits text on CRLF only. Any text after the last CRLF is dropped, so "a\r\n\r\n" gives {"a",
// ""}, and "" or "a" gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A program using ADD.S08, ADD.I32, ENT, RET.I32 and DIV.S08 before its data, after three
// uses of the packed push form 132.
void AllocateSampleProgram() {
    // Slots 1 to 6 form the code; data starts at slot 7 (LAB x). The sample yields counts of
    // ADD.I32 2 (once directly, once through ADD.S08's mapping), DIV.S08 1, DIV.S32 1, ENT 1 and
    // RET.I32 1.
    store_fixture::FillStore({{"RET.I32", ""},
                              {"ADD.S08", ""},
                              {"ADD.I32", ""},
                              {"ENT", ""},
                              {"NUM.S32", "#1"},
                              {"DIV.S08", ""},
                              {"LAB", "x"},
                              {"LONG", "0"},
                              {"ADD.F32", ""},  // past the data start: not counted
                              {"END", ""}});
    // Zeroes every count, so the packed counts below must come after this call.
    InitOpcodeList();
    for (int n = 0; n < 3; ++n) CountPackedOpcode(132);
    // AllocateOpcodes counts only slots before this start, which keeps the ADD.F32 at slot 9 at
    // zero.
    SetDataStart(7);
    AllocateOpcodes();
}

}  // namespace

// Index 0 means "not found". Indexes 1 to 64 are the push forms, numbered 128 to 191, and the rest
// of the table starts at 65.
TEST(OpcodeList, AfterInit) {
    FakeShell fake;
    InitOpcodeList();
    EXPECT_EQ(Opcodes.opcodeCount, 427);
    struct Row {
        std::string name, mapped;
        int32_t number, link;
    };
    // A link of -1 means no mapping. A mapped opcode links to its target's index. A "LIB" mapping
    // links to 0, and a mapping to NOP links to -2. Before allocation, only the push forms carry a
    // number.
    const std::vector<Row> rows = {
        {"NUM.K1", "", 128, -1},       {"NUM.K4", "", 131, -1},   {"NUM.K1M", "", 132, -1},
        {"NUM.K2A", "", 137, -1},      {"NUM.K4L", "", 143, -1},  {"NUM.MZ0", "", 144, -1},
        {"NUM.MZF", "", 159, -1},      {"NUM.AZ0", "", 160, -1},  {"NUM.LZF", "", 191, -1},
        {"ADD.I32", "", -1, -1},       {"ADD.S08", "ADD.I32", -1, FindOpcode("ADD.I32")},
        {"ADD.F32", "ADD.F32 LIB", -1, 0}, {"F2F.F32", "NOP", -1, -2}, {"ENT", "", -1, -1},
        {"DIV.S08", "DIV.S32", -1, FindOpcode("DIV.S32")}, {"F2P.P32", "F2S.S32", -1, FindOpcode("F2S.S32")},
    };
    for (const Row& row : rows) {
        int32_t k = FindOpcode(row.name);
        // Stops the row here, because index 0 would make the checks below read an entry that was
        // never looked up.
        ASSERT_GT(k, 0) << row.name;
        EXPECT_EQ(Opcode(k).mapped, row.mapped) << row.name;
        EXPECT_EQ(Opcode(k).number, row.number) << row.name;
        EXPECT_EQ(LinkNumber(Opcode(k)), row.link) << row.name;
        EXPECT_EQ(Opcode(k).count, 0) << row.name;
    }
    EXPECT_EQ(FindOpcode("NUM.K1"), 1);
    EXPECT_EQ(FindOpcode("NUM.LZF"), 64);
    EXPECT_EQ(FindOpcode("ABS.I08"), 65);
    EXPECT_EQ(FindOpcode("XOR.S32"), 427);
    EXPECT_EQ(FindOpcode("NUM.S32"), 0);
    // Both numbers lie just outside the push range 128..191, so they have no push form name.
    EXPECT_EQ(PushFormName(127), "");
    EXPECT_EQ(PushFormName(192), "");
}

TEST(OpcodeList, CountsFollowChains) {
    FakeShell fake;
    InitOpcodeList();
    // Reset, because the error count is global and an earlier test may have raised it.
    shell::Status.ErrorCount = 0;
    // NUM.S32, LAB, SKIP and NUM.P32 are passed over without a message. The two unknown names each
    // print one line and add one error.
    for (const char* opcode : {"DIV.S08", "GTI.P16", "ADD.S08", "ADD.I32", "F2F.F32", "NUM.S32", "LAB", "SKIP",
                               "NUM.P32", "NUM.P16", "RET.V00"})
        CountOpcode(opcode);
    struct Row {
        std::string name;
        int32_t count;
    };
    // Counting a mapped name also counts its target. DIV.S08 gives DIV.S32 1, and ADD.S08 plus the
    // direct ADD.I32 give ADD.I32 2.
    for (const Row& row : std::vector<Row>{{"DIV.S08", 1}, {"DIV.S32", 1}, {"GTI.P16", 1}, {"GTI.I16", 1},
                                           {"ADD.S08", 1}, {"ADD.I32", 2}, {"F2F.F32", 1}})
        EXPECT_EQ(Opcode(FindOpcode(row.name)).count, row.count) << row.name;
    EXPECT_EQ(fake.console, Crlf("Unknown bytecode 'NUM.P16'\nUnknown bytecode 'RET.V00'\n"));
    EXPECT_EQ(shell::Status.ErrorCount, 2);
    // 191 is index 64, so two calls make its count 2. 127 and 192 fall outside 128..191, and the
    // sums below show that neither reached a push form.
    CountPackedOpcode(191);
    CountPackedOpcode(191);
    CountPackedOpcode(127);
    CountPackedOpcode(192);
    EXPECT_EQ(Opcode(64).count, 2);
    // The range is inclusive and taken by number, so 176..191 takes in the two counts made on 191.
    EXPECT_EQ(SumPackedCounts(176, 191), 2);
    EXPECT_EQ(SumPackedCounts(128, 175), 0);
}

TEST(AllocateOpcodes, NumbersUsedCoreOpcodesInTableOrder) {
    FakeShell fake;
    ScratchFolder folder;
    shell::CreateTextOutput(shell::Console.LogFile, "test.log");
    AllocateSampleProgram();
    shell::CloseTextOutput(shell::Console.LogFile);
    EXPECT_EQ(folder.Read("test.log"), Crlf("   Initialising bytecode store\nInitialising opcode list\nAllocating opcodes\n"));
    struct Row {
        std::string name;
        int32_t count, number;
    };
    for (const Row& row : std::vector<Row>{{"ADD.I32", 2, 192},
                                           {"ENT", 1, 193},
                                           {"RET.I32", 1, 194},
                                           {"ADD.S08", 1, -1},
                                           {"DIV.S08", 1, -1},
                                           {"DIV.S32", 1, -1},
                                           {"ADD.F32", 0, -1},
                                           {"NUM.K1M", 3, 132}}) {
        EXPECT_EQ(Opcode(FindOpcode(row.name)).count, row.count) << row.name;
        EXPECT_EQ(Opcode(FindOpcode(row.name)).number, row.number) << row.name;
    }
    EXPECT_EQ(fake.console, "");
    // The written form is "OPCS", the count of numbered entries (4, the push form included), one
    // "hex name" line for each, and a closing blank line.
    EXPECT_EQ(Written(folder, WriteOpcodes), Crlf("OPCS\n4\n84 NUM.K1M\nC0 ADD.I32\nC1 ENT\nC2 RET.I32\n\n"));
}

TEST(AllocateOpcodes, MoreThan64CoreOpcodesAreReported) {
    FakeShell fake;
    ScratchFolder folder;
    store_fixture::ResetStore();
    InitOpcodeList();
    // Each extra entry has number -1 and no mapping, and so it becomes a core opcode placed after
    // the table's 55 core entries.
    for (int n = 0; n < 20; ++n) AddOpcode(-1, "EXTRA" + std::to_string(n), "");
    for (int32_t k = 65; k <= Opcodes.opcodeCount; ++k)
        if (Opcode(k).kind == ImplementationKind::Core) AppendInstruction(Opcode(k).name, "");
    // The data start is placed at the program's end, so every appended instruction is counted; the
    // message reports 75.
    SetDataStart(Bytecode.codeCount);
    shell::Status.ErrorCount = 0;
    // The 55 table core opcodes plus EXTRA0..EXTRA8 fill the 64 numbers 192..255, so EXTRA8 gets
    // 255 and EXTRA9 onward keep -1. The overflow prints one message and adds one error.
    AllocateOpcodes();
    EXPECT_EQ(fake.console, Crlf("Too many opcodes used ( 75 core opcodes, only 64 numbers )\n"));
    EXPECT_EQ(shell::Status.ErrorCount, 1);
    EXPECT_EQ(Opcode(FindOpcode("EXTRA8")).number, 255);
    EXPECT_EQ(Opcode(FindOpcode("EXTRA9")).number, -1);
    std::vector<std::string> opcs = Lines(Written(folder, WriteOpcodes));
    // 67 lines: "OPCS", "64", the 64 numbered entries, and the closing blank line.
    ASSERT_EQ(opcs.size(), 67u);
    EXPECT_EQ(opcs[1], "64");
    EXPECT_EQ(opcs[65], "FF EXTRA8");
}

TEST(ListOpcodeNumbers, CoreThenCollapsingEntries) {
    FakeShell fake;
    ScratchFolder folder;
    AllocateSampleProgram();
    bool separatorPending = true;
    // The output starts with a blank line while separatorPending is set. The numbered entries come
    // next, then a blank line, then each used mapped opcode with its target's number. DIV.S32 has
    // none, and ByteText(-1) writes it as FF.
    std::string listed = Written(folder, [&](shell::TextOutput& output) { ListOpcodeNumbers(output, separatorPending); });
    EXPECT_EQ(listed, Crlf("\n"
                           "        84                      OPC     NUM.K1M\n"
                           "        C0                      OPC     ADD.I32\n"
                           "        C1                      OPC     ENT\n"
                           "        C2                      OPC     RET.I32\n"
                           "\n"
                           "        C0                      OPC     ADD.S08 => ADD.I32\n"
                           "        FF                      OPC     DIV.S08 => DIV.S32\n"));
    EXPECT_TRUE(separatorPending);

    // Resets every count to zero.
    InitOpcodeList();  // nothing used: nothing listed, the flag stays as it was
    separatorPending = false;
    listed = Written(folder, [&](shell::TextOutput& output) { ListOpcodeNumbers(output, separatorPending); });
    EXPECT_EQ(listed, "");
    EXPECT_FALSE(separatorPending);
}

TEST(ListAllocatedOpcodes, BriefAndFullForms) {
    FakeShell fake;
    ScratchFolder folder;
    AllocateSampleProgram();
    // The brief form first totals the push forms in one $8x row, NUM.KXX with 3, then gives the
    // used push forms, and then the numbered core opcodes.
    EXPECT_EQ(Written(folder, ListAllocatedOpcodes), Crlf("\n"
                                                          "Opcodes Allocated\n"
                                                          "=================\n"
                                                          "\n"
                                                          "Opc           Count         Opcode\n"
                                                          "\n"
                                                          "$8x           3             NUM.KXX\n"
                                                          "\n"
                                                          "$84           3             NUM.K1M\n"
                                                          "\n"
                                                          "$C0           2             ADD.I32\n"
                                                          "$C1           1             ENT\n"
                                                          "$C2           1             RET.I32\n"));
    // ListAllocatedOpcodes reads this global option text. "/list:all" adds the Index, Mapped and
    // Link To columns and shows the push form group's index range as "1-16".
    shell::Command.OptionsText = "/list:all";
    EXPECT_EQ(Written(folder, ListAllocatedOpcodes),
              Crlf("\n"
                   "Opcodes Allocated\n"
                   "=================\n"
                   "\n"
                   "Index         Opc           Count         Opcode        Mapped        Link To\n"
                   "\n"
                   "1-16          $8x           3             NUM.KXX\n"
                   "\n"
                   "5             $84           3             NUM.K1M                     -1\n"
                   "\n"
                   "76            $C0           2             ADD.I32                     -1\n"
                   "134           $C1           1             ENT                         -1\n"
                   "345           $C2           1             RET.I32                     -1\n"));
}

TEST(ListAllocatedOpcodes, WithoutPushForms) {
    FakeShell fake;
    ScratchFolder folder;
    store_fixture::FillStore({{"ENT", ""}, {"END", ""}});
    InitOpcodeList();
    SetDataStart(2);
    AllocateOpcodes();
    // With no push form used, the $8x group and its blank line are left out.
    EXPECT_EQ(Written(folder, ListAllocatedOpcodes), Crlf("\nOpcodes Allocated\n=================\n\n"
                                                          "Opc           Count         Opcode\n\n"
                                                          "$C0           1             ENT\n"));
}

TEST(ListOpcodes, FullCoreAndLibraryLists) {
    FakeShell fake;
    ScratchFolder folder;
    AllocateSampleProgram();
    const std::string heading = "Index         Opc           Count         Opcode        Mapped        Link To";

    std::vector<std::string> all = Lines(Written(folder, ListOpcodes));
    // A 6-line heading, then one line for each of the 427 entries. An entry without a number
    // leaves the Opc column empty.
    ASSERT_EQ(all.size(), 6u + 427u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 6),
              (std::vector<std::string>{"", "Opcode List", "===========", "", heading, ""}));
    EXPECT_EQ(all[6], "1             $80           0             NUM.K1                      -1");
    EXPECT_EQ(all[5 + 65], "65                          0             ABS.I08       ABS.S32       72");
    EXPECT_EQ(all[5 + 79], "79                          1             ADD.S08       ADD.I32       76");

    std::vector<std::string> core = Lines(Written(folder, ListCoreOpcodes));
    // The core list holds the 55 core entries, a blank line and a summary: 64 numbers less 55
    // entries leaves 9.
    ASSERT_EQ(core.size(), 6u + 55u + 2u);
    EXPECT_EQ(core[1], "Core Opcode List");
    EXPECT_EQ(core[2], "================");
    EXPECT_EQ(core[6], "76            $C0           2             ADD.I32                     -1");
    EXPECT_EQ(core[7], "85                          0             AND.I32                     -1");
    EXPECT_EQ(core[60], "422                         0             XOR.I32                     -1");
    EXPECT_EQ(core[61], "");
    EXPECT_EQ(core[62], "55 Opcodes Used ( 9 left )");

    std::vector<std::string> library = Lines(Written(folder, ListLibraryOpcodes));
    // The standard library section has 14 rows and the floating point section 23, and each has its
    // own 6-line heading. Each underline matches its title's length, 32 and 38.
    ASSERT_EQ(library.size(), 6u + 14u + 6u + 23u);
    EXPECT_EQ(std::vector<std::string>(library.begin(), library.begin() + 6),
              (std::vector<std::string>{"", "Library Opcode List ( Standard )", std::string(32, '='), "", heading, ""}));
    EXPECT_EQ(library[6], "72                          0             ABS.S32       ABS.S32 LIB   0");
    EXPECT_EQ(library[21], "Library Opcode List ( Floating Point )");
    EXPECT_EQ(library[22], std::string(38, '='));
    EXPECT_EQ(library[26], "73                          0             ABS.F32       ABS.F32 LIB   0");
    // None of the standard section's rows is an .F32 opcode.
    for (size_t n = 6; n < 20; ++n) EXPECT_EQ(library[n].find(".F32"), std::string::npos) << library[n];
}
