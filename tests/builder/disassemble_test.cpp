/*
 * Tests the disassembler that turns a generator file's CODE lines into decoded items, each with an
 * address, length, form, operand, kind and value. GeneratorLines wraps CODE lines in a fixed OPCS
 * table, and the tests pass the result to DisassembleGeneratorText; ItemText flattens an item into
 * one comparable string. The tests cover push and opcode forms, data items and labels, the
 * problems reported where the kernel would read bytes differently from their line, and the listing
 * block that ListDisassembly writes from a file read by DisassembleGeneratorFile.
 */
#include "builder/disassemble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace builder;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// A generator file's OPCS and CODE sections around the given CODE lines.
std::vector<std::string> GeneratorLines(const std::vector<std::string>& code) {
    // The 3 matches the count of opcode lines after it, as the 2 does in ListingBlock's file; the
    // empty line closes OPCS before CODE starts.
    std::vector<std::string> lines = {"", "OPCS", "3", "84 NUM.K1M", "C0 ADD.I32", "C1 SPR.I32", "", "CODE"};
    lines.insert(lines.end(), code.begin(), code.end());
    // A closing empty line ends CODE, as the file in ListingBlock also ends.
    lines.push_back("");
    return lines;
}

// An item as "address length form operand".
std::string ItemText(const DecodedItem& item) {
    // The address is printed as four hex digits. An item with no operand keeps its trailing space,
    // so ADD.I32 gives "0010 1 ADD.I32 ".
    return shell::HexText(static_cast<uint32_t>(item.address), 4) + " " + std::to_string(item.length) + " " +
           item.form + " " + item.operand;
}

}  // namespace

// Each first byte is read as the kernel's Fetch reads it.
TEST(Disassembler, EveryForm) {
    struct Case {
        std::string line;  // a CODE line at 0x0010
        std::string item;  // the decoded item
        // The cases use -1 for opcodes, 0 for plain numbers, and 1, 2 and 3 for MEM, ARG and LOC
        // offsets.
        int32_t kind;
        // The operand as 32 unsigned bits, so #-2 is expected as 0xFFFFFFFE.
        uint32_t value;
    };
    const std::vector<Case> cases = {
        {"0010    20", "0010 1 NUM #0", 0, 0},
        {"0010    00", "0010 1 NUM #1", 0, 1},
        {"0010    3F", "0010 1 NUM #2147483647", 0, 0x7FFFFFFF},
        {"0010    40", "0010 1 NUM #-2", 0, 0xFFFFFFFE},
        {"0010    7F", "0010 1 NUM #-2147483648", 0, 0x80000000},
        {"0010    80 30", "0010 2 NUM.K1 #48", 0, 48},
        {"0010    81 03 E8", "0010 3 NUM.K2 #1000", 0, 1000},
        {"0010    83 FF FF FE 0C", "0010 5 NUM.K4 #-500", 0, 0xFFFFFE0C},
        {"0010    84 13", "0010 2 NUM.K1M #MEM+$0013", 1, 0x13},
        {"0010    85 01 33", "0010 3 NUM.K2M #MEM+$0133", 1, 0x133},
        {"0010    88 10", "0010 2 NUM.K1A #ARG+16", 2, 16},
        {"0010    8C 34", "0010 2 NUM.K1L #LOC+52", 3, 52},
        {"0010    93", "0010 1 NUM.MZ3 #MEM+$0003", 1, 3},
        {"0010    A2", "0010 1 NUM.AZ2 #ARG+2", 2, 2},
        {"0010    BF", "0010 1 NUM.LZF #LOC+15", 3, 15},
        {"0010    C0", "0010 1 ADD.I32 ", -1, 0},
        {"0010    C1 F4", "0010 2 SPR.I32 #OUTA", -1, 0xF4},
        {"0010    C1 00", "0010 2 SPR.I32 #CLKFREQ", -1, 0},
        {"0010    C1 02", "0010 2 SPR.I32 #CHIPVER", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every line sits at 0x0010 and holds exactly one item, so items[0] is the only item
        // checked.
        const Disassembly result = DisassembleGeneratorText(GeneratorLines({c.line}));
        ASSERT_EQ(result.items.size(), 1u);
        EXPECT_EQ(ItemText(result.items[0]), c.item);
        EXPECT_EQ(result.items[0].kind, c.kind);
        EXPECT_EQ(result.items[0].value, c.value);
        EXPECT_FALSE(result.items[0].isData);
        EXPECT_TRUE(result.problems.empty()) << result.problems[0];
    }
}

// Data items take their line's bytes, least significant first; lines without bytes (labels
// of their own, END, conversions that need no code) are no items; DATA marks the data part.
TEST(Disassembler, DataItemsAndLinesWithoutBytes) {
    // The lines at 0001 (S2I.I32, the lone label) and END carry no bytes and give no items; the
    // label attaches to the CHAR that follows at the same address.
    const Disassembly result = DisassembleGeneratorText(GeneratorLines({
        "0000    C0              main    ADD.S32 ",
        "0001                            S2I.I32 ",
        "0001                    @averylonglabel",
        "0001    68                      CHAR    'h'",
        "0002    00                      CHAR    0",
        "DATA",
        "0004    34 12           w       WORD    4660",
        "0008    FE FF FF FF     l       LONG    -2",
        "000C    00 [12]         buf     SKIP    LONG[3]",
        "0018                            END     ",
    }));
    std::vector<std::string> items;
    // " data" is appended only for items at or after DATA, so a code item and a data item of the
    // same text stay distinct.
    for (const DecodedItem& item : result.items) items.push_back(ItemText(item) + (item.isData ? " data" : ""));
    EXPECT_EQ(items, (std::vector<std::string>{"0000 1 ADD.I32 ", "0001 1 CHAR 104 data", "0002 1 CHAR 0 data",
                                               "0004 2 WORD 4660 data", "0008 4 LONG -2 data",
                                               "000C 12 SKIP  data"}));
    std::vector<std::string> labels;
    for (const DecodedItem& item : result.items) labels.push_back(item.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"main", "@averylonglabel", "", "w", "l", "buf"}));
    // A SKIP keeps its bytes text exactly as written; its length of 12 comes from the bracketed
    // count, not from the two tokens.
    EXPECT_EQ(result.items[5].bytes, "00 [12]");
    EXPECT_EQ(result.items[4].bytes, "FE FF FF FF");
    // The address of the first item after DATA (0004), not one past the last code byte (0003).
    EXPECT_EQ(result.dataAddress, 4);
    EXPECT_TRUE(result.problems.empty());
}

