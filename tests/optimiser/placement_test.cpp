/*
 * Tests two placement passes through the shared optimisation fixture. The first moves global
 * variables, each a non-local label with the items after it, to just before END, grouped by size
 * class. The second turns a call of asm or asmCode on a string literal into the instruction that
 * string spells. Tabled cases go through CheckCases with a Step built here, which calls the pass
 * and then FlushTrace. The single tests load a program, call the pass themselves, and check slot
 * fields, label lookups, console lines or the trace log.
 */
#include <gtest/gtest.h>

#include "tests/optimiser/optimisation_fixture.h"
#include "tests/support/test_support.h"

using namespace optimisation_fixture;
using namespace optimiser;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// The three calls of the first pass, largest size class first.
Step PlaceVariables() {
    // Each call moves the variables of one size class, 4, then 2, then 1, and the groups appear
    // before END in that order. FlushTrace follows before the case is checked.
    return [] {
        MoveVariablesToTop(4);
        MoveVariablesToTop(2);
        MoveVariablesToTop(1);
        FlushTrace();
    };
}

Step InsertAsm() {
    return [] {
        InsertAsmCode();
        FlushTrace();
    };
}

// A call of the routine on the string literal @1 whose CHAR items are given.
Program AsmCall(const std::string& routine, const Program& items) {
    // Slots 1 to 4 push the string's address, mark it as an argument, push the routine's address
    // and call it with JSI. EXT closes the procedure, and the string's CHAR items follow LAB @1.
    Program program = {"NUM.P32 #MEM+@1", "ARG.P32", "NUM.P32 #MEM+" + routine, "JSI", "EXT", "LAB @1"};
    for (const std::string& item : items) program.push_back("CHAR " + item);
    program.push_back("END");
    return program;
}

// The CHAR items of a text, each character quoted, and the closing 0.
Program Chars(const std::string& text) {
    Program items;
    // Chars("ENT") gives 'E', 'N', 'T' and 0.
    for (char c : text) items.push_back(std::string("'") + c + "'");
    items.push_back("0");
    return items;
}

// The program after the call has become the instruction.
Program Inserted(const std::string& routine, const Program& items, const std::string& instruction) {
    Program program = AsmCall(routine, items);
    // The instruction takes slot 1, and the argument marker, routine push and JSI of slots 2 to 4
    // are deleted; EXT, the label and the string stay.
    program[0] = instruction;
    program[1] = program[2] = program[3] = "---";
    return program;
}

}  // namespace

TEST(MoveVariablesToTop, GroupsGlobalsByClassInReverseOrder) {
    FakeShell fake;
    // Moved items land just before END in class order, 4-byte first, with REAL in class 4 and CHAR
    // in class 1. Within a class the later variable comes first, e.g. B before A, and the old
    // slots are left deleted. Local @ data, a SKIP of unknown unit and a label followed by code
    // stay in place.
    CheckCases({
        {"two LONGs and a BYTE",
         {"NUM.P32 #MEM+main", "JPI", "LAB main", "ENT", "EXT", "LAB A", "LONG 1", "LAB B", "LONG 2", "LAB C", "BYTE 3",
          "LAB @5", "CHAR 'x'", "CHAR 0", "END"},
         PlaceVariables(),
         {"NUM.P32 #MEM+main", "JPI", "LAB main", "ENT", "EXT", "---", "---", "---", "---", "---", "---", "LAB @5",
          "CHAR 'x'", "CHAR 0", "LAB B", "LONG 2", "LAB A", "LONG 1", "LAB C", "BYTE 3", "END"},
         3},
        {"every class and SKIP units",
         {"LAB b", "BYTE 1", "LAB w", "SKIP WORD[3]", "LAB r", "REAL 1.5", "LAB c", "CHAR 'c'", "LAB s", "SKIP LONG[2]",
          "END"},
         PlaceVariables(),
         {"---", "---", "---", "---", "---", "---", "---", "---", "---", "---", "LAB s", "SKIP LONG[2]", "LAB r",
          "REAL 1.5", "LAB w", "SKIP WORD[3]", "LAB c", "CHAR 'c'", "LAB b", "BYTE 1", "END"},
         5},
        // A variable already before END is moved all the same.
        {"last variable", {"EXT", "LAB v", "LONG 0", "END"}, PlaceVariables(),
         {"EXT", "---", "---", "LAB v", "LONG 0", "END"}, 1},
        // Every item after the label moves, whatever its kind.
        {"mixed items", {"LAB v", "LONG 1", "WORD 2", "BYTE 3", "EXT", "END"}, PlaceVariables(),
         {"---", "---", "---", "---", "EXT", "LAB v", "LONG 1", "WORD 2", "BYTE 3", "END"}, 3},
        {"local data stays", {"LAB @1", "LONG 1", "END"}, PlaceVariables(), {"LAB @1", "LONG 1", "END"}},
        {"unknown SKIP unit", {"LAB v", "SKIP QUAD[2]", "END"}, PlaceVariables(), {"LAB v", "SKIP QUAD[2]", "END"}},
        {"label of code", {"LAB f", "ENT", "EXT", "END"}, PlaceVariables(), {"LAB f", "ENT", "EXT", "END"}},
        // Without a closing END one is added first, so that no item is overwritten.
        {"no END", {"LAB x", "LONG 1"}, PlaceVariables(), {"---", "---", "LAB x", "LONG 1", "END"}, 1},
    });
}

