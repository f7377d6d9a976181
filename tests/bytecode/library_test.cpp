/*
 * Tests the library store, where each routine name takes one entry numbered from 1. LinkLibraries
 * reads "<<LIB" definitions from the kernel's Spin file to give external names a routine and a
 * parameter count. WriteLibraries and ListLibraries print the store. BytecodeLoad "From Optimise"
 * adds internal libraries for library opcodes while it rewrites their slots. Logged and Written
 * capture what a call sends to the log or to an output file.
 */
#include <gtest/gtest.h>

#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "shell/shell.h"
#include "tests/bytecode/store_fixture.h"
#include "tests/support/test_support.h"

using namespace bytecode;
using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// Runs fn with the log open and returns what it logged.
template <typename Fn>
std::string Logged(const ScratchFolder& folder, Fn fn) {
    shell::CreateTextOutput(shell::Console.LogFile, "test.log");
    fn();
    shell::CloseTextOutput(shell::Console.LogFile);
    return folder.Read("test.log");
}

// Runs fn on a fresh output file and returns what it wrote.
template <typename Fn>
std::string Written(const ScratchFolder& folder, Fn fn) {
    shell::TextOutput output;
    shell::CreateTextOutput(output, "out.txt");
    fn(output);
    shell::CloseTextOutput(output);
    return folder.Read("out.txt");
}

std::vector<std::string> LibraryText() {
    std::vector<std::string> text;
    // An entry with no routine shows as two spaces between the name and the count.
    for (int32_t k = 1; k <= Libraries.libraryCount; ++k)
        text.push_back(Library(k).name + " " + Library(k).linkedTo + " " + std::to_string(Library(k).parameters));
    return text;
}

}  // namespace

