/*
 * Tests the text file form of the bytecode store: BytecodeSave writes a header and fixed columns,
 * BytecodeLoad reads them back into slots, and RemoveExtension builds the file names. Each test
 * sets up a FakeShell and a ScratchFolder, fills the store through FillStore or a hand-written
 * file, then compares file text, StoreText slot strings or shell status. Saving and loading share
 * state in Bytecode, shell::Command and shell::Status, so tests reset the store or counters before
 * a load. Both calls replace the given extension with the second argument, so "prog.$bi" with
 * ".$bo" names prog.$bo.
 */
#include <gtest/gtest.h>

#include "bytecode/internal.h"
#include "bytecode/store.h"
#include "shell/shell.h"
#include "tests/bytecode/store_fixture.h"
#include "tests/support/test_support.h"

using namespace bytecode;
using store_fixture::FillStore;
using store_fixture::StoreText;
using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// A program with every kind of line, a deleted and an empty slot.
void FillSampleProgram() {
    // Each row is operation, operand and source line number; the "---" and empty rows are the
    // deleted and empty slots, which SampleFile shows left out, and 123456 is wider than the
    // five-digit line number column.
    FillStore({{"LAB", "main", 12},
               {"ENT", "", 13},
               {"NUM.S32", "#5", 14},
               {"NUM.P32", "#MEM+@3", 15},
               {"JEQ.S32", "", 15},
               {"---", "", 16},
               {"", "", 0},
               {"LAB", "@3", 17},
               {"SKIP", "LONG[5]", 18},
               {"CHAR", "' '", 19},
               {"LAB", "longname", 123456},
               {"END", "", 20}});
}

// Header keys are padded to 16 columns, then each code line has a zero-padded line number, labels
// from column 8 and operations padded to eight characters from column 16 with the operand after,
// so an operation without operand keeps trailing spaces; the six-digit 123456 still leaves its
// label at column 8.
const char* const SampleFile =
    "\n"
    "; Bytecode After Optimisation ( 3 passes )\n"
    "\n"
    "FLAGS           /LOG\n"
    "STYLE           BYTECODE\n"
    "SIZED           12\n"
    "SAVED           2\n"
    "LOOPS           3\n"
    "ERROR           0\n"
    "\n"
    "00012   main\n"
    "00013           ENT     \n"
    "00014           NUM.S32 #5\n"
    "00015           NUM.P32 #MEM+@3\n"
    "00015           JEQ.S32 \n"
    "00017   @3\n"
    "00018           SKIP    LONG[5]\n"
    "00019           CHAR    ' '\n"
    "123456  longname\n"
    "00020           END     \n"
    "\n";

}  // namespace

// The title becomes the "; " comment line, OptionsText becomes FLAGS, AddSavedCount gives SAVED
// and SetLoopCount gives LOOPS, and ".$bo" replaces ".$bi" in the output name.
TEST(BytecodeSave, WritesHeaderAndColumns) {
    FakeShell fake;
    ScratchFolder folder;
    shell::Command.OptionsText = "/LOG";
    FillSampleProgram();
    AddSavedCount(2);
    SetLoopCount(3);
    BytecodeSave("prog.$bi", ".$bo", "For Compile", "Bytecode After Optimisation ( 3 passes )");
    EXPECT_EQ(folder.Read("prog.$bo"), Crlf(SampleFile));
}

// With an empty title, no options and no loops the comment, FLAGS, SAVED and LOOPS lines are left
// out while STYLE, SIZED and ERROR still appear; the three bytecode modes must give the same text,
// and ERROR carries shell::Status.ErrorCount.
TEST(BytecodeSave, AllBytecodeModesAndOptionalLines) {
    FakeShell fake;
    ScratchFolder folder;
    for (const char* mode : {"For Optimise", "For Compile", "From Compile"}) {
        FillStore({{"ENT", "", 1}});
        shell::Status.ErrorCount = 4;
        BytecodeSave("out", ".$bo", mode, "");
        EXPECT_EQ(folder.Read("out.$bo"), Crlf("\nSTYLE           BYTECODE\nSIZED           1\nERROR           4\n\n"
                                               "00001           ENT     \n\n"))
            << mode;
    }
}

