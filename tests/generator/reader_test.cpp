#include <gtest/gtest.h>

#include <cstdio>

#include "bytecode/instructions.h"
#include "generator/reader.h"
#include "generator/tables.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace generator;
using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// The tables as text, one entry a line, for comparing in one go.
std::string TablesText() {
    std::string text;
    for (const LibraryEntry& e : Tables.LibraryTable)
        text += "L " + e.name + "|" + e.linkedTo + "|" + std::to_string(e.parameters) + "\n";
    for (const OpcodeEntry& e : Tables.OpcodeTable) text += "O " + std::to_string(e.number) + "|" + e.name + "\n";
    std::string used;
    for (int i = 0; i < 256; ++i)
        if (Tables.OpcodeUsed[i]) used += " " + std::to_string(i);
    if (!used.empty()) text += "U" + used + "\n";
    for (const VariableEntry& e : Tables.VariableTable)
        text += "V " + std::to_string(e.type) + "|" + std::to_string(e.address) + "|" + e.name + "\n";
    for (const MethodEntry& e : Tables.MethodTable) text += "S " + e.address + "|" + e.name + "|" + e.signature + "\n";
    return text;
}

// Generator files read for the input file "demo.$gn" in a scratch folder, with a small
// kernel template that has no inserts.
class ReaderTest : public ::testing::Test {
protected:
    FakeShell fake{""};
    ScratchFolder folder;

    void SetUp() override {
        ResetGenerator();
        shell::Status.ErrorCount = 0;
        folder.Write("Kernel_T.Spin", Crlf("' <<KERNEL FOR LCC>>\nCON\n' <<IF OBJECT>>\n  object = 1\n' <<END>>"));
    }
    void TearDown() override { ResetGenerator(); }

    void Generate(const std::string& name, const std::string& text) {
        folder.Write(name + ".$gn", Crlf(text));
        shell::Current.InputFile = name + ".$gn";
        shell::Current.InputPathBase = name;
        GenerateSpin();
    }
};

}  // namespace