TEST(MoveVariablesToTop, MovedSlotsKeepTheirFieldsAndENDIsFresh) {
    FakeShell fake;
    LoadProgram({"EXT", "LAB v", "LONG 7", "END"});
    // Gives the LONG slot address 12, size 4 and value 7, so their survival can be checked after
    // the move.
    bytecode::SetSlotPlacement(3, 12, 4, 7);
    PlaceVariables()();
    ASSERT_EQ(bytecode::Bytecode.codeCount, 6);
    EXPECT_EQ(bytecode::Slot(4).line, 2);
    EXPECT_EQ(bytecode::Slot(5).line, 3);
    EXPECT_EQ(bytecode::Slot(5).address, 12);
    EXPECT_EQ(bytecode::Slot(5).size, 4);
    EXPECT_EQ(bytecode::Slot(5).value, 7);
    EXPECT_EQ(bytecode::Slot(6).line, 0);
    EXPECT_EQ(SlotText(6), "END");
    // The lookups follow the moves.
    EXPECT_EQ(LabelPosition("v"), 4);
}

TEST(MoveVariablesToTop, OneConsoleLinePerVariable) {
    FakeShell fake;
    // Variable a owns two LONG items, yet one line is printed per variable, two in all.
    LoadProgram({"LAB a", "LONG 1", "LONG 2", "LAB b", "WORD 3", "END"});
    shell::Options.Verbose = true;
    PlaceVariables()();
    EXPECT_EQ(fake.console, "   Moved variable to top of memory\r\n   Moved variable to top of memory\r\n");
}

