/*
 * Checks the optimiser's dead-code and label removals on small programs written as opcode text,
 * where "---" marks a deleted slot and slots are numbered from 1. Most tests hand CheckCases a
 * list of cases, each giving a name, a program, an action such as At(function, slot), Turn or
 * Walk, the expected program and, where present, a count. The remaining tests load a program
 * directly, run one function and then inspect the console, a trace log,
 * bytecode::Bytecode.savedCount or Optimiser.pass.changed. Every test works inside a FakeShell,
 * and the console and log checks read their text only after FlushTrace.
 */
#include <gtest/gtest.h>

#include "tests/optimiser/optimisation_fixture.h"
#include "tests/support/test_support.h"

using namespace optimisation_fixture;
using namespace optimiser;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

// Dead code after a variable runs until a label, another variable, a deleted slot or END; a
// data-like opcode such as CHARS is not a variable and is deleted. In each case the trailing
// number equals the number of slots deleted: "after an exit" deletes the NUM and the RET, so 2.
// Cases without a trailing number delete nothing.
TEST(RemoveDeadCode, DeletesUpToTheNextLabelEndOrDeletedSlot) {
    FakeShell fake;
    // At(f, n) runs only f, at slot n, which is the instruction whose following code is examined:
    // 1 for a variable that comes first, and 2 for a JPI that follows its push.
    CheckCases({
        {"after a variable", {"LONG 5", "ADD.I32", "LAB x", "ADD.I32"}, At(RemoveDeadCodeAfterVariable, 1),
         {"LONG 5", "---", "LAB x", "ADD.I32"}, 1},
        {"variable before a variable", {"LONG 5", "WORD 2", "ADD.I32"}, At(RemoveDeadCodeAfterVariable, 1),
         {"LONG 5", "WORD 2", "ADD.I32"}},
        {"variable before a label", {"LONG 5", "LAB x", "ADD.I32"}, At(RemoveDeadCodeAfterVariable, 1),
         {"LONG 5", "LAB x", "ADD.I32"}},
        {"variable before a deleted slot", {"SKIP LONG[2]", "---", "ADD.I32"}, At(RemoveDeadCodeAfterVariable, 1),
         {"SKIP LONG[2]", "---", "ADD.I32"}},
        {"variable before a data-like opcode", {"CHAR 0", "CHARS", "LAB x"}, At(RemoveDeadCodeAfterVariable, 1),
         {"CHAR 0", "---", "LAB x"}, 1},
        {"after an exit", {"EXT", "NUM.I32 #1", "RET.I32", "LAB @4", "ADD.I32"}, At(RemoveDeadCodeAfterExit, 1),
         {"EXT", "---", "---", "LAB @4", "ADD.I32"}, 2},
        {"after a jump, up to END", {"NUM.P32 #MEM+a", "JPI", "ADD.I32", "END"}, At(RemoveDeadCodeAfterJump, 2),
         {"NUM.P32 #MEM+a", "JPI", "---", "END"}, 1},
        {"after a library stub", {"LAB f", "LIB", "NUM.I32 #1", "LAB g"}, At(RemoveDeadCodeAfterLib, 2),
         {"LAB f", "LIB", "---", "LAB g"}, 1},
        {"after a return, up to a deleted slot", {"RET.I32", "ADD.I32", "---", "SUB.I32", "LAB x"},
         At(RemoveDeadCodeAfterReturn, 1), {"RET.I32", "---", "---", "SUB.I32", "LAB x"}, 1},
        {"return at the end", {"ADD.I32", "RET.I32"}, At(RemoveDeadCodeAfterReturn, 2), {"ADD.I32", "RET.I32"}},
    });
}

TEST(RemoveDeadCode, EachDeletedSlotShowsAConsoleLine) {
    FakeShell fake;
    LoadProgram({"EXT", "NUM.I32 #1", "RET.I32", "LAB @4"});
    // Verbose gives one console line per deleted slot, so the exit's two dead slots print the same
    // line twice, each indented three spaces and ended with CR LF.
    shell::Options.Verbose = true;
    RemoveDeadCodeAfterExit(1);
    FlushTrace();
    EXPECT_EQ(fake.console, "   Removed Dead Code After Exit\r\n   Removed Dead Code After Exit\r\n");
}

