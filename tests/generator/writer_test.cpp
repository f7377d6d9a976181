/*
 * Tests the writer stage, which turns a placed bytecode store into a generator file (.$gn) and a
 * listing (.Lst). Each test fills the shared bytecode store with Placed items and data records
 * through the fixture helpers and numbers the opcodes with Allocate. It then either calls
 * WriteItem against the two scratch files that OpenItemFiles opens, or runs WriteGeneratorFile to
 * get whole sections. Output is read back as text, and Section cuts one named block out of a
 * generator file. The round-trip test feeds the written file to GenerateSpin and checks that the
 * image bytes and tables survive. The shell, bytecode, Tables and Writer state is global, so SetUp
 * and TearDown reset all of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "generator/reader.h"
#include "generator/tables.h"
#include "generator/writer.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace generator;
using bytecode::Bytecode;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ReadTestFile;
using testing_support::ScratchFolder;
using testing_support::TextLines;

namespace {

// One placed item of a program: its source line, opcode and operand text as the store's
// loader splits them, and the address, size and value a placing stage gives it.
struct Placed {
    // Source line of the item. Data records with the same line are written before the instructions
    // of that line, as RecordsGoBeforeTheInstructionsOfTheirLine expects.
    int32_t line;
    // The operand text is kept whole here, for example "#MEM+main". Add splits it into prefix and
    // operand with SplitOperand.
    std::string opcode, operand;
    // These default to zero, so a short initialiser such as {1, "LAB", "@a"} gives an item at
    // address 0 with no bytes and no value.
    int32_t address = 0, size = 0, value = 0;
};

// A faked shell (C:\Work\, clock 2008-03-14 09:05:07) over a scratch folder, with an empty
// store, library store and opcode list.
class WriterTest : public ::testing::Test {
protected:
    // Console output goes into fake.console, which some tests compare with the exact lines they
    // expect.
    FakeShell fake;
    // Every file a test writes or reads is inside this folder, and folder.Read returns its text.
    ScratchFolder folder;

    // Every global that the writer reads is set to a known value, so that no test depends on one
    // that ran earlier. The kernel name set here also names the kernel template that the
    // round-trip test writes.
    void SetUp() override {
        ResetGenerator();
        shell::Identity.productName = "Tavrix Industries LCC Bytecode Generator for the Propeller";
        shell::Identity.versionText = "1.10 #0387";
        shell::Status.ErrorCount = 0;
        shell::Options.KernelName = "Kernel_W";
        shell::Current.InputFile = "demo.c";
        // Clears the bytecode store, so slot numbering starts again from 1 for each test.
        bytecode::BytecodeInit("ASSEMBLER");
        bytecode::InitLibraryStore();
        bytecode::InitOpcodeList();
        // Files left open by a previous test are closed before the writer state is replaced, so
        // that none stays open when it is replaced.
        CloseWriterFiles();
        Writer = WriterState();
    }
    // Undoes what SetUp set, and closes the writer's files first.
    void TearDown() override {
        CloseWriterFiles();
        Writer = WriterState();
        ResetGenerator();
        shell::Identity = shell::ProgramIdentity();
    }

    // Closing the files is also what completes them on disk, so readers call this before reading.
    static void CloseWriterFiles() {
        shell::CloseTextOutput(Writer.GeneratorFile);
        shell::CloseTextOutput(Writer.ListingFile);
    }
    // Appends an empty slot and then fills it, so the new item's slot number equals the new
    // codeCount. The first item is slot 1.
    static void Add(const Placed& item) {
        bytecode::Instruction slot;
        slot.line = item.line;
        slot.opcode = item.opcode;
        // Splits the operand text into the prefix and operand fields that WriteItem receives, for
        // example "#LIB+" and "0".
        bytecode::SplitOperand(item.operand, slot.prefix, slot.operand);
        slot.address = item.address;
        slot.size = item.size;
        slot.value = item.value;
        bytecode::AppendSlot();
        bytecode::SetSlot(Bytecode.codeCount, slot);
    }
    static void AddAll(const std::vector<Placed>& items) {
        for (const Placed& item : items) Add(item);
    }
    // Sets the current source line and then appends the record, so the record is tagged with that
    // line. This tag places it among the instructions when the image is walked.
    static void AddRecord(int32_t line, const std::string& kind, const std::string& text) {
        bytecode::SetLccLine(line);
        bytecode::AppendData(kind, text);
    }
    // Numbers the core opcodes the program uses, as the placing stage does before writing.
    static void Allocate() {
        bytecode::FindDataStart();
        bytecode::AllocateOpcodes();
    }

    // Direct calls of WriteItem write to these two files.
    void OpenItemFiles() {
        // ASSERT aborts only this helper, so a test that cannot create the files stops at its next
        // step rather than writing nowhere.
        ASSERT_TRUE(shell::CreateTextOutput(Writer.GeneratorFile, "item.$gn"));
        ASSERT_TRUE(shell::CreateTextOutput(Writer.ListingFile, "item.Lst"));
    }
    std::string ItemGenerator() {
        // Both files are closed before reading, so the generator text is complete. This also means
        // ItemListing, or a later folder.Read of item.Lst, sees the finished listing.
        CloseWriterFiles();
        return folder.Read("item.$gn");
    }
    std::string ItemListing() {
        CloseWriterFiles();
        return folder.Read("item.Lst");
    }

    // The lines of one section of a written generator file, its name and empty line
    // excluded.
    std::vector<std::string> Section(const std::string& file, const std::string& name) {
        // Splits the whole file into lines and takes the first line equal to the section name as
        // its start.
        std::vector<std::string> lines = TextLines(folder.Read(file));
        std::vector<std::string> section;
        auto at = std::find(lines.begin(), lines.end(), name);
        // A missing section gives a one-line marker rather than an empty list, so a failed
        // comparison shows which name was not found.
        if (at == lines.end()) return {"<no " + name + ">"};
        // Lines are collected up to the first empty line, which ends every section. For example,
        // "ERRS", "2", "" yields {"2"}.
        for (++at; at != lines.end() && !at->empty(); ++at) section.push_back(*at);
        return section;
    }
};

// An image line: address and bytes, label at column 25, opcode at 33, operand at 41.
// Written out by hand so that every column is visible.
const char* const Blank24 = "                        ";

// The demo program of the fixture folder: code with comments and file records, a string
// literal, a long label, data, reserved room and conversions, placed from address 0.
void BuildDemoProgram() {
    // Each item is placed by hand. The address of an item is the previous item's address plus its
    // size, for example NUM.P32 at 0x06 with 3 bytes is followed by PTI.I32 at 0x09.
    const std::vector<Placed> code = {
        {0, "NUM.P32", "#MEM+main", 0x00, 3, 0x0004},
        {0, "JPI", "", 0x03, 1, 0},
        {3, "LAB", "main", 0x04, 0, 0},
        {3, "ENT", "", 0x04, 1, 0},
        {5, "NUM.S32", "#4", 0x05, 1, 0x02},
        {5, "NUM.P32", "#MEM+total", 0x06, 3, 0x0014},
        {5, "PTI.I32", "", 0x09, 1, 0},
        {7, "NUM.P32", "#MEM+total", 0x0A, 3, 0x0014},
        {7, "GTI.S32", "", 0x0D, 1, 0},
        {7, "I2I.I08", "", 0x0E, 1, 0},
        {7, "S2I.I32", "", 0x0F, 0, 0},
        {7, "RET.I32", "", 0x0F, 1, 0},
        {9, "EXT", "", 0x10, 1, 0},
        {11, "LAB", "@unused", 0x11, 0, 0},
        {11, "LAB", "@msg", 0x11, 0, 0},
        {11, "CHAR", "'h'", 0x11, 1, 0x68},
        {11, "CHAR", "'i'", 0x12, 1, 0x69},
        {11, "CHAR", "0", 0x13, 1, 0},
        {12, "LAB", "total", 0x14, 0, 0},
        {12, "LONG", "0", 0x14, 4, 0},
        {12, "LAB", "@averylongname", 0x18, 0, 0},
        {12, "WORD", "1", 0x18, 2, 1},
        {12, "WORD", "2", 0x1A, 2, 2},
        {12, "LAB", "@buffer", 0x1C, 0, 0},
        {12, "SKIP", "BYTE[10]", 0x1C, 10, 0},
        {12, "END", "", 0x26, 0, 0},
    };
    // This repeats Add inline: the slot is built, its operand is split, and it is appended as slot
    // codeCount.
    for (const Placed& item : code) {
        // Prefix and operand start empty and are filled by the SplitOperand call on the next line.
        bytecode::Instruction slot{item.line, item.opcode, "", "", item.address, item.size, item.value};
        bytecode::SplitOperand(item.operand, slot.prefix, slot.operand);
        bytecode::AppendSlot();
        bytecode::SetSlot(Bytecode.codeCount, slot);
    }
    const std::vector<bytecode::DataRecord> records = {
        {1, "file", "demo.c"},
        {2, "comment", "3:int main(void) {"},
        {4, "comment", "4:  total = 4;"},
        {6, "comment", "5:  return total;"},
        {8, "comment", "6:}"},
        {10, "comment", "7:"},
    };
    for (const bytecode::DataRecord& record : records) {
        bytecode::SetLccLine(record.line);
        bytecode::AppendData(record.kind, record.text);
    }
    // One external library is registered for the LIBS section. It is linked to "_putchar" and
    // takes one parameter.
    const int32_t library = bytecode::AddExternalLibrary("putchar");
    bytecode::Library(library).linkedTo = "_putchar";
    bytecode::Library(library).parameters = 1;
    // The data part is found and the opcodes are numbered before the packed pushes are counted,
    // the same order that Allocate uses.
    bytecode::FindDataStart();
    bytecode::AllocateOpcodes();
    // The three two-byte pushes of memory offsets use the push form $85.
    for (int k = 0; k < 3; ++k) bytecode::CountPackedOpcode(0x85);
    // These two texts are written into the FLAG block at the head of the generator file.
    Tables.PreprocessorText = "lcc preprocessor 4.2";
    Tables.CompilerText = "lcc 4.2 for the Propeller";
}

}  // namespace

// ---------------------------------------------------------------------------------
// Item lines

TEST_F(WriterTest, ItemBytesByOpcodeKind) {
    struct Row {
        Placed item;
        std::string line;  // the CODE line
    };
    // Every line at address 0x0040; the bytes start in column 9.
    const std::vector<Row> rows = {
        {{1, "BYTE", "200", 0x40, 1, 200}, "0040    C8                      BYTE    200"},
        {{1, "BYTE", "-1", 0x40, 1, -1}, "0040    FF                      BYTE    -1"},
        {{1, "CHAR", "'A'", 0x40, 1, 65}, "0040    41                      CHAR    'A'"},
        {{1, "WORD", "4660", 0x40, 2, 0x1234}, "0040    34 12                   WORD    4660"},
        {{1, "WORD", "70000", 0x40, 2, 70000}, "0040    70 11                   WORD    70000"},
        {{1, "LONG", "305419896", 0x40, 4, 0x12345678}, "0040    78 56 34 12             LONG    305419896"},
        {{1, "LONG", "-2", 0x40, 4, -2}, "0040    FE FF FF FF             LONG    -2"},
        {{1, "REAL", "1.0", 0x40, 4, 0x3F800000}, "0040    00 00 80 3F             REAL    1.0"},
        {{1, "SKIP", "BYTE[10]", 0x40, 10, 0}, "0040    00 [10]                 SKIP    BYTE[10]"},
        {{1, "SKIP", "LONG[5]", 0x40, 20, 0}, "0040    00 [20]                 SKIP    LONG[5]"},
        {{1, "SKIP", "BYTE[1]", 0x40, 1, 0}, "0040    00                      SKIP    BYTE[1]"},
        {{1, "NUM.S32", "#4", 0x40, 1, 0x02}, "0040    02                      NUM.S32 #4"},
        {{1, "NUM.S32", "#200", 0x40, 2, 200}, "0040    80 C8                   NUM.S32 #200"},
        {{1, "NUM.S32", "#300", 0x40, 3, 300}, "0040    81 01 2C                NUM.S32 #300"},
        {{1, "NUM.S32", "#1000000", 0x40, 4, 1000000}, "0040    82 0F 42 40             NUM.S32 #1000000"},
        {{1, "NUM.S32", "#-2", 0x40, 5, -2}, "0040    83 FF FF FF FE          NUM.S32 #-2"},
        {{1, "NUM.P32", "#MEM+@table", 0x40, 3, 0x0102}, "0040    85 01 02                NUM.P32 #MEM+@table"},
        {{1, "NUM.P32", "#ARG+4", 0x40, 2, 4}, "0040    88 04                   NUM.P32 #ARG+4"},
        {{1, "NUM.P32", "#LOC+258", 0x40, 3, 0x0102}, "0040    8D 01 02                NUM.P32 #LOC+258"},
        {{1, "NUM.P32", "#LOC+8", 0x40, 5, 8}, "0040    8F 00 00 00 08          NUM.P32 #LOC+8"},
        {{1, "NUM.I32", "#LIB+0", 0x40, 2, 0}, "0040    80 00                   NUM.I32 #LIB+0"},
        // Sizes that no push has are held to 1 and 5.
        {{1, "NUM.S32", "#7", 0x40, 0, 7}, "0040    07                      NUM.S32 #7"},
        {{1, "NUM.S32", "#7", 0x40, 9, 7}, "0040    83 00 00 00 07          NUM.S32 #7"},
        {{1, "SPR.P32", "#OUTA", 0x40, 2, 0x01F4}, "0040    F4 01                   SPR.P32 #OUTA"},
        {{1, "END", "", 0x40, 0, 0}, "0040                            END     "},
        {{1, "ADD.I32", "", 0x40, 1, 0}, "0040    C0                      ADD.I32 "},
        // A typed opcode shares the number of the opcode it collapses onto.
        {{1, "ADD.S08", "", 0x40, 1, 0}, "0040    C0                      ADD.S08 "},
        {{1, "ENT", "", 0x40, 1, 0}, "0040    C1                      ENT     "},
        // A library opcode that calls its routine pushes the library's index.
        {{1, "DIV.S32", "#LIB+1", 0x40, 2, 1}, "0040    80 01                   DIV.S32 #LIB+1"},
        // A conversion that needs no code has no bytes.
        {{1, "S2I.I32", "", 0x40, 0, 0}, "0040                            S2I.I32 "},
        // An address beyond 16 bits keeps the four columns.
        {{1, "BYTE", "1", 0x12345, 1, 1}, "2345    01                      BYTE    1"},
    };
    // Numbers ADD.I32, ENT and END before the rows are added, so that ADD.I32 gets $C0 and ENT
    // gets $C1, which are the bytes the rows expect.
    AddAll({{1, "ADD.I32", ""}, {1, "ENT", ""}, {1, "END", ""}});
    Allocate();
    // With the data start at 0, WriteItem never reaches it, so no DATA line appears before any
    // row.
    bytecode::SetDataStart(0);  // no DATA line here
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item.opcode + " " + row.item.operand);
        // Each row is appended as a new slot and written on its own. Only the row just added is
        // read from the store.
        Add(row.item);
        OpenItemFiles();
        // Sets the last-item kind to the row's own kind, so the writer sees no change between code
        // and data and adds no empty line.
        Writer.LastWasCode = !bytecode::IsDataItem(row.item.opcode);  // no separators here
        // The opcode, prefix and operand come from the stored slot. This way a split operand such
        // as "#MEM+@table" reaches WriteItem exactly as the store holds it.
        WriteItem(Bytecode.codeCount, "", row.item.opcode, bytecode::Slot(Bytecode.codeCount).prefix,
                  bytecode::Slot(Bytecode.codeCount).operand);
        // Crlf turns "\n" into the line ending the writer uses. Worked example for the WORD 70000
        // row: 70000 is $11170, the low 16 bits $1170 are written low byte first, so the bytes are
        // "70 11".
        EXPECT_EQ(ItemGenerator(), Crlf(row.line + "\n"));
    }
    // No row, including the sizes held to 1 and 5, counts as an error.
    EXPECT_EQ(shell::Status.ErrorCount, 0);
}

TEST_F(WriterTest, OpcodeWithoutNumberIsReported) {
    // DIV.S32 without a #LIB operand and the unknown XYZ.I32 both reach the writer with no opcode
    // number.
    AddAll({{1, "ENT", ""}, {1, "DIV.S32", "", 0x10, 1, 0}, {1, "XYZ.I32", "", 0x11, 1, 0}, {1, "END", ""}});
    Allocate();
    // Clearing the count here means the expected 2 comes from the two WriteItem calls alone.
    shell::Status.ErrorCount = 0;  // allocation reported XYZ.I32 already
    OpenItemFiles();
    Writer.LastWasCode = true;
    WriteItem(2, "", "DIV.S32", "", "");
    WriteItem(3, "", "XYZ.I32", "", "");
    // Each line is still written with its address and opcode, but with no bytes.
    EXPECT_EQ(ItemGenerator(), Crlf("0010                            DIV.S32 \n"
                                    "0011                            XYZ.I32 \n"));
    EXPECT_EQ(shell::Status.ErrorCount, 2);
}

// An instruction without code is counted before the head of the generator file is
// written, so that ERRS holds it and Compile cannot report "No errors detected" for the
// program; each such opcode is named once however often it is used.
TEST_F(WriterTest, InstructionsWithoutCodeAreCountedInTheErrsLine) {
    // DIV.S08 is used twice and XYZ.I32 once, yet ERRS holds 2 and the console names each opcode
    // once.
    AddAll({{1, "ENT", "", 0x00, 1},
            {2, "DIV.S08", "", 0x01, 1},  // stands for a library routine, but is no call of it
            {3, "DIV.S08", "", 0x02, 1},
            {4, "XYZ.I32", "", 0x03, 1},
            {5, "EXT", "", 0x04, 1},
            {6, "END", "", 0x05}});
    Allocate();
    shell::Status.ErrorCount = 0;  // allocation reported XYZ.I32 as unknown already
    // Any console output from allocation is dropped, so the comparison sees only what the writer
    // printed.
    fake.console.clear();
    WriteGeneratorFile("demo.c");
    EXPECT_EQ(shell::Status.ErrorCount, 2);
    EXPECT_EQ(Section("demo.$gn", "ERRS"), std::vector<std::string>{"2"});
    EXPECT_EQ(fake.console, Crlf("No opcode number for 'DIV.S08'\nNo opcode number for 'XYZ.I32'\n"));
}

TEST_F(WriterTest, LabelsOnItemLines) {
    struct Row {
        std::string label;
        std::string generator;  // the generator file's lines
        std::string listing;    // the listing's lines
    };
    const std::string item = "0040    C0                      ENT     ";
    const std::vector<Row> rows = {
        {"main", "0040    C0              main    ENT     \n", "0040    C0              main    ENT     \n"},
        {"abcdefg", "0040    C0              abcdefg ENT     \n", "0040    C0              abcdefg ENT     \n"},
        {"abcdefgh", std::string("0040") + (Blank24 + 4) + "abcdefgh\n" + item + "\n",
         std::string("0040") + (Blank24 + 4) + "abcdefgh\n\n" + item + "\n"},
        {"@verylonglabel", std::string("0040") + (Blank24 + 4) + "@verylonglabel\n" + item + "\n",
         std::string("0040") + (Blank24 + 4) + "@verylonglabel\n\n" + item + "\n"},
    };
    // ENT at 0x40 is numbered $C0, which is the byte that every row's item line shows.
    AddAll({{1, "ENT", "", 0x40, 1, 0}});
    Allocate();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        OpenItemFiles();
        Writer.LastWasCode = true;
        // Sets the label as the image walk would leave it pending before the item it names.
        Writer.PendingLabel = row.label;
        WriteItem(1, row.label, "ENT", "", "");
        // Writing the item uses up the pending label, so it cannot also appear on the next item.
        EXPECT_EQ(Writer.PendingLabel, "");
        EXPECT_EQ(ItemGenerator(), Crlf(row.generator));
        // Reads the listing directly, because ItemGenerator has already closed both files. Labels
        // of up to seven characters share the item line at column 25. Longer ones get a line of
        // their own with the address and twenty spaces, and in the listing an empty line follows
        // that line.
        EXPECT_EQ(folder.Read("item.Lst"), Crlf(row.listing));
    }
}

TEST_F(WriterTest, RecordsAppearInTheListingOnly) {
    struct Row {
        std::string kind, text, shown;
    };
    const std::vector<Row> rows = {
        {"comment", "12:int x = 5;", "; 0012 int x = 5;"},
        {"comment", "7:", "; 0007"},
        {"comment", "12345:  x++;", "; 12345   x++;"},
        {"comment", "no number here", "; no number here"},
        // Only digits before the colon make a line number; lcc's own comment lines are
        // source text, which may hold a colon of its own.
        {"comment", "x:y", "; x:y"},
        {"comment", "    case 0:  return 1;", ";     case 0:  return 1;"},
        {"comment", "12 :x", "; 12 :x"},
        {"comment", ":x", "; :x"},
        {"comment", "", "; "},
        {"file", "demo.c", "; demo.c"},
        {"weird", "text", "; weird text"},
    };
    // Records are indented to column 57, past the image columns of an item line.
    const std::string spaces56(56, ' ');
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        OpenItemFiles();
        // A record clears a pending separator but leaves the pending label for the next item.
        Writer.SeparatorPending = true;
        Writer.PendingLabel = "held";
        // A comment's digits before the colon become a line number padded to four places. For
        // example "7:" gives "; 0007" with nothing after it, while "12345:" keeps all five digits.
        // A file record shows its text only, and any other kind shows its kind before its text.
        WriteItem(0, "", row.kind, "", row.text);
        EXPECT_FALSE(Writer.SeparatorPending);
        EXPECT_EQ(Writer.PendingLabel, "held");
        // Records produce nothing in the generator file.
        EXPECT_EQ(ItemGenerator(), "");
        EXPECT_EQ(folder.Read("item.Lst"), Crlf(spaces56 + row.shown + "\n"));
    }
}

TEST_F(WriterTest, ConversionNotes) {
    struct Row {
        std::string opcode, note;
    };
    const std::vector<Row> rows = {
        {"I2F.F32", "; I32 -> F32"}, {"S2I.I08", "; S32 -> I08"}, {"F2S.S32", "; F32 -> S32"},
        {"P2P.P16", "; P32 -> P16"}, {"ADD.I32", ""},
    };
    AddAll({{1, "I2F.F32", ""}, {1, "S2I.I08", ""}, {1, "F2S.S32", ""}, {1, "P2P.P16", ""}, {1, "ADD.I32", ""}});
    // Every slot is overwritten with a #LIB+0 operand at 0x20 with size 2, so each item line
    // carries the same bytes, 80 00.
    for (int32_t n = 1; n <= 5; ++n)
        bytecode::SetSlot(n, bytecode::Instruction{1, rows[n - 1].opcode, "#LIB+", "0", 0x20, 2, 0});
    for (size_t n = 0; n < rows.size(); ++n) {
        SCOPED_TRACE(rows[n].opcode);
        OpenItemFiles();
        Writer.LastWasCode = true;
        WriteItem(static_cast<int32_t>(n + 1), "", rows[n].opcode, "#LIB+", "0");
        // The item line is the same for every row; only the listing adds a note.
        const std::string line = "0020    80 00                   " + rows[n].opcode + " #LIB+0";
        EXPECT_EQ(ItemGenerator(), Crlf(line + "\n"));
        const std::string noted =
            rows[n].note.empty() ? line : line + std::string(56 - line.size(), ' ') + rows[n].note;
        EXPECT_EQ(folder.Read("item.Lst"), Crlf(noted + "\n"));
    }
}

// ---------------------------------------------------------------------------------
// Separators and the image walk

TEST_F(WriterTest, SeparatorsBetweenCodeAndData) {
    // Items in order; the listing shows an empty line before END and at every change
    // between instructions and data (the first instruction counts as a change).
    AddAll({
        {1, "ENT", "", 0x00, 1, 0},       // 1
        {1, "EXT", "", 0x01, 1, 0},       // 2
        {2, "BYTE", "1", 0x02, 1, 1},     // 3
        {2, "SKIP", "BYTE[2]", 0x03, 2},  // 4: reserved room changes nothing
        {2, "WORD", "2", 0x05, 2, 2},     // 5
        {3, "RET.I32", "", 0x07, 1, 0},   // 6
        {3, "SKIP", "BYTE[3]", 0x08, 3},  // 7
        {3, "EXT", "", 0x0B, 1, 0},       // 8
        {4, "END", "", 0x0C, 0, 0},       // 9
    });
    // Opcode numbers are needed before the walk. Setting the data start to 0 on the next line
    // keeps the DATA line out of the walk.
    Allocate();
    bytecode::SetDataStart(0);  // no DATA line in this walk
    OpenItemFiles();
    // Writes each slot in order, as the full image walk would, so the separators come from the
    // changes between items alone.
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n)
        WriteItem(n, "", bytecode::Slot(n).opcode, bytecode::Slot(n).prefix, bytecode::Slot(n).operand);
    std::vector<std::string> shown;
    // Columns 33 to 39 hold the opcode. Empty lines are kept as "", so the separators show up in
    // the list.
    for (const std::string& line : TextLines(ItemListing())) shown.push_back(line.empty() ? "" : line.substr(32, 7));
    const std::vector<std::string> expected = {"",     "ENT    ", "EXT    ", "",        "BYTE   ", "SKIP   ", "WORD   ",
                                               "",     "RET.I32", "SKIP   ", "EXT    ", "",        "END    "};
    EXPECT_EQ(shown, expected);
}

TEST_F(WriterTest, DataLineAtTheStartOfTheDataPart) {
    // No data at all: the data part starts at END.
    AddAll({{1, "LAB", "main", 0}, {1, "ENT", "", 0, 1}, {1, "EXT", "", 1, 1}, {2, "END", "", 2, 0}});
    Allocate();
    // dataStart is END's slot number, 4, so the DATA line is written just before END.
    ASSERT_EQ(Bytecode.dataStart, 4);
    // /NOLIST keeps the listing file from being written, so only the generator file is checked.
    shell::Command.OptionsText = "/NOLIST";
    // The label main is pending when ENT is written, so it shares ENT's line.
    WriteGeneratorFile("demo.c");
    const std::vector<std::string> code = Section("demo.$gn", "CODE");
    const std::vector<std::string> expected = {"0000    C0              main    ENT     ",
                                               "0001    C1                      EXT     ", "DATA",
                                               "0002                            END     "};
    EXPECT_EQ(code, expected);
}

TEST_F(WriterTest, RecordsGoBeforeTheInstructionsOfTheirLine) {
    AddAll({{2, "ENT", "", 0, 1}, {3, "EXT", "", 1, 1}, {3, "END", "", 2, 0}});
    AddRecord(1, "file", "a.c");
    AddRecord(3, "comment", "9:}");
    AddRecord(7, "comment", "10:");
    Allocate();
    // /NOMAKE keeps the generator file from being written, so only the listing is checked.
    shell::Command.OptionsText = "/NOMAKE";
    WriteGeneratorFile("demo.c");
    std::vector<std::string> lines = TextLines(folder.Read("demo.Lst"));
    // The opcode lines of the listing come just before the image, so the 13 lines compared start
    // at the first of them.
    auto start = std::find(lines.begin(), lines.end(), "        C0                      OPC     ENT");
    ASSERT_NE(start, lines.end());
    // The line count is checked first, so a short listing fails cleanly instead of reading past
    // its end.
    ASSERT_GE(lines.end() - start, 13);
    const std::vector<std::string> image(start, start + 13);
    const std::string spaces56(56, ' ');
    // The file record takes the place of the separator after the opcode lines; the first
    // instruction then brings its own.
    const std::vector<std::string> expected = {
        "        C0                      OPC     ENT",
        "        C1                      OPC     EXT",
        spaces56 + "; a.c",
        "",
        "0000    C0                      ENT     ",
        spaces56 + "; 0009 }",
        "0001    C1                      EXT     ",
        "",
        "",
        "0002                            END     ",
        spaces56 + "; 0010",
        "",
        std::string(80, '*'),
    };
    EXPECT_EQ(image, expected);
}

TEST_F(WriterTest, LabelsInARowAndALabelLeftAtTheEnd) {
    AddAll({{1, "LAB", "first", 0}, {1, "LAB", "second", 0}, {1, "ENT", "", 0, 1}, {1, "EXT", "", 1, 1},
            {2, "LAB", "after", 2}, {2, "LAB", "@atthe_end", 2}});
    // "first" and "second" are both pending before ENT, and only the last one, "second", is
    // written. "after" is replaced in the same way by "@atthe_end".
    Allocate();
    shell::Command.OptionsText = "/NOLIST";
    WriteGeneratorFile("demo.c");
    // "@atthe_end" has ten characters, so it stands alone at 0002 after DATA. No item follows it
    // to share a line with.
    const std::vector<std::string> expected = {
        "0000    C0              second  ENT     ",
        "0001    C1                      EXT     ",
        "DATA",
        std::string("0002") + (Blank24 + 4) + "@atthe_end",
    };
    EXPECT_EQ(Section("demo.$gn", "CODE"), expected);

    // A short label left over stands on an item line of its own at the next address.
    bytecode::BytecodeInit("ASSEMBLER");
    // The store is cleared, but the opcode numbers from the first allocation are kept, so ENT and
    // EXT are still $C0 and $C1. There is no END, and the short leftover label gets a blank item
    // line at 0002.
    AddAll({{1, "ENT", "", 0, 1}, {1, "EXT", "", 1, 1}, {2, "LAB", "tail", 2}});
    WriteGeneratorFile("demo.c");
    const std::vector<std::string> expectedShort = {
        "0000    C0                      ENT     ",
        "0001    C1                      EXT     ",
        "DATA",
        "0002                    tail            ",
    };
    EXPECT_EQ(Section("demo.$gn", "CODE"), expectedShort);
}

TEST_F(WriterTest, DeletedAndEmptySlotsAreNoPartOfTheImage) {
    // Allocating over ENT, EXT and END first gives the opcodes their numbers. The cleared store
    // that follows is written with those numbers.
    AddAll({{1, "ENT", ""}, {1, "EXT", ""}, {1, "END", ""}});
    Allocate();
    bytecode::BytecodeInit("ASSEMBLER");
    // Slots whose opcode is "---" or empty produce no line and end no variable run. This is why @v
    // still names the BYTE that follows the deleted slot.
    AddAll({{1, "ENT", "", 0, 1}, {1, "---", "", 0, 1}, {1, "", "", 0, 1}, {1, "EXT", "", 1, 1},
            {2, "LAB", "@v", 2}, {2, "---", "", 2}, {2, "BYTE", "5", 2, 1, 5}, {3, "END", "", 3}});
    shell::Command.OptionsText = "/NOLIST";
    WriteGeneratorFile("demo.c");
    const std::vector<std::string> code = {
        "0000    C0                      ENT     ",
        "0001    C1                      EXT     ",
        "DATA",
        "0002    05              @v      BYTE    5",
        "0003                            END     ",
    };
    EXPECT_EQ(Section("demo.$gn", "CODE"), code);
    // The VARS section opens with a count line, then one line per variable giving its directive,
    // address, name and value.
    EXPECT_EQ(Section("demo.$gn", "VARS"), (std::vector<std::string>{"1", "BYTE 0002 @v = 5"}));
}

// ---------------------------------------------------------------------------------
// Sections

TEST_F(WriterTest, VariablesSection) {
    struct Row {
        std::string name;
        std::vector<Placed> program;
        std::vector<std::string> vars;  // count line and entries
    };
    // Only the first item of a run needs an address, because the entry shows the first item's
    // address.
    const std::vector<Row> rows = {
        {"zero array", {{1, "LAB", "@a"}, {1, "LONG", "0", 0x10}, {1, "LONG", "0"}, {1, "LONG", "0"}},
         {"1", "LONG 0010 @a[3]"}},
        {"single value", {{1, "LAB", "@w"}, {1, "WORD", "255", 0x12}}, {"1", "WORD 0012 @w = 255"}},
        {"values", {{1, "LAB", "@table"}, {1, "LONG", "1", 0x10}, {1, "LONG", "2"}, {1, "LONG", "3"}},
         {"1", "LONG 0010 @table[3] = 1,2,3"}},
        {"some zero", {{1, "LAB", "@z"}, {1, "BYTE", "0", 0x20}, {1, "BYTE", "7"}}, {"1", "BYTE 0020 @z[2] = 0,7"}},
        {"characters", {{1, "LAB", "@s"}, {1, "CHAR", "'h'", 0x30}, {1, "CHAR", "' '"}, {1, "CHAR", "0"}},
         {"1", "CHAR 0030 @s[3] = 'h',' ',0"}},
        {"real", {{1, "LAB", "@r"}, {1, "REAL", "1.5", 0x34}}, {"1", "REAL 0034 @r = 1.5"}},
        {"run ends at another directive",
         {{1, "LAB", "@m"}, {1, "WORD", "1", 0x40}, {1, "LONG", "2", 0x42}},
         {"1", "WORD 0040 @m = 1"}},
        {"run ends at a label",
         {{1, "LAB", "@p"}, {1, "BYTE", "1", 0x50}, {1, "LAB", "@q"}, {1, "BYTE", "2", 0x51}},
         {"2", "BYTE 0050 @p = 1", "BYTE 0051 @q = 2"}},
        {"reserved room", {{1, "LAB", "@buffer"}, {1, "SKIP", "LONG[5]", 0x30}}, {"1", "LONG 0030 @buffer[5]"}},
        {"reserved room without brackets", {{1, "LAB", "@raw"}, {1, "SKIP", "LONG5", 0x30}}, {"1", "LONG 0030 @raw"}},
        {"reserved room, short operand", {{1, "LAB", "@e"}, {1, "SKIP", "BY", 0x30}}, {"1", "BY   0030 @e"}},
        {"reserved room, no operand", {{1, "LAB", "@n"}, {1, "SKIP", "", 0x30}}, {"1", "     0030 @n"}},
        {"named label", {{1, "LAB", "count"}, {1, "LONG", "0", 0x10}}, {"0"}},
        {"label before code", {{1, "LAB", "@f"}, {1, "ENT", ""}}, {"0"}},
        {"label before a label", {{1, "LAB", "@x"}, {1, "LAB", "@y"}, {1, "BYTE", "1", 4}},
         {"1", "BYTE 0004 @y = 1"}},
        {"label at the end", {{1, "BYTE", "1"}, {1, "LAB", "@last"}}, {"0"}},
    };
    // Each row rebuilds the store from empty and writes only the generator file.
    shell::Command.OptionsText = "/NOLIST";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the store for each row, so the previous row's items cannot join this row's runs.
        bytecode::BytecodeInit("ASSEMBLER");
        AddAll(row.program);
        WriteGeneratorFile("demo.c");
        // Labels without "@", labels followed by code or by no item at all, and all-zero runs give
        // the forms shown. For example three LONG 0 items under @a give "@a[3]" with no values.
        EXPECT_EQ(Section("demo.$gn", "VARS"), row.vars);
    }
}

TEST_F(WriterTest, FunctionsSectionAndMethodList) {
    struct Row {
        std::string symbols;             // the ".$sy" file, "" for none
        std::vector<std::string> subs;   // SUBS count and entries
        std::vector<std::string> block;  // the listing's method block after its title
    };
    const std::string declared = "function helper type=void function(int,int) declared at 1\n";
    const std::vector<Row> rows = {
        {"", {"0"}, {"None"}},
        {"global total type=int\n", {"0"}, {"None"}},
        {"function main type=int function(void) defined at 3\n" + declared,
         {"2", "0123 main int(void)", "---- helper void(int,int)"},
         {"Addr          Method        Parameters", "", "0123          main          int(void)",
          "----          helper        void(int,int)"}},
        {"function f = char function(int,char*) x\n", {"1", "---- f char(int,char*)"},
         {"Addr          Method        Parameters", "", "----          f             char(int,char*)"}},
        // Malformed lines: no "=", no " function", no "(", no ")", no name.
        {"function g function(int)\n", {"1", "---- g (int)"},
         {"Addr          Method        Parameters", "", "----          g             (int)"}},
        {"function h type=int(int)\n", {"1", "---- h int(int)"},
         {"Addr          Method        Parameters", "", "----          h             int(int)"}},
        {"function k type=int\n", {"1", "---- k int"},
         {"Addr          Method        Parameters", "", "----          k             int"}},
        {"function m type=char function(int\n", {"1", "---- m char(int"},
         {"Addr          Method        Parameters", "", "----          m             char(int"}},
        {"function k\nfunction   =\nfunction \nfunctions x type=int\n function y type=int\n",
         {"2", "---- k ", "---- = "},
         {"Addr          Method        Parameters", "", "----          k             ",
          "----          =             "}},
        {"function averyveryverylongname type=int function()\n", {"1", "---- averyveryverylongname int()"},
         {"Addr          Method        Parameters", "", "----          averyveryverylongname int()"}},
    };
    // The label main at 0x0123 gives the method main its address, while helper, which has no
    // label, shows "----".
    AddAll({{1, "ENT", "", 0, 1}, {1, "LAB", "main", 0x0123}, {1, "ENT", "", 0x0123, 1}, {2, "END", "", 0x124}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.symbols);
        // When the row has no symbols file, any file left by an earlier row is removed, so the
        // "None" block really has no file.
        if (row.symbols.empty())
            std::remove((folder.path + "/demo.$sy").c_str());
        else
            folder.Write("demo.$sy", Crlf(row.symbols));
        // The same store is written once for each row; only the symbols file changes.
        WriteGeneratorFile("demo.c");
        EXPECT_EQ(Section("demo.$gn", "SUBS"), row.subs);
        std::vector<std::string> lines = TextLines(folder.Read("demo.Lst"));
        auto title = std::find(lines.begin(), lines.end(), "Method List");
        ASSERT_NE(title, lines.end());
        EXPECT_EQ(*(title + 1), "===========");
        std::vector<std::string> block;
        // Starts three lines after the title, past the underline and the empty line, and stops at
        // the library block's title.
        for (auto at = title + 3; at != lines.end() && *at != "Libaries Used"; ++at) block.push_back(*at);
        // Drops the last collected line, the empty line that comes before the library block.
        block.pop_back();  // the empty line before the library block
        EXPECT_EQ(block, row.block);
    }
}

TEST_F(WriterTest, ExportedMethodListUnderObject) {
    folder.Write("demo.$sy", Crlf("function main type=int function(void)\n"));
    // Under /OBJECT the method block is titled "Exported Method List" instead of "Method List".
    shell::Command.OptionsText = "/OBJECT/NOMAKE";
    WriteGeneratorFile("demo.c");
    const std::string listing = folder.Read("demo.Lst");
    EXPECT_NE(listing.find(Crlf("\nExported Method List\n====================\n\nAddr")), std::string::npos);
    EXPECT_EQ(listing.find("\nMethod List"), std::string::npos);
}

TEST_F(WriterTest, LibrariesAndOpcodesSections) {
    // ADD.S08 collapses onto ADD.I32, so both share one number. DIV.S32 with #LIB+0, F2F.F32 and
    // END get no entry in OPCS.
    AddAll({{1, "ENT", ""}, {1, "ADD.S08", ""}, {1, "ADD.I32", ""}, {1, "DIV.S32", "#LIB+0"}, {1, "LMM", ""},
            {1, "F2F.F32", ""}, {1, "EXT", ""}, {2, "END", ""}});
    const int32_t div = bytecode::AddInternalLibrary("DIV.S32");
    bytecode::Library(div).linkedTo = "LIB_DIV_S32";
    bytecode::Library(div).parameters = 2;
    const int32_t put = bytecode::AddExternalLibrary("putchar");
    bytecode::Library(put).linkedTo = "_putchar";
    bytecode::Library(put).parameters = 1;
    // This library's parameters are never set, so its LIBS line ends in 0. Its name and link are
    // too long for their columns and are followed by one space each.
    const int32_t longName = bytecode::AddExternalLibrary("averylongname");
    bytecode::Library(longName).linkedTo = "_averylongname_routine";
    Allocate();
    // Counts two packed pushes, so OPCS lists 84 and B3 ahead of the core opcodes, in order of
    // number.
    bytecode::CountPackedOpcode(132);
    bytecode::CountPackedOpcode(0xB3);
    shell::Command.OptionsText = "/NOLIST";
    WriteGeneratorFile("demo.c");
    EXPECT_EQ(Section("demo.$gn", "LIBS"),
              (std::vector<std::string>{"3", "DIV.S32 LIB_DIV_S32     2", "putchar _putchar        1",
                                        "averylongname _averylongname_routine 0"}));
    EXPECT_EQ(Section("demo.$gn", "OPCS"),
              (std::vector<std::string>{"6", "84 NUM.K1M", "B3 NUM.LZ3", "C0 ADD.I32", "C1 ENT", "C2 EXT", "C3 LMM"}));

    // With the library store and opcode list emptied, both sections are reduced to a count of 0.
    bytecode::InitLibraryStore();
    bytecode::InitOpcodeList();
    WriteGeneratorFile("demo.c");
    EXPECT_EQ(Section("demo.$gn", "LIBS"), std::vector<std::string>{"0"});
    EXPECT_EQ(Section("demo.$gn", "OPCS"), std::vector<std::string>{"0"});
}

TEST_F(WriterTest, HeadOfTheGeneratorFile) {
    AddAll({{1, "END", ""}});
    // The options text is copied unchanged onto the line after FLAG.
    shell::Command.OptionsText = "/XTAL1/NOLIST";
    // ERRS shows the error count as it stands when the head is written. The count is 2 here,
    // because this program has no instruction without code that would add to it.
    shell::Status.ErrorCount = 2;
    shell::Options.KernelName = "kernels\\Kernel_110";
    Tables.PreprocessorText = "cpp";
    Tables.CompilerText = "rcc";
    WriteGeneratorFile("demo.c");
    // END is the only slot, so the data part starts at it and DATA comes first in CODE.
    EXPECT_EQ(folder.Read("demo.$gn"), Crlf("\nFLAG\n/XTAL1/NOLIST\ncpp\nrcc\n\nKERN\nkernels\\Kernel_110\n\n"
                                            "ERRS\n2\n\n"
                                            "LIBS\n0\n\nOPCS\n0\n\nVARS\n0\n\nSUBS\n0\n\n"
                                            "CODE\nDATA\n0000                            END     \n\n"));
}

TEST_F(WriterTest, NoMakeAndNoList) {
    struct Row {
        std::string options, logExtension;
        bool generator, listing;
        std::string base;
    };
    const std::vector<Row> rows = {
        {"", "", true, true, "demo"},
        {"/NOMAKE", "", false, true, "demo"},
        {"/NOLIST", "", true, false, "demo"},
        {"/NOLIST/NOMAKE", "", false, false, "demo"},
        {"/nomake", "", false, true, "demo"},
        {"", ".Lcc", true, true, "demo.Lcc"},
    };
    AddAll({{1, "ENT", "", 0, 1}, {2, "END", "", 1}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options + " " + row.logExtension);
        // Removing the files left by the previous row means that Exists reports only what this run
        // created.
        std::remove((folder.path + "/" + row.base + ".$gn").c_str());
        std::remove((folder.path + "/" + row.base + ".Lst").c_str());
        shell::Command.OptionsText = row.options;
        // A log extension becomes part of the base name, so ".Lcc" gives demo.Lcc.$gn and
        // demo.Lcc.Lst.
        shell::Console.LogExtension = row.logExtension;
        WriteGeneratorFile("demo.c");
        // The options are matched regardless of letter case, as the "/nomake" row shows.
        EXPECT_EQ(folder.Exists(row.base + ".$gn"), row.generator);
        EXPECT_EQ(folder.Exists(row.base + ".Lst"), row.listing);
        // Both files are closed after writing, even when one was never created.
        EXPECT_FALSE(shell::IsOpen(Writer.GeneratorFile));
        EXPECT_FALSE(shell::IsOpen(Writer.ListingFile));
    }
}

TEST_F(WriterTest, FilesBesideTheProgram) {
    AddAll({{1, "END", ""}});
    // Writing a file into sub creates the folder, so the program's files can be written beside it.
    folder.Write("sub/keep.txt", "");
    // The backslash path is taken as a folder, and each output takes the program's base name in
    // that folder.
    WriteGeneratorFile("sub\\prog.c");
    EXPECT_TRUE(folder.Exists("sub/prog.$gn"));
    EXPECT_TRUE(folder.Exists("sub/prog.Lst"));
    // A file that cannot be created is a counted error, not a crash.
    WriteGeneratorFile("missing\\prog.c");
    // No folder named missing exists, so the files cannot be created. The test expects two counted
    // errors by the end.
    EXPECT_EQ(shell::Status.ErrorCount, 2);
}

// ---------------------------------------------------------------------------------
// Listing blocks

TEST_F(WriterTest, PackedNumbersAndFullOpcodeListsUnderListAll) {
    AddAll({{1, "ENT", ""}, {2, "END", ""}});
    Allocate();
    shell::Command.OptionsText = "/NOMAKE";
    // A plain listing has only the allocated-opcode block, with one line for ENT, numbered $C0 and
    // counted once.
    WriteGeneratorFile("demo.c");
    std::string listing = folder.Read("demo.Lst");
    EXPECT_EQ(listing.find("Packed Number List"), std::string::npos);
    EXPECT_EQ(listing.find("Core Opcode List"), std::string::npos);
    EXPECT_NE(listing.find(Crlf("Opcodes Allocated\n=================\n\nOpc           Count         Opcode\n\n"
                                "$C0           1             ENT\n")),
              std::string::npos);

    // /LIST:ALL adds the packed-number table and the full opcode lists to the listing.
    shell::Command.OptionsText = "/NOMAKE/LIST:ALL";
    WriteGeneratorFile("demo.c");
    listing = folder.Read("demo.Lst");
    const std::string heading = "                x00xxxxx        x01xxxxx        x10xxxxx        x11xxxxx";
    EXPECT_NE(listing.find(Crlf("\n\nPacked Number List\n==================\n\n" + heading + "\n\n"
                                "xxx00000        00000001        00000000        FFFFFFFE        FFFFFFFF\n")),
              std::string::npos);
    EXPECT_NE(listing.find(Crlf("xxx00100        00000010        0000000F        FFFFFFEF        FFFFFFF0\n")),
              std::string::npos);
    EXPECT_NE(listing.find(Crlf("xxx11111        80000000        7FFFFFFF        7FFFFFFF        80000000\n\n"
                                "Opcode List\n")),
              std::string::npos);
    EXPECT_NE(listing.find("Core Opcode List"), std::string::npos);
    EXPECT_NE(listing.find("Library Opcode List ( Floating Point )"), std::string::npos);
    EXPECT_NE(listing.find("Index         Opc           Count         Opcode        Mapped        Link To"),
              std::string::npos);
}

TEST_F(WriterTest, LogOfTheWriter) {
    AddAll({{1, "END", ""}});
    // With Verbose set, the writer prints one line per file created and one per listing block.
    shell::Options.Verbose = true;
    WriteGeneratorFile("demo.c");
    EXPECT_EQ(fake.console, Crlf("Creating generator file demo.$gn\nCreating listing file demo.Lst\n"
                                 "   Listing allocated opcodes\n   Listing methods\n   Listing libraries\n"));
}

// ---------------------------------------------------------------------------------
// Whole files

TEST_F(WriterTest, DemoProgramFilesMatchTheExpectedFiles) {
    BuildDemoProgram();
    // The symbols file for the demo comes from the fixture folder, next to the expected output
    // files.
    folder.Write("demo.$sy", ReadTestFile("generator/writer/demo.$sy"));
    shell::Command.OptionsText = "/XTAL1/PLL16";
    WriteGeneratorFile("demo.c");
    EXPECT_EQ(folder.Read("demo.$gn"), ReadTestFile("generator/writer/demo.$gn"));
    EXPECT_EQ(folder.Read("demo.Lst"), ReadTestFile("generator/writer/demo.Lst"));
    EXPECT_EQ(shell::Status.ErrorCount, 0);
    // An empty console shows that no error line was printed while writing.
    EXPECT_EQ(fake.console, "");
}

namespace {

// The bytes of the Spin file's image lines ("LccCode Byte    $01, $02" and "$00 [n]"),
// read from the data part (columns 17 to 48).
std::vector<int> SpinImageBytes(const std::string& spin) {
    // Collects the image bytes in order, with each reserved-room item expanded to its count of
    // zero bytes.
    std::vector<int> bytes;
    for (const std::string& line : TextLines(spin)) {
        // Only lines with "Byte" in columns 9 to 12 carry image bytes, and lines shorter than 17
        // columns are skipped.
        if (line.size() < 17 || line.compare(8, 4, "Byte") != 0) continue;
        // Columns 17 to 48 hold the byte list, with trailing spaces removed.
        std::string data = shell::TrimRight(line.substr(16, 32));
        for (size_t at = 0; at < data.size();) {
            // Items are separated by ", ". The last item ends at the end of the text.
            const size_t end = std::min(data.find(", ", at), data.size());
            const std::string item = data.substr(at, end - at);
            // The text after "$" is read as hexadecimal.
            const int value = static_cast<int>(shell::HexValue(item.substr(1)));
            const size_t open = item.find('[');
            // An item with "[n]" stands for n copies of its value; any other item counts once.
            const int count = open == std::string::npos ? 1 : shell::RoundedValue(item.substr(open + 1));
            bytes.insert(bytes.end(), static_cast<size_t>(count), value);
            // Skips past the separator. An index beyond the text ends the loop.
            at = end + 2;
        }
    }
    return bytes;
}

// The bytes of the CODE section's item lines, as the section holds them.
std::vector<int> CodeSectionBytes(const std::vector<std::string>& code) {
    std::vector<int> bytes;
    for (const std::string& line : code) {
        // Lines with no byte in column 9 are skipped: DATA, END, lines that carry only a label,
        // and label lines of their own.
        if (line.size() < 10 || line[8] == ' ') continue;
        // A reserved-room line ("00 [10]") has "[" in column 12, and the count after it becomes
        // that many zero bytes.
        if (line.size() > 11 && line[11] == '[') {
            bytes.insert(bytes.end(), static_cast<size_t>(shell::RoundedValue(line.substr(12))), 0);
            continue;
        }
        // Reads two hex digits every three columns from column 9 until the next space. For example
        // "85 01 02" gives $85, $01, $02.
        for (size_t at = 8; at + 1 < line.size() && line[at] != ' '; at += 3)
            bytes.push_back(static_cast<int>(shell::HexValue(line.substr(at, 2))));
    }
    return bytes;
}

}  // namespace

TEST_F(WriterTest, RoundTripThroughTheGeneratorFileReader) {
    // A program with every kind of item, placed by hand.
    AddAll({
        {1, "NUM.P32", "#MEM+main", 0x00, 3, 0x000C},
        {1, "JPI", "", 0x03, 1},
        {2, "LAB", "@msg", 0x04},
        {2, "CHAR", "'o'", 0x04, 1, 'o'},
        {2, "CHAR", "'k'", 0x05, 1, 'k'},
        {2, "CHAR", "0", 0x06, 1, 0},
        {3, "LAB", "sum", 0x07},
        {3, "ENT", "", 0x07, 1},
        {3, "NUM.P32", "#ARG+0", 0x08, 2, 0},
        {3, "GTI.I32", "", 0x0A, 1},
        // no byte at 0x0B: the reader fills the gap
        {4, "LAB", "main", 0x0C},
        {4, "ENT", "", 0x0C, 1},
        {4, "NUM.S32", "#-2", 0x0D, 5, -2},
        {4, "NUM.S32", "#1000", 0x12, 3, 1000},
        {4, "NUM.P32", "#LOC+4", 0x15, 2, 4},
        {4, "SPR.P32", "#OUTA", 0x17, 2, 0x01F4},
        {4, "DIV.S32", "#LIB+0", 0x19, 2, 0},
        {4, "LMM", "", 0x1B, 1},
        {4, "S2I.I32", "", 0x1C, 0},
        {4, "NUM.S32", "#1", 0x1C, 1, 0x00},
        {4, "RET.I32", "", 0x1D, 1},
        {4, "EXT", "", 0x1E, 1},
        {5, "LAB", "count", 0x1F},
        {5, "BYTE", "200", 0x1F, 1, 200},
        {5, "LAB", "@averylongtable", 0x20},
        {5, "WORD", "4660", 0x20, 2, 0x1234},
        {5, "WORD", "0", 0x22, 2, 0},
        {5, "LAB", "@l", 0x24},
        {5, "LONG", "-2", 0x24, 4, -2},
        {5, "LAB", "@f", 0x28},
        {5, "REAL", "1.0", 0x28, 4, 0x3F800000},
        {5, "LAB", "@buf", 0x2C},
        {5, "SKIP", "LONG[3]", 0x2C, 12},
        {5, "LAB", "@one", 0x38},
        {5, "SKIP", "BYTE[1]", 0x38, 1},
        {6, "END", "", 0x39},
    });
    AddRecord(3, "comment", "1:int sum(int a) { return a; }");
    const int32_t div = bytecode::AddInternalLibrary("DIV.S32");
    bytecode::Library(div).linkedTo = "LIB_DIV_S32";
    bytecode::Library(div).parameters = 2;
    // Numbers the core opcodes of the program. The packed pushes that the items use are counted by
    // hand on the next line.
    Allocate();
    // Each push form in the program is counted once, for example $83 for the five-byte NUM.S32 #-2
    // and $81 for the three-byte NUM.S32 #1000.
    for (int number : {0x85, 0x88, 0x83, 0x81, 0x8C, 0x80}) bytecode::CountPackedOpcode(number);
    // Each symbol line supplies a method for SUBS. Only sum and main have labels in the program,
    // so ext stays "----".
    folder.Write("demo.$sy", Crlf("function sum type=int function(int) defined\nfunction main type=void "
                                  "function(void) defined\nfunction ext type=int function(int,int) declared\n"));
    shell::Command.OptionsText = "/NOLIST";
    WriteGeneratorFile("demo.c");
    // The read-back below only means something if writing produced no errors.
    ASSERT_EQ(shell::Status.ErrorCount, 0);

    // Read back by Compile's reader with a small kernel template.
    folder.Write("Kernel_W.Spin", Crlf("' <<KERNEL FOR LCC>>\nPUB Start\n' <<INSERT METHODS>>\n"
                                       "' <<FINISH METHODS>>\nDAT\n"
                                       "' <<INSERT LCCCODE>>\n' <<FINISH LCCCODE>>\n' <<INSERT VARNAMES>>\n"
                                       "' <<FINISH VARNAMES>>\n"));
    // Clears the generator state, so the tables below hold only what the reader took from
    // demo.$gn.
    ResetGenerator();
    shell::Command.OptionsText = "";
    shell::Current.InputFile = "demo.$gn";
    shell::Current.InputPathBase = "demo";
    // Reads demo.$gn with the kernel template Kernel_W.Spin and writes demo.Spin.
    GenerateSpin();
    EXPECT_EQ(shell::Status.ErrorCount, 0);

    // Built from the items' placed values: pushes are written high byte first, WORD, LONG and REAL
    // low byte first. For example 0x1234 becomes 34 12 and -2 becomes FE FF FF FF.
    const std::vector<int> expected = {
        0x85, 0x00, 0x0C, 0xC3,                          // NUM.P32 #MEM+main, JPI
        'o',  'k',  0x00,                                // the string
        0xC0, 0x88, 0x00, 0xC2,                          // sum
        0x00,                                            // the gap
        0xC0, 0x83, 0xFF, 0xFF, 0xFF, 0xFE, 0x81, 0x03, 0xE8, 0x8C, 0x04,  // main
        0xF4, 0x01, 0x80, 0x00, 0xC4, 0x00, 0xC5, 0xC1,  // SPR, library call, RET, EXT
        200,  0x34, 0x12, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F,  // data
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,     // reserved room
    };
    std::vector<int> codeBytes = expected;
    // Index 11 is the gap byte after the four bytes of the jump, the three characters and the four
    // bytes of sum. The CODE section has no line for it.
    codeBytes.erase(codeBytes.begin() + 11);  // the gap has no line of its own
    EXPECT_EQ(CodeSectionBytes(Section("demo.$gn", "CODE")), codeBytes);
    const std::string spin = folder.Read("demo.Spin");
    EXPECT_EQ(SpinImageBytes(spin), expected);
    // The Spin file marks the byte $C8, the value of BYTE 200 at 0x1F, with LccData.
    EXPECT_NE(spin.find("LccData Byte    $C8"), std::string::npos);

    // The tables hold what the sections say.
    ASSERT_EQ(Tables.LibraryTable.size(), 1u);
    // The library entry keeps the name, link and parameter count given in LIBS.
    EXPECT_EQ(Tables.LibraryTable[0].name + "|" + Tables.LibraryTable[0].linkedTo, "DIV.S32|LIB_DIV_S32");
    EXPECT_EQ(Tables.LibraryTable[0].parameters, 2);
    std::string opcodes;
    for (const OpcodeEntry& entry : Tables.OpcodeTable)
        opcodes += shell::HexText(entry.number, 2) + " " + entry.name + ",";
    // The opcode table lists the read-back opcodes in order of number, with underscores in their
    // names.
    EXPECT_EQ(opcodes, "80 NUM_K1,81 NUM_K2,83 NUM_K4,85 NUM_K2M,88 NUM_K1A,8C NUM_K1L,C0 ENT,C1 EXT,C2 GTI_I32,"
                       "C3 JPI,C4 LMM,C5 RET_I32,C6 SPR_I32,");
    std::string variables;
    for (const VariableEntry& entry : Tables.VariableTable)
        variables += std::to_string(entry.type) + " " + shell::HexText(entry.address, 4) + " " + entry.name + ",";
    // Each variable is listed with its address and the same text that its VARS entry had.
    EXPECT_EQ(variables, "3 0004 @msg[3] = 'o','k',0,2 0020 @averylongtable[2] = 4660,0,4 0024 @l = -2,"
                         "5 0028 @f = 1.0,4 002C @buf[3],1 0038 @one[1],");
    std::string methods;
    for (const MethodEntry& entry : Tables.MethodTable)
        methods += entry.address + " " + entry.name + " " + entry.signature + ",";
    // Methods keep the address text from SUBS, including "----" for ext, which has no label.
    EXPECT_EQ(methods, "0007 sum int(int),000C main void(void),---- ext int(int,int),");
    // sum is reached through its address 0007 and main through 000C. The Spin file shows sum with
    // Kernel_Call and main with Kernel_Run.
    EXPECT_NE(spin.find("  return Kernel_Call( @LccCode + $0007 )"), std::string::npos);
    EXPECT_NE(spin.find("  Kernel_Run( @LccCode + $000C )"), std::string::npos);
}

// A large program is written whole (its speed is measured by bench/generator_bench.cpp).
TEST_F(WriterTest, LargeProgramIsWrittenWhole) {
    // 25000 groups of four items each, eight bytes apart. Each group has a label, a LONG, an ENT
    // and a push.
    const int32_t count = 100000;
    for (int32_t n = 1; n <= count / 4; ++n) {
        const int32_t address = n * 8;
        Add({n, "LAB", "@v" + std::to_string(n), address});
        Add({n, "LONG", std::to_string(n), address, 4, n});
        Add({n, "ENT", "", address + 4, 1});
        // Every push names @v1. Its placed value, 8, is that label's address.
        Add({n, "NUM.P32", "#MEM+@v1", address + 5, 3, 8});
        // One comment record per group, on the group's line. Records appear only in the listing,
        // so they do not change the generator counts below.
        AddRecord(n, "comment", std::to_string(n) + ":x = " + std::to_string(n) + ";");
    }
    // END goes after the last group's bytes. Its address does not enter the counts checked.
    Add({count, "END", "", count * 2 + 8});
    Allocate();
    folder.Write("demo.$sy", Crlf("function main type=int function(void)\n"));
    WriteGeneratorFile("demo.c");
    // One VARS entry per group, plus the count line.
    EXPECT_EQ(Section("demo.$gn", "VARS").size(), static_cast<size_t>(count / 4 + 1));
    // Three item lines per group, because each label of up to seven characters shares its LONG's
    // line. The DATA line and END add two more.
    EXPECT_EQ(Section("demo.$gn", "CODE").size(), static_cast<size_t>(count / 4 * 3 + 2));
}