// In StoreText each slot reads as line number, operation and operand, with "|" splitting a prefix
// such as "#" or "#MEM+" from the rest of the operand; the deleted and empty slots do not come
// back and later labels keep their line numbers.
TEST(BytecodeLoad, GivesBackWhatWasSaved) {
    FakeShell fake;
    ScratchFolder folder;
    FillSampleProgram();
    SetLoopCount(3);
    BytecodeSave("prog", ".$bo", "For Compile", "title");
    store_fixture::ResetStore();
    BytecodeLoad("prog.$bi", ".$bo", "From Compile");
    EXPECT_EQ(StoreText(), (std::vector<std::string>{"12 LAB |main", "13 ENT |", "14 NUM.S32 #|5",
                                                     "15 NUM.P32 #MEM+|@3", "15 JEQ.S32 |", "17 LAB |@3",
                                                     "18 SKIP |LONG[5]", "19 CHAR |' '", "123456 LAB |longname",
                                                     "20 END |"}));
    // After the load, loopCount comes from LOOPS, labelPrefix is "@" and one load is counted.
    EXPECT_EQ(Bytecode.loopCount, 3);
    EXPECT_EQ(Bytecode.labelPrefix, "@");
    EXPECT_EQ(Bytecode.loadCount, 1);
}

TEST(BytecodeLoad, CodeLines) {
    FakeShell fake;
    ScratchFolder folder;
    struct Row {
        std::string line, slot;
    };
    // Each row pairs one line of file text with the slot it must load as: a number then a name
    // from column 8 is a label, text from column 16 is an operation with its operand, spaces
    // around the operand are dropped, a non-numeric line number reads as 0, and lines too short
    // for a header word load as nameless labels.
    const std::vector<Row> rows = {
        {"00007   loop", "7 LAB |loop"},
        {"00007           NUM.S32 #-1", "7 NUM.S32 #|-1"},
        {"00007           NUM.P32 #MEM+x", "7 NUM.P32 #MEM+|x"},
        {"00007           NUM.I32    #LIB+3   ", "7 NUM.I32 #LIB+|3"},
        {"00007           NUM.I32 #LOC+4", "7 NUM.I32 #LOC+|4"},
        {"00007           NUM.I32 #ARG+8", "7 NUM.I32 #ARG+|8"},
        {"00007           CHAR    ' '", "7 CHAR |' '"},
        {"00007           SKIP    BYTE[12]", "7 SKIP |BYTE[12]"},
        {"00007           RET.I32", "7 RET.I32 |"},
        {"00007   name with spaces", "7 LAB |name with spaces"},
        {"1234567 seven", "1234567 LAB |seven"},
        {"12345678 eight", "12345678 eight |"},  // eight digits no longer reload as a label
        {"00007", "7 LAB |"},                     // eight characters or fewer: a label without a name
        {"00007      ", "7 LAB |"},
        {"xyz             ADD.I32", "0 ADD.I32 |"},
        {"ab", "0 LAB |"},  // shorter than a header word: a code line, not a crash
        {"SIZE", "0 LAB |"},
    };
    for (const Row& row : rows) {
        folder.Write("one.$bi", row.line + "\r\n");
        store_fixture::ResetStore();
        BytecodeLoad("one", ".$bi", "From Compile");
        // ASSERT ends the test at the first row that does not give exactly one slot, before
        // SlotText(1) is read.
        ASSERT_EQ(Bytecode.codeCount, 1) << row.line;
        EXPECT_EQ(store_fixture::SlotText(1), row.slot) << row.line;
    }
}

TEST(BytecodeLoad, HeaderLines) {
    FakeShell fake;
    ScratchFolder folder;
    // A comment line, FLAGS, STYLE, a code line placed before SIZED, the remaining header keys and
    // a whitespace-only line, followed by one more code line.
    folder.Write("h.$bi", Crlf("\n; comment line\nFLAGS           /XTAL1\nSTYLE           BYTECODE\n"
                               "00001           ENT\nSIZED           3\nSAVED           9\nLOOPS           5\n"
                               "ERROR           2\n   \n00002           EXT\n"));
    store_fixture::ResetStore();
    shell::Status.ErrorCount = 1;
    BytecodeLoad("h", ".$bi", "From Compile");
    EXPECT_EQ(StoreText(), std::vector<std::string>{"2 EXT |"});  // SIZED drops what came before
    // LOOPS is taken over but SAVED is not, ERROR adds its 2 to the existing count of 1, and FLAGS
    // leaves OptionsText untouched.
    EXPECT_EQ(Bytecode.loopCount, 5);
    EXPECT_EQ(Bytecode.savedCount, 0);
    EXPECT_EQ(shell::Status.ErrorCount, 3);
    EXPECT_EQ(shell::Command.OptionsText, "");
}