TEST(RemoveDeadCode, DeletedSlotsStopDeletionUntilCompaction) {
    FakeShell fake;
    // The argument marker at slot 2 deletes the later marker at slot 5 before the walk
    // reaches the return: its dead code then ends at that gap, and the ADD after the gap
    // stays until compaction has closed it.
    LoadProgram({"NUM.I32 #1", "ARG.I32", "RET.I32", "NUM.I32 #2", "ARG.I32", "ADD.I32"});
    // After the walk, savedCount 2 matches the two deleted slots: slot 4 goes as the return's dead
    // code and slot 5 as the later argument marker.
    RunWalk();
    EXPECT_EQ(ProgramText(), (Program{"NUM.I32 #1", "ARG.I32", "RET.I32", "---", "---", "ADD.I32"}));
    EXPECT_EQ(bytecode::Bytecode.savedCount, 2);
}

TEST(RemoveDeadCode, NothingAfterAJumpThatWasRemoved) {
    FakeShell fake;
    LoadProgram({"NUM.P32 #MEM+X", "JPI", "ADD.I32", "LAB X", "RET.I32"});
    // Slot 2 is emptied first, so the function finds a deleted slot where it expects a JPI and
    // leaves the ADD.I32 in place.
    DeleteInstruction(2, "");
    RemoveDeadCodeAfterJump(2);
    EXPECT_EQ(ProgramText(), (Program{"NUM.P32 #MEM+X", "---", "ADD.I32", "LAB X", "RET.I32"}));
}

TEST(RemoveDeadCodeAfterVariable, NoSlotBeyondTheProgram) {
    FakeShell fake;
    // A slot past the end of the program, as compaction leaves it, is no instruction.
    LoadProgram({"LAB v", "LONG 5", "ADD.I32"});
    // Truncating to two slots ends the program after LONG 5 but leaves slot 3's old text behind.
    // The function must therefore stop at the program's end; slot 3 still reading ADD.I32 and
    // pass.changed staying false show that nothing beyond the end was touched.
    bytecode::TruncateProgram(2);
    BeginFile();
    RemoveDeadCodeAfterVariable(2);
    FlushTrace();
    EXPECT_EQ(ProgramText(), (Program{"LAB v", "LONG 5"}));
    EXPECT_EQ(bytecode::Slot(3).opcode, "ADD.I32");
    EXPECT_FALSE(Optimiser.pass.changed);
}