TEST_F(ReaderTest, SectionsFillTheirTables) {
    struct Row {
        std::string section, tables;
    };
    const std::vector<Row> rows = {
        {"LIBS\n3\nputchar _putchar        1\nprintf  _printf 2.6\nabs\n",
         "L putchar|_putchar|1\nL printf|_printf|3\nL abs||0\n"},
        {"OPCS\n5\nC5 ADD.I32\nC6 NOP\n84 NUM.K1M\nC7 ABCD\nC8\n",
         "O 197|ADD_I32\nO 198|NOP\nO 132|NUM_K1M\nO 199|ABC_\nO 200|\nU 132 197 198 199 200\n"},
        {"VARS\n4\nLONG 001C @count\nWORD 0012 @w = 255\nXXXX 00FF   @odd\nBYTE\n",
         "V 4|28|@count\nV 2|18|@w = 255\nV 0|255|@odd\nV 1|0|\n"},
        {"VARS\n2\nBYTE 0020 @a[3] = 1,2,3\nCHAR 0030 @s = 'x'\n", "V 1|32|@a[3] = 1,2,3\nV 3|48|@s = 'x'\n"},
        {"SUBS\n3\n0123 f void(void)\n---- g  int(int, int)\n0200 main\n",
         "S 0123|f|void(void)\nS ----|g|int(int, int)\nS 0200|main|\n"},
        {"LIBS\n0\nVARS\n-2\nSUBS\n 1.4 \n0010 h int()\n", "S 0010|h|int()\n"},
        {"\n\nLIBS  \n1\nputs _puts 1\n\n\n", "L puts|_puts|1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.section);
        ResetGenerator();
        Generate("demo", "KERN\nKernel_T\n" + row.section + "CODE\n");
        EXPECT_EQ(TablesText(), row.tables);
        EXPECT_EQ(fake.console, "");
    }
}

// A count beyond the end of the file gives the entries that are there.
TEST_F(ReaderTest, CountPastTheEnd) {
    Generate("demo", "KERN\nKernel_T\nCODE\n\nLIBS\n1000000000\na _a 1\nb _b 2");
    EXPECT_EQ(TablesText(), "L a|_a|1\nL b|_b|2\n");
}

// Tables live for the run: a section replaces its table, a missing one leaves it.
TEST_F(ReaderTest, TablesCarryOverBetweenFiles) {
    Generate("one", "KERN\nKernel_T\nLIBS\n1\nputchar _putchar 1\nOPCS\n1\nC5 ADD.I32\nCODE\n");
    Generate("two", "KERN\nKernel_T\nOPCS\n0\nCODE\n");
    EXPECT_EQ(TablesText(), "L putchar|_putchar|1\nU 197\n");
    Generate("three", "KERN\nKernel_T\nLIBS\n0\nOPCS\n1\n80 NUM.K1\nCODE\n");
    EXPECT_EQ(TablesText(), "O 128|NUM_K1\nU 128\n");
    EXPECT_TRUE(folder.Exists("three.Spin"));
}

// A VARS line's type is the VarNames table's number for the data item it names, whatever
// the order of the data-item table (which the reader's numbers follow row by row).
TEST_F(ReaderTest, VariableTypesOfEveryDataItem) {
    struct Row {
        const char* item;
        int32_t type;
    };
    const std::vector<Row> rows = {{"BYTE", 1}, {"WORD", 2}, {"CHAR", 3}, {"LONG", 4}, {"REAL", 5}, {"SKIP", 0}};
    ASSERT_EQ(rows.size(), static_cast<size_t>(bytecode::DataItemCount));
    std::string vars = "VARS\n" + std::to_string(rows.size()) + "\n", expected;
    for (const Row& row : rows) {
        ASSERT_TRUE(bytecode::IsDataItem(row.item)) << row.item;
        vars += std::string(row.item) + " 0010 @v\n";
        expected += "V " + std::to_string(row.type) + "|16|@v\n";
    }
    Generate("demo", "KERN\nKernel_T\n" + vars + "CODE\n");
    EXPECT_EQ(TablesText(), expected);
}

TEST_F(ReaderTest, FlagAddsOptionsForTheFile) {
    shell::Options.Verbose = true;
    Generate("demo", "FLAG\n/OBJECT/xtal1\nlcc pre 4.2\nlcc 4.2 (tavrix)\nKERN\nKernel_T\nCODE\n");
    EXPECT_EQ(shell::Command.OptionsText, "/OBJECT/xtal1");
    EXPECT_EQ(Tables.PreprocessorText, "lcc pre 4.2");
    EXPECT_EQ(Tables.CompilerText, "lcc 4.2 (tavrix)");
    EXPECT_EQ(fake.console, "Generating for demo\r\nOptions changed to ...\r\n   /OBJECT/xtal1\r\n");
    EXPECT_EQ(folder.Read("demo.Spin"), Crlf("CON\n  object = 1\n\n"));
}

TEST_F(ReaderTest, FlagOptionsIgnoredForAShell) {
    shell::Command.OptionsText = "/SHELL";
    Generate("demo", "FLAG\n/OBJECT\npre\ncomp\nKERN\nKernel_T\nCODE\n");
    EXPECT_EQ(shell::Command.OptionsText, "/SHELL");
    EXPECT_EQ(Tables.PreprocessorText, "pre");
    EXPECT_EQ(Tables.CompilerText, "comp");
    EXPECT_EQ(folder.Read("demo.Spin"), Crlf("CON\n\n"));
}

TEST_F(ReaderTest, ErrsAddsToTheCountAndTheFileGoesOn) {
    struct Row {
        std::string value;
        int32_t before, count;
    };
    // A negative count (a damaged file) adds nothing: it would hide errors already counted
    // or make the count the fatal state; a huge one is held below the top of the count.
    const std::vector<Row> rows = {{"0", 0, 0},  {"2", 0, 2},  {"1.5", 0, 2},
                                   {"x", 0, 0},  {"-1", 0, 0}, {"-1", 1, 1},
                                   {"-7.6", 3, 3}, {"99999999999", 5, 1000000000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        shell::Status.ErrorCount = row.before;
        folder.Write("demo.Spin", "");
        Generate("demo", "KERN\nKernel_T\nERRS\n" + row.value + "\nCODE\n");
        EXPECT_EQ(shell::Status.ErrorCount, row.count);
        EXPECT_EQ(folder.Read("demo.Spin"), Crlf("CON\n\n"));
    }
    EXPECT_EQ(fake.console, "");
}

// Damaged generator files end the run with an internal error that names the file.
TEST_F(ReaderTest, DamagedFiles) {
    struct Row {
        std::string text, message;
        bool spinWritten;
    };
    const std::vector<Row> rows = {
        {"flag\n/X\n\n\n", "Unknown section in demo.$gn 'flag'", false},
        {"  FLAG\n/X\n\n\n", "Unknown section in demo.$gn '  FLAG'", false},
        {"KERN\nKernel_T\nCODES\n", "Unknown section in demo.$gn 'CODES'", false},
        {"KERN\nnokernel\nCODE\n", "Cannot find kernel file 'nokernel'", false},
        {"LIBS\n0\nCODE\n", "Missing KERN section before CODE in demo.$gn", false},
        {"KERN\nKernel_T\nLIBS\n0\n", "Missing CODE section in demo.$gn", false},
        {"", "Missing CODE section in demo.$gn", false},
        // Without an LCCCODE insert the CODE lines are left to the section reader.
        {"KERN\nKernel_T\nCODE\n0000    01 02   \n\n", "Unknown section in demo.$gn '0000    01 02'", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ResetGenerator();
        shell::Status.ErrorCount = 0;
        fake.console.clear();
        std::remove((folder.path + "/demo.Spin").c_str());
        EXPECT_TRUE(EndsRun([&] { Generate("demo", row.text); }));
        EXPECT_EQ(fake.console, "\r\nInternal Error in Compile : " + row.message + "\r\n");
        EXPECT_EQ(folder.Exists("demo.Spin"), row.spinWritten);
        EXPECT_FALSE(Input.GeneratorFile.isOpen);
    }
}

// The template name belongs to the file that gives it.
TEST_F(ReaderTest, KernelNameIsNotInherited) {
    Generate("one", "KERN\nKernel_T\nCODE\n");
    EXPECT_TRUE(EndsRun([&] { Generate("two", "CODE\n"); }));
    EXPECT_EQ(fake.console, "\r\nInternal Error in Compile : Missing KERN section before CODE in two.$gn\r\n");
}