TEST(BytecodeLoad, DamagedHeaderValuesAreHarmless) {
    FakeShell fake;
    ScratchFolder folder;
    // A SIZED value beyond the range of int, a negative ERROR and a non-numeric LOOPS must leave
    // the error and loop counts at 0 and still load the code line.
    folder.Write("d.$bi", Crlf("SIZED 99999999999\nERROR -5\nLOOPS x\n00001           ENT\n"));
    store_fixture::ResetStore();
    BytecodeLoad("d", ".$bi", "From Compile");
    EXPECT_EQ(StoreText(), std::vector<std::string>{"1 ENT |"});
    EXPECT_EQ(shell::Status.ErrorCount, 0);
    EXPECT_EQ(Bytecode.loopCount, 0);
}

TEST(BytecodeLoad, MoreCodeLinesThanSizedAreKept) {
    FakeShell fake;
    ScratchFolder folder;
    std::string text = "SIZED           2\r\n";
    // SIZED 2 is only a starting size: all five ENT lines must be kept, and slots must then hold
    // at least six entries for the five code slots.
    for (int n = 1; n <= 5; ++n) text += "0000" + std::to_string(n) + "           ENT\r\n";
    folder.Write("big.$bi", text);
    store_fixture::ResetStore();
    BytecodeLoad("big", ".$bi", "From Compile");
    EXPECT_EQ(Bytecode.codeCount, 5);
    EXPECT_EQ(store_fixture::SlotText(5), "5 ENT |");
    EXPECT_GE(Bytecode.slots.size(), 6u);
}

TEST(BytecodeLoad, LargeFileRoundTrip) {
    FakeShell fake;
    ScratchFolder folder;
    // 100,000 code lines without a SIZED line: far beyond the first room of 1000.
    const int lines = 100000;
    std::string code;
    for (int n = 1; n <= lines; ++n) {
        std::string number = shell::ZeroPad(n, 5);
        // Every third line is a label L<n> at column 8, the others push #MEM+L<n>; ZeroPad gives
        // six digits at n = 100000, still inside both the label and the 16-column fields.
        if (n % 3 == 0)
            code += shell::PadColumn(number, 8) + "L" + std::to_string(n) + "\r\n";
        else
            code += shell::PadColumn(shell::PadColumn(number, 16) + "NUM.P32", 24) + "#MEM+L" + std::to_string(n) + "\r\n";
    }
    folder.Write("big.$bi", code);
    store_fixture::ResetStore();
    shell::Command.OptionsText = "/NORAM";  // the save then looks up every "#MEM+" label
    BytecodeLoad("big", ".$bi", "From Compile");
    ASSERT_EQ(Bytecode.codeCount, lines);
    BytecodeSave("big", ".$bo", "For Compile", "");
    const std::string header = "\r\nFLAGS           /NORAM\r\nSTYLE           BYTECODE\r\nSIZED           100000\r\n"
                               "ERROR           0\r\n\r\n";
    // After the header the saved file must match the loaded text byte for byte, with no ROM lines
    // even though /NORAM is set.
    EXPECT_EQ(folder.Read("big.$bo"), header + code + "\r\n");
}

TEST(BytecodeSave, RomLinesUnderNoRam) {
    FakeShell fake;
    ScratchFolder folder;
    // Slots 1 to 9 carry line numbers 1 to 9; the pushes name @5 and x, which are defined, and
    // nolabel, which is not.
    FillStore({{"ENT", "", 1},
               {"NUM.P32", "#MEM+@5", 2},
               {"NUM.P32", "#MEM+x", 3},
               {"NUM.P32", "#MEM+nolabel", 4},
               {"LAB", "@5", 5},
               {"BYTE", "1", 6},
               {"LAB", "x", 7},
               {"LONG", "0", 8},
               {"END", "", 9}});
    // Lower-case /noram is expected to act the same as /NORAM once dataStart is set.
    shell::Command.OptionsText = "/noram";
    BytecodeSave("r", ".$bo", "For Compile", "");  // no FindDataStart yet: dataStart 0, no ROM line
    EXPECT_EQ(folder.Read("r.$bo").find("ROM"), std::string::npos);
    // With dataStart at 7, a ROM line with the push's own line number comes before the pushes of
    // @5, defined at 5, and of nolabel, which has no label, but not before x at 7.
    FindDataStart();
    ASSERT_EQ(Bytecode.dataStart, 7);
    BytecodeSave("r", ".$bo", "For Compile", "");
    const std::string saved = folder.Read("r.$bo");
    EXPECT_NE(saved.find(Crlf("00001           ENT     \n"
                              "00002           ROM\n"
                              "00002           NUM.P32 #MEM+@5\n"
                              "00003           NUM.P32 #MEM+x\n"
                              "00004           ROM\n"
                              "00004           NUM.P32 #MEM+nolabel\n")),
              std::string::npos)
        << saved;
    // Clearing the options drops the ROM lines again while dataStart stays 7.
    shell::Command.OptionsText = "";
    BytecodeSave("r", ".$bo", "For Compile", "");
    EXPECT_EQ(folder.Read("r.$bo").find("ROM"), std::string::npos);
}