// An unreferenced label goes together with what follows it. For a literal, that is its CHAR run.
// For a variable, it is its run of the same data opcode or its SKIP. For a routine, it is the body
// up to the next global label, END or CHAR item, never including the program's last slot. A local
// code label and main are the exceptions: a local code label goes alone and main stays. The
// trailing count leaves labels out. The first routine case deletes six slots, two of them labels,
// so 4, and its body stops before LAB @2, which is followed by CHAR data.
TEST(RemoveUnusedLabels, UnreferencedLabelsGoWithWhatTheyIntroduce) {
    FakeShell fake;
    CheckCases({
        {"main stays", {"LAB main", "ENT", "EXT"}, At(RemoveUnusedLabels, 1), {"LAB main", "ENT", "EXT"}},
        {"referenced label stays", {"NUM.P32 #MEM+x", "GTI.I32", "LAB x", "LONG 0"}, At(RemoveUnusedLabels, 3),
         {"NUM.P32 #MEM+x", "GTI.I32", "LAB x", "LONG 0"}},
        {"string literal", {"LAB @L5", "CHAR 'h'", "CHAR 'i'", "CHAR 0", "LAB x"}, At(RemoveUnusedLabels, 1),
         {"---", "---", "---", "---", "LAB x"}, 3},
        {"variable keeps data of another kind", {"LAB count", "LONG 0", "BYTE 1", "END"}, At(RemoveUnusedLabels, 1),
         {"---", "---", "BYTE 1", "END"}, 1},
        {"variable with a run", {"LAB table", "WORD 1", "WORD 2", "WORD 3", "LONG 4"}, At(RemoveUnusedLabels, 1),
         {"---", "---", "---", "---", "LONG 4"}, 3},
        {"reserved space", {"LAB buffer", "SKIP BYTE[12]", "END"}, At(RemoveUnusedLabels, 1), {"---", "---", "END"}, 1},
        // Only "#MEM+" operands name labels.
        {"literal with the name", {"NUM.I32 #x", "LAB x", "LONG 0"}, At(RemoveUnusedLabels, 2),
         {"NUM.I32 #x", "---", "---"}, 1},
        {"reference deleted", {"---", "LAB x", "LONG 0"}, At(RemoveUnusedLabels, 2), {"---", "---", "---"}, 1},
        {"local code label", {"LAB @3", "ADD.I32", "RET.I32"}, At(RemoveUnusedLabels, 1),
         {"---", "ADD.I32", "RET.I32"}},
        {"routine body up to the next global label",
         {"LAB f", "ENT", "NUM.P32 #MEM+@1", "JPI", "LAB @1", "EXT", "LAB @2", "CHAR 'a'", "CHAR 0", "LAB g", "EXT"},
         At(RemoveUnusedLabels, 1),
         {"---", "---", "---", "---", "---", "---", "LAB @2", "CHAR 'a'", "CHAR 0", "LAB g", "EXT"}, 4},
        {"routine body up to END", {"LAB f", "ENT", "EXT", "END"}, At(RemoveUnusedLabels, 1),
         {"---", "---", "---", "END"}, 2},
        {"routine body up to a CHAR item", {"LAB f", "ENT", "EXT", "CHAR 0", "ADD.I32"}, At(RemoveUnusedLabels, 1),
         {"---", "---", "---", "CHAR 0", "ADD.I32"}, 2},
        {"the last slot stays", {"LAB f", "ENT", "EXT"}, At(RemoveUnusedLabels, 1), {"---", "---", "EXT"}, 1},
        {"local label last in the body", {"LAB f", "ENT", "EXT", "LAB @1"}, At(RemoveUnusedLabels, 1),
         {"---", "---", "---", "LAB @1"}, 2},
        // Slots already deleted are neither deleted nor counted again.
        {"body with deleted slots", {"LAB f", "ENT", "---", "---", "EXT", "LAB g", "EXT"}, At(RemoveUnusedLabels, 1),
         {"---", "---", "---", "---", "---", "LAB g", "EXT"}, 2},
        {"deleted label", {"---", "LONG 0"}, At(RemoveUnusedLabels, 1), {"---", "LONG 0"}},
    });
}

TEST(RemoveUnusedLabels, DataRunEndsWithTheProgram) {
    FakeShell fake;
    // The count in this test again leaves the label out.
    LoadProgram({"LAB v", "LONG 1", "LONG 2", "LONG 3"});
    // With three slots left, the label and two LONGs go while slot 4 keeps its stale LONG, and
    // savedCount 2 counts only the two data slots.
    bytecode::TruncateProgram(3);  // slot 4 is a stale slot past the end
    BeginFile();
    RemoveUnusedLabels(1);
    FlushTrace();
    EXPECT_EQ(ProgramText(), (Program{"---", "---", "---"}));
    EXPECT_EQ(bytecode::Slot(4).opcode, "LONG");
    EXPECT_EQ(bytecode::Bytecode.savedCount, 2);
}

TEST(RemoveUnusedLabels, LabelLastInTheProgramIsACodeLabel) {
    FakeShell fake;
    LoadProgram({"EXT", "LAB v", "LONG 1"});
    // Cut to EXT and LAB v, the label is the program's last slot and is handled as a code label:
    // only the label goes, and the stale LONG in slot 3 stays.
    bytecode::TruncateProgram(2);
    BeginFile();
    RemoveUnusedLabels(2);
    FlushTrace();
    EXPECT_EQ(ProgramText(), (Program{"EXT", "---"}));
    EXPECT_EQ(bytecode::Slot(3).opcode, "LONG");
}

TEST(RemoveUnusedLabels, MessagesNameWhatWentAway) {
    struct Row {
        Program program;
        std::string message;
    };
    const std::vector<Row> rows = {
        {{"LAB @1", "CHAR 0"}, "Removed unused literal"},
        {{"LAB v", "REAL 1.5"}, "Removed unused variable"},
        {{"LAB @1", "ADD.I32"}, "Removed unused local label"},
        {{"LAB f", "ENT", "EXT"}, "Removed unused function label"},
    };
    // Each row gets a fresh FakeShell so the console holds only that row's message. The wording
    // follows what the label introduced: CHAR data, a REAL value, plain code, or an ENT.
    for (const Row& row : rows) {
        FakeShell fake;
        LoadProgram(row.program);
        shell::Options.Verbose = true;
        RemoveUnusedLabels(1);
        FlushTrace();
        EXPECT_EQ(fake.console, "   " + row.message + "\r\n") << row.message;
    }
}