TEST(InsertAsmCode, CallOnAStringBecomesItsInstruction) {
    FakeShell fake;
    // Replacement needs the routine to be asm or asmCode, the call to be JSI, and the argument to
    // be the address of a defined label whose slots are CHAR items. Runs of spaces in the text
    // collapse to one. A print call, a JFI call, a LONG argument, an undefined label or a literal
    // argument leave the program as it was.
    CheckCases({
        {"literal", AsmCall("asm", Chars("NUM.I32 #5")), InsertAsm(),
         Inserted("asm", Chars("NUM.I32 #5"), "NUM.I32 #5"), 3},
        {"address", AsmCall("asm", Chars("NUM.P32 #MEM+buffer")), InsertAsm(),
         Inserted("asm", Chars("NUM.P32 #MEM+buffer"), "NUM.P32 #MEM+buffer"), 3},
        {"no operand", AsmCall("asm", Chars("ENT")), InsertAsm(), Inserted("asm", Chars("ENT"), "ENT"), 3},
        {"several spaces", AsmCall("asmCode", Chars("JPI   #MEM+loop")), InsertAsm(),
         Inserted("asmCode", Chars("JPI   #MEM+loop"), "JPI #MEM+loop"), 3},
        {"plain operand", AsmCall("asm", Chars("SPR.I32 OUTA")), InsertAsm(),
         Inserted("asm", Chars("SPR.I32 OUTA"), "SPR.I32 OUTA"), 3},
        // Unquoted items are character codes and are taken as written.
        {"character codes", AsmCall("asm", {"'A'", "'B'", "9", "0"}), InsertAsm(),
         Inserted("asm", {"'A'", "'B'", "9", "0"}, "AB9"), 3},
        // The fields are rewrite patterns: "ADD*" keeps the type of the push it replaces,
        // "*1" is capture register 1, which holds the string's label.
        {"opcode pattern", AsmCall("asm", Chars("ADD*")), InsertAsm(), Inserted("asm", Chars("ADD*"), "ADD.P32"), 3},
        {"operand pattern", AsmCall("asm", Chars("NUM.P32 #*1")), InsertAsm(),
         Inserted("asm", Chars("NUM.P32 #*1"), "NUM.P32 #@1"), 3},
        // The string ends at its first non-CHAR slot when it has no closing 0.
        {"string without 0", AsmCall("asm", {"'E'", "'N'", "'T'"}), InsertAsm(),
         Inserted("asm", {"'E'", "'N'", "'T'"}, "ENT"), 3},
        {"other routine", AsmCall("print", Chars("ENT")), InsertAsm(), AsmCall("print", Chars("ENT"))},
        {"call with result",
         {"NUM.P32 #MEM+@1", "ARG.P32", "NUM.P32 #MEM+asm", "JFI.I32", "LAB @1", "CHAR 'E'", "CHAR 0"}, InsertAsm(),
         {"NUM.P32 #MEM+@1", "ARG.P32", "NUM.P32 #MEM+asm", "JFI.I32", "LAB @1", "CHAR 'E'", "CHAR 0"}},
        {"argument not a string",
         {"NUM.P32 #MEM+v", "ARG.P32", "NUM.P32 #MEM+asm", "JSI", "LAB v", "LONG 5", "END"}, InsertAsm(),
         {"NUM.P32 #MEM+v", "ARG.P32", "NUM.P32 #MEM+asm", "JSI", "LAB v", "LONG 5", "END"}},
        {"undefined argument", {"NUM.P32 #MEM+@9", "ARG.P32", "NUM.P32 #MEM+asm", "JSI", "END"}, InsertAsm(),
         {"NUM.P32 #MEM+@9", "ARG.P32", "NUM.P32 #MEM+asm", "JSI", "END"}},
        {"argument pushed as a literal", {"NUM.I32 #5", "ARG.P32", "NUM.P32 #MEM+asm", "JSI", "END"}, InsertAsm(),
         {"NUM.I32 #5", "ARG.P32", "NUM.P32 #MEM+asm", "JSI", "END"}},
    });
}

TEST(InsertAsmCode, StringEndsWithTheProgram) {
    FakeShell fake;
    LoadProgram({"NUM.P32 #MEM+@1", "ARG.P32", "NUM.P32 #MEM+asm", "JSI", "LAB @1", "CHAR 'E'", "CHAR 'N'",
                 "CHAR 'T'", "CHAR 'X'"});
    // The program now ends after 'T', so the string stops there and gives ENT, not ENTX, even
    // though slot 9 still holds 'X'.
    bytecode::TruncateProgram(8);  // slot 9 is a stale slot past the end
    BeginFile();
    InsertAsmCode();
    FlushTrace();
    EXPECT_EQ(SlotText(1), "ENT");
}

TEST(InsertAsmCode, TraceShowsTheFourWindowSlots) {
    FakeShell fake;
    ScratchFolder folder;
    LoadProgram(AsmCall("asm", Chars("ENT")));
    // The trace goes to a log file in the scratch folder, which is closed before it is read back.
    // The box shows each of the four call slots before and after: slot 1 becomes ENT, and slots 2
    // to 4 become ---.
    shell::CreateTextOutput(shell::Console.LogFile, "trace.log");
    InsertAsmCode();
    FlushTrace();
    shell::CloseTextOutput(shell::Console.LogFile);
    EXPECT_EQ(folder.Read("trace.log"),
              LogLines({"Inserted Asm Code", BoxTop(), BoxLine(1, "NUM.P32", "#MEM+", "@1", "ENT", "", ""),
                        BoxLine(2, "ARG.P32", "", "", "---", "", ""),
                        BoxLine(3, "NUM.P32", "#MEM+", "asm", "---", "", ""),
                        BoxLine(4, "JSI", "", "", "---", "", ""), BoxBottom()}));
}