TEST(BytecodeFiles, LogLines) {
    FakeShell fake;
    ScratchFolder folder;
    // Opening the log first lets it catch the store initialisation line as well as the save and
    // load lines, each indented by three spaces; "sub.x" is saved and then loaded as "sub.$bo".
    ASSERT_TRUE(shell::CreateTextOutput(shell::Console.LogFile, "test.log"));
    FillStore({{"ENT", "", 1}});
    shell::Command.OptionsText = "/LOG";
    BytecodeSave("sub.x", ".$bo", "From Compile", "");
    BytecodeLoad("sub.$bo", ".$bo", "From Compile");
    shell::CloseTextOutput(shell::Console.LogFile);
    EXPECT_EQ(folder.Read("test.log"), Crlf("   Initialising bytecode store\n"
                                            "   Saving bytecode as sub.$bo\n"
                                            "   Loading bytecode from sub.$bo\n"));
}

TEST(BytecodeFiles, Failures) {
    FakeShell fake;
    ScratchFolder folder;
    // A missing file ends the run with an internal error naming the file after its extension was
    // replaced, and sets ErrorCount to -1.
    EXPECT_TRUE(EndsRun([] { BytecodeLoad("nothere.$gi", ".$bi", "From Compile"); }));
    EXPECT_EQ(fake.console, Crlf("\nInternal Error in Compile : Cannot find 'nothere.$bi'\n"));
    EXPECT_EQ(shell::Status.ErrorCount, -1);

    fake.console.clear();
    shell::Status.ErrorCount = 0;
    // Unknown modes end the run in both calls, and the unknown save mode creates no file.
    EXPECT_TRUE(EndsRun([] { BytecodeLoad("x", ".$bi", "From Disk"); }));
    EXPECT_EQ(fake.console, Crlf("\nUnknown BytecodeLoad() mode 'From Disk'\n"));

    fake.console.clear();
    shell::Status.ErrorCount = 0;
    EXPECT_TRUE(EndsRun([] { BytecodeSave("x", ".$bo", "As Text", ""); }));
    EXPECT_EQ(fake.console, Crlf("\nUnknown BytecodeSave() mode 'As Text'\n"));
    EXPECT_FALSE(folder.Exists("x.$bo"));

    fake.console.clear();
    shell::Status.ErrorCount = 0;
    FillStore({{"ENT", "", 1}});
    // An output folder that does not exist is reported and counted as one error without ending the
    // run.
    BytecodeSave("nodir\\prog.$bi", ".$bo", "For Compile", "");
    EXPECT_EQ(fake.console, Crlf("Cannot create 'nodir\\prog.$bo': No such file or directory\n"));
    EXPECT_EQ(shell::Status.ErrorCount, 1);
}

TEST(BytecodeFiles, RemoveExtension) {
    struct Row {
        std::string file, base;
    };
    // Only the part from the last dot after any backslash or colon is removed: "a.b.c" keeps
    // "a.b", a dot in a folder name stays, and ".hidden" becomes empty.
    for (const Row& row : std::vector<Row>{{"prog.$bi", "prog"},
                                           {"prog", "prog"},
                                           {"a.b.c", "a.b"},
                                           {"sub.dir\\prog", "sub.dir\\prog"},
                                           {"sub.dir\\prog.$gi", "sub.dir\\prog"},
                                           {"C:prog.x", "C:prog"},
                                           {".hidden", ""},
                                           {"", ""}})
        EXPECT_EQ(RemoveExtension(row.file), row.base) << row.file;
}