// Of two adjacent labels one is deleted, and every #MEM+ reference to it is renamed to the
// survivor. A global name beats a local one in either order; between two of the same kind, the
// first wins. Any opcode's #MEM+ operand is renamed, GTI.P32 as well as NUM.P32. These cases carry
// no count.
TEST(RemoveConsecutiveLabels, OneNameSurvivesAndReferencesFollowIt) {
    FakeShell fake;
    CheckCases({
        {"local then global", {"NUM.P32 #MEM+@3", "LAB @3", "LAB buffer", "LONG 0", "NUM.P32 #MEM+buffer"},
         At(RemoveConsecutiveLabels, 2),
         {"NUM.P32 #MEM+buffer", "---", "LAB buffer", "LONG 0", "NUM.P32 #MEM+buffer"}},
        {"global then local", {"NUM.P32 #MEM+@3", "LAB buffer", "LAB @3", "LONG 0"}, At(RemoveConsecutiveLabels, 2),
         {"NUM.P32 #MEM+buffer", "LAB buffer", "---", "LONG 0"}},
        {"two locals", {"NUM.P32 #MEM+@4", "JPI", "LAB @3", "LAB @4", "NUM.P32 #MEM+@3", "JPI", "GTI.P32 #MEM+@4"},
         At(RemoveConsecutiveLabels, 3),
         {"NUM.P32 #MEM+@3", "JPI", "LAB @3", "---", "NUM.P32 #MEM+@3", "JPI", "GTI.P32 #MEM+@3"}},
        {"two globals", {"LAB a", "LAB b", "NUM.P32 #MEM+b"}, At(RemoveConsecutiveLabels, 1),
         {"LAB a", "---", "NUM.P32 #MEM+a"}},
        // Other prefixes and deleted slots are no references.
        {"only #MEM+ references", {"NUM.I32 #@4", "LAB @3", "LAB @4"}, At(RemoveConsecutiveLabels, 2),
         {"NUM.I32 #@4", "LAB @3", "---"}},
        {"label then code", {"LAB @3", "ADD.I32"}, At(RemoveConsecutiveLabels, 1), {"LAB @3", "ADD.I32"}},
        {"same name twice", {"NUM.P32 #MEM+@3", "LAB @3", "LAB @3"}, At(RemoveConsecutiveLabels, 2),
         {"NUM.P32 #MEM+@3", "LAB @3", "---"}},
        // RemoveUnusedLabels runs first at a label; once it has gone, nothing matches.
        {"after an unused label went", {"LAB @1", "LAB @2", "NUM.P32 #MEM+@2"}, Turn(1),
         {"---", "LAB @2", "NUM.P32 #MEM+@2"}},
    });
}

TEST(RemoveConsecutiveLabels, RedirectedReferencesShowBelowTheWindow) {
    FakeShell fake;
    ScratchFolder folder;
    LoadProgram({"LAB @3", "LAB @4", "EXT", "NUM.P32 #MEM+@4", "JPI"});
    shell::CreateTextOutput(shell::Console.LogFile, "trace.log");
    RemoveConsecutiveLabels(1);
    FlushTrace();
    shell::CloseTextOutput(shell::Console.LogFile);
    // The box lists the window's slots before and after, split into opcode, operand prefix and
    // name. Under the separator come the slots outside the window whose references were
    // redirected: slot 4 changes from @4 to @3.
    EXPECT_EQ(folder.Read("trace.log"),
              LogLines({"Removed consecutive label", BoxTop(), BoxLine(1, "LAB", "", "@3", "LAB", "", "@3"),
                        BoxLine(2, "LAB", "", "@4", "---", "", ""), BoxSeparator(),
                        BoxLine(4, "NUM.P32", "#MEM+", "@4", "NUM.P32", "#MEM+", "@3"), BoxBottom()}));
}