TEST(LibraryStore, AddingTwiceGivesOneEntry) {
    FakeShell fake;
    ScratchFolder folder;
    int32_t first = 0, second = 0, other = 0;
    std::string log = Logged(folder, [&] {
        InitLibraryStore();
        // A name already in the store returns its existing index, though each call is still
        // logged. External and internal adds share one store, and names compare exactly.
        first = AddInternalLibrary("DIV.S32");
        second = AddInternalLibrary("DIV.S32");
        other = AddExternalLibrary("div.s32");
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 2);  // names compare exactly
    EXPECT_EQ(FindLibrary("DIV.S32"), 1);
    // FindLibrary returns 0 for a name not in the store.
    EXPECT_EQ(FindLibrary("nothing"), 0);
    EXPECT_EQ(log, Crlf("      Initialising library store\n"
                        "      Adding internal library 'DIV.S32'\n"
                        "      Adding internal library 'DIV.S32'\n"
                        "      Adding external library 'div.s32'\n"));
    // The store keeps growing as 1200 further names are added, each at the next index.
    for (int n = 0; n < 1200; ++n) AddLibrary("f" + std::to_string(n));
    EXPECT_EQ(Libraries.libraryCount, 1202);
    EXPECT_EQ(Library(1202).name, "f1199");
}

TEST(LinkLibraries, LinksByUpperCaseName) {
    FakeShell fake;
    ScratchFolder folder;
    // The kernel file is KernelName plus ".Spin". A definition is a "'" comment line, possibly
    // indented, holding "<<LIB", a name and a count; its routine is the first word of the next
    // line that is neither blank nor a comment. "'<<LIB", with no space after the quote, is not
    // read as a definition, so 'ignored' stays unlinked.
    folder.Write("Kernel_110.Spin", Crlf("' comment\n"
                                         "   ' <<LIB PUTCHAR 1   \n"
                                         "' the routine follows\n"
                                         "\n"
                                         "  _putchar   mov   x, y\n"
                                         "' <<LIB putchar 2\n"
                                         "_lower\n"
                                         "' <<LIB GETC   12\n"
                                         "_getc\n"
                                         "'<<LIB IGNORED 1\n"
                                         "_ignored\n"));
    shell::Options.KernelName = "Kernel_110";
    shell::Status.ErrorCount = 0;
    InitLibraryStore();
    AddExternalLibrary("putchar");
    AddExternalLibrary("PUTCHAR");
    AddExternalLibrary("getc");
    AddExternalLibrary("LIB_X");
    AddExternalLibrary("ignored");
    // Both spellings of putchar link to one routine with the count from PUTCHAR, and the
    // lower-case definition changes neither entry. Links are logged PUTCHAR first, and every name
    // left unlinked is reported on the console and counted as an error.
    std::string log = Logged(folder, [] { LinkLibraries(); });
    EXPECT_EQ(LibraryText(), (std::vector<std::string>{"putchar _putchar 1", "PUTCHAR _putchar 1", "getc _getc 1",
                                                       "LIB_X  0", "ignored  0"}));
    EXPECT_EQ(log, Crlf("Linking external libraries\n"
                        "   Linked 'PUTCHAR' to _putchar\n"
                        "   Linked 'putchar' to _putchar\n"
                        "   Linked 'getc' to _getc\n"));
    EXPECT_EQ(fake.console, Crlf("No such function or library as 'LIB_X'\n"
                                 "No such function or library as 'ignored'\n"));
    EXPECT_EQ(shell::Status.ErrorCount, 2);
}

TEST(LinkLibraries, EmptyStoreNeedsNoTemplate) {
    FakeShell fake;
    ScratchFolder folder;
    // With no entries the kernel file is never needed, so a missing one gives no error.
    shell::Options.KernelName = "Missing";
    InitLibraryStore();
    std::string log = Logged(folder, [] { LinkLibraries(); });
    EXPECT_EQ(log, Crlf("Linking external libraries\n   None\n"));
    EXPECT_EQ(fake.console, "");
}

TEST(LinkLibraries, BadDefinitionsEndTheRun) {
    FakeShell fake;
    ScratchFolder folder;
    struct Row {
        std::string kernel, message;
    };
    // A definition without a count, one with no routine line before the end of the file, and one
    // on the last line all end the run.
    const std::vector<Row> rows = {
        {"' <<LIB PUTCHAR\n_putchar\n", "Bad library definition '<<LIB PUTCHAR'"},
        {"' <<LIB PUTCHAR 1\n' no routine follows\n\n", "Bad library definition '<<LIB PUTCHAR 1'"},
        {"' <<LIB PUTCHAR 1", "Bad library definition '<<LIB PUTCHAR 1'"},
    };
    for (const Row& row : rows) {
        folder.Write("Kernel.Spin", Crlf(row.kernel));
        shell::Options.KernelName = "Kernel";
        fake.console.clear();
        InitLibraryStore();
        AddExternalLibrary("putchar");
        EXPECT_TRUE(EndsRun([] { LinkLibraries(); })) << row.kernel;
        EXPECT_EQ(fake.console, Crlf("\n" + row.message + "\n")) << row.kernel;
    }
    // The store still holds putchar from the last case, so linking looks for the kernel file, and
    // its absence ends the run.
    fake.console.clear();
    shell::Options.KernelName = "Kernel_999";
    EXPECT_TRUE(EndsRun([] { LinkLibraries(); }));
    EXPECT_EQ(fake.console, Crlf("\nInternal Error in Compile : Cannot find kernel file 'Kernel_999'\n"));
}

TEST(WriteLibraries, LibsSection) {
    FakeShell fake;
    ScratchFolder folder;
    InitLibraryStore();
    EXPECT_EQ(Written(folder, WriteLibraries), Crlf("LIBS\n0\n\n"));
    // Library returns a reference, so this assignment sets an entry's name, routine and count at
    // once.
    Library(AddExternalLibrary("putchar")) = {"putchar", "_putchar", 1};
    Library(AddInternalLibrary("DIV.S32")) = {"DIV.S32", "LIB_DIV_S32", 2};
    Library(AddExternalLibrary("averylongname")) = {"averylongname", "_averylongname_routine", 3};
    AddExternalLibrary("unlinked");
    // Each line is the name and routine joined by a space, padded to 24 characters before the
    // count, with one space when longer. The section opens with LIBS and the count and ends with a
    // blank line.
    EXPECT_EQ(Written(folder, WriteLibraries), Crlf("LIBS\n4\n"
                                                    "putchar _putchar        1\n"
                                                    "DIV.S32 LIB_DIV_S32     2\n"
                                                    "averylongname _averylongname_routine 3\n"
                                                    "unlinked                0\n"
                                                    "\n"));
}

TEST(ListLibraries, LibrariesBlock) {
    FakeShell fake;
    ScratchFolder folder;
    InitLibraryStore();
    // The listing numbers entries from 0 in 14-character columns and prints None for an empty
    // store.
    EXPECT_EQ(Written(folder, ListLibraries), Crlf("\nLibaries Used\n=============\n\nNone\n"));
    Library(AddExternalLibrary("putchar")) = {"putchar", "_putchar", 1};
    Library(AddInternalLibrary("DIV.S32")) = {"DIV.S32", "LIB_DIV_S32", 2};
    EXPECT_EQ(Written(folder, ListLibraries),
              Crlf("\nLibaries Used\n=============\n\n"
                   "Index         Name          Linked To     Parameters\n"
                   "\n"
                   "0             putchar       _putchar      1\n"
                   "1             DIV.S32       LIB_DIV_S32   2\n"));
}

TEST(BytecodeLoad, FromOptimiseCallsTheLibraryStore) {
    FakeShell fake;
    ScratchFolder folder;
    // Each line carries a five-digit line number, and a label sits in the second column with any
    // opcode and operand after it. SIZED gives the slot count.
    folder.Write("p.$bi", Crlf("SIZED           12\n"
                               "00001   main\n"
                               "00002           ENT\n"
                               "00003           NUM.S32 #7\n"
                               "00004           DIV.S32\n"
                               "00005           DIV.S32\n"
                               "00006           MPY.F32\n"
                               "00007           MPY.F32 #LIB+5\n"
                               "00008           RET.S32\n"
                               "00009   printf\n"
                               "00010           LIB\n"
                               "00011           DIV.S08\n"
                               "00012           END\n"));
    store_fixture::ResetStore();
    // InitOpcodeList resets the opcode counts checked below.
    InitOpcodeList();
    AddInternalLibrary("stale");  // gone: the load starts a fresh library store
    BytecodeLoad("p", ".$bi", "From Optimise");
    // Each library opcode without an operand gets "#LIB+" with its 0-based library index and an
    // LMM after it, so both DIV.S32 slots use 0 and the first MPY.F32 uses 1. The MPY.F32 already
    // given "#LIB+5" is left alone. printf's LIB body becomes ENT, a push of its own index 2, LMM
    // and RET.I32. DIV.S08 reaches a library routine only through a named row and stays as it is.
    EXPECT_EQ(store_fixture::StoreText(),
              (std::vector<std::string>{"1 LAB |main", "2 ENT |", "3 NUM.S32 #|7", "4 DIV.S32 #LIB+|0", "4 LMM |",
                                        "5 DIV.S32 #LIB+|0", "5 LMM |", "6 MPY.F32 #LIB+|1", "6 LMM |",
                                        "7 MPY.F32 #LIB+|5", "8 RET.S32 |", "9 LAB |printf", "10 ENT |",
                                        "10 NUM.I32 #LIB+|2", "10 LMM |", "10 RET.I32 |", "11 DIV.S08 |", "12 END |"}));
    // Internal entries take the routine name LIB_ with the dot turned to an underscore, while
    // printf stays unlinked until LinkLibraries runs. Counts record only rewritten slots, so the
    // MPY.F32 with its own operand is not counted.
    EXPECT_EQ(LibraryText(), (std::vector<std::string>{"DIV.S32 LIB_DIV_S32 0", "MPY.F32 LIB_MPY_F32 0", "printf  0"}));
    EXPECT_EQ(Opcode(FindOpcode("DIV.S32")).count, 2);
    EXPECT_EQ(Opcode(FindOpcode("MPY.F32")).count, 1);
    EXPECT_EQ(Opcode(FindOpcode("DIV.S08")).count, 0);

    // "From Compile" leaves imports and library opcodes as they are.
    store_fixture::ResetStore();
    BytecodeLoad("p", ".$bi", "From Compile");
    EXPECT_EQ(Bytecode.codeCount, 12);
    EXPECT_EQ(store_fixture::SlotText(4), "4 DIV.S32 |");
    EXPECT_EQ(store_fixture::SlotText(10), "10 LIB |");
}