// Where the kernel would read an item differently from the line that wrote it, the
// disassembler says so: a push longer than its line, a byte that is no opcode in use, a
// special register code that names none, bytes past the end of the image.
TEST(Disassembler, BytesTheKernelReadsDifferently) {
    struct Case {
        std::vector<std::string> code;
        std::string problem;
    };
    // "84 13 00": 84 takes one operand byte, so the kernel reads 2 of the line's 3. "83 01": 83
    // reads 5 bytes from 0000, but the image ends after 0001, and the problem is placed at $0002,
    // the first byte past it.
    const std::vector<Case> cases = {
        {{"0000    84 13 00"}, "$0000: the kernel reads 2 bytes, the line has 3"},
        {{"0000    81 03", "0002    C0"}, "$0000: the kernel reads 3 bytes, the line has 2"},
        {{"0000    D5"}, "$0000: the byte $D5 is no opcode in use"},
        {{"0000    C1 10"}, "$0000: no special register has the code $10"},
        {{"0000    83 01"}, "$0002: the kernel reads past the image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const Disassembly result = DisassembleGeneratorText(GeneratorLines(c.code));
        ASSERT_FALSE(result.problems.empty());
        EXPECT_EQ(result.problems[0], c.problem);
    }
}

TEST(Disassembler, ListingBlock) {
    FakeShell fake;
    ScratchFolder folder;
    folder.Write("demo.$gn", Crlf("\nOPCS\n2\n84 NUM.K1M\nC0 JPI\n\nCODE\n0000    84 03                   NUM.P32 "
                                  "#MEM+main\n0002    C0                      JPI     \nDATA\n0003    05      "
                                  "        x       BYTE    5\n0004    D7\n\n"));
    Disassembly result;
    ASSERT_TRUE(DisassembleGeneratorFile("demo.$gn", result));
    shell::TextOutput listing;
    ASSERT_TRUE(shell::CreateTextOutput(listing, "demo.Lst"));
    ListDisassembly(listing, result);
    shell::CloseTextOutput(listing);
    // The listing decodes the bytes rather than copying the line: 84 03 shows as NUM.K1M
    // #MEM+$0003, not NUM.P32 #MEM+main. Label x gets a line of its own, the unknown byte D7 shows
    // its hex as the form, and the problems follow after an empty line.
    EXPECT_EQ(folder.Read("demo.Lst"), Crlf("\nDisassembly\n===========\n\n"
                                            "Addr    Bytes                   Form        Operand\n\n"
                                            "0000    84 03                   NUM.K1M     #MEM+$0003\n"
                                            "0002    C0                      JPI         \n\n"
                                            "0003    x:\n"
                                            "0003    05                      BYTE        5\n"
                                            "0004    D7                      $D7         \n\n"
                                            "$0004: the byte $D7 is no opcode in use\n"));
    // An unreadable file makes the call return false.
    EXPECT_FALSE(DisassembleGeneratorFile("missing.$gn", result));
}