// A LIB stub and its label are deleted when the same name is defined elsewhere, before or after
// it, by an ENT routine or another stub. The stub that is left then finds no other definition and
// stays. Walk(false) shows the removal happens only in the first pass, and a LIB with no label
// before it stays.
TEST(RemoveLinkedLibs, StubsGoWhenTheNameIsDefinedAgain) {
    FakeShell fake;
    CheckCases({
        {"routine defined", {"LAB printf", "LIB", "LAB main", "ENT", "EXT", "LAB printf", "ENT", "EXT"},
         At(RemoveLinkedLibs, 2), {"---", "---", "LAB main", "ENT", "EXT", "LAB printf", "ENT", "EXT"}, 1},
        {"routine defined before the stub", {"LAB printf", "ENT", "EXT", "LAB printf", "LIB", "END"},
         At(RemoveLinkedLibs, 5), {"LAB printf", "ENT", "EXT", "---", "---", "END"}, 1},
        {"stub alone", {"LAB printf", "LIB", "LAB main", "EXT"}, At(RemoveLinkedLibs, 2),
         {"LAB printf", "LIB", "LAB main", "EXT"}},
        // The first of two stubs goes; the second then finds no other definition.
        {"two stubs", {"NUM.P32 #MEM+puts", "JSI", "LAB puts", "LIB", "LAB puts", "LIB", "END"}, Walk(true),
         {"NUM.P32 #MEM+puts", "JSI", "---", "---", "LAB puts", "LIB", "END"}, 1},
        {"every stub of a defined routine",
         {"NUM.P32 #MEM+puts", "JSI", "LAB puts", "LIB", "LAB puts", "LIB", "LAB puts", "ENT", "EXT"}, Walk(true),
         {"NUM.P32 #MEM+puts", "JSI", "---", "---", "---", "---", "LAB puts", "ENT", "EXT"}, 2},
        {"not after the first pass", {"NUM.P32 #MEM+puts", "JSI", "LAB puts", "LIB", "LAB puts", "ENT", "EXT"},
         Walk(false), {"NUM.P32 #MEM+puts", "JSI", "LAB puts", "LIB", "LAB puts", "ENT", "EXT"}},
        {"LIB without a label", {"ADD.I32", "LIB", "LAB x"}, At(RemoveLinkedLibs, 2), {"ADD.I32", "LIB", "LAB x"}},
    });
}

TEST(RemoveLinkedLibs, MessageTellsWhichDefinitionWasKept) {
    struct Row {
        Program program;
        std::string console;
    };
    // The message names the kind of definition kept: Linked Lib for an ENT routine, Duplicate Lib
    // for a second LIB stub.
    const std::vector<Row> rows = {
        {{"LAB f", "LIB", "LAB f", "ENT", "EXT"}, "   Removed Linked Lib\r\n"},
        {{"LAB f", "LIB", "LAB f", "LIB"}, "   Removed Duplicate Lib\r\n"},
    };
    for (const Row& row : rows) {
        FakeShell fake;
        LoadProgram(row.program);
        shell::Options.Verbose = true;
        RemoveLinkedLibs(2);
        FlushTrace();
        EXPECT_EQ(fake.console, row.console);
    }
}

TEST(RemoveLinkedLibs, TraceShowsTheKeptDefinition) {
    FakeShell fake;
    ScratchFolder folder;
    LoadProgram({"LAB f", "LIB", "LAB f", "ENT", "EXT"});
    shell::CreateTextOutput(shell::Console.LogFile, "trace.log");
    RemoveLinkedLibs(2);
    FlushTrace();
    shell::CloseTextOutput(shell::Console.LogFile);
    // Above the separator the stub's two slots become deleted; below it, slots 3 and 4 show the
    // kept routine unchanged.
    EXPECT_EQ(folder.Read("trace.log"),
              LogLines({"Removed Linked Lib", BoxTop(), BoxLine(1, "LAB", "", "f", "---", "", ""),
                        BoxLine(2, "LIB", "", "", "---", "", ""), BoxSeparator(),
                        BoxLine(3, "LAB", "", "f", "LAB", "", "f"), BoxLine(4, "ENT", "", "", "ENT", "", ""),
                        BoxBottom()}));
}
