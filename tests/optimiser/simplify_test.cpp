/*
 * Checks the peephole simplifications on short slot sequences: repeated ABS and NOT, inverted
 * conditional jumps, duplicate argument markers, division by one, an empty procedure's frame size
 * and comparisons with zero. Most cases go through CheckCases, which loads the program, applies a
 * step and compares the slot texts. At applies one optimisation at the given slot, while Walk and
 * Turn let several optimisations meet, as the case comments describe. The remaining tests call an
 * optimisation directly to check its trace box, console line, saved count or capture register.
 */
#include <gtest/gtest.h>

#include "tests/optimiser/optimisation_fixture.h"
#include "tests/support/test_support.h"

using namespace optimisation_fixture;
using namespace optimiser;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

TEST(RemoveConsecutiveAbs, KeepsTheFirstOfTwo) {
    FakeShell fake;
    // ABS.I32 after ABS.S32 is still removed, so the types need not match. The rewrite looks only
    // forward from the given slot, so an ABS at the last slot stays.
    CheckCases({
        {"two ABS", {"ABS.S32", "ABS.I32"}, At(RemoveConsecutiveAbs, 1), {"ABS.S32", "---"}, 1},
        {"ABS then NEG", {"ABS.S32", "NEG.I32"}, At(RemoveConsecutiveAbs, 1), {"ABS.S32", "NEG.I32"}},
        {"ABS last", {"ADD.I32", "ABS.S32"}, At(RemoveConsecutiveAbs, 2), {"ADD.I32", "ABS.S32"}},
        // The second is deleted at the first; at the second ("---") nothing runs; the third
        // has no ABS after it. The remaining pair meets again only after compaction.
        {"three ABS in one walk", {"ABS.S32", "ABS.S32", "ABS.S32", "EXT"}, Walk(),
         {"ABS.S32", "---", "ABS.S32", "EXT"}, 1},
    });
}

TEST(RemoveConsecutiveNot, BothComplementsGo) {
    FakeShell fake;
    // Two NOTs cancel, so both are deleted; in a run of three, one walk removes the first pair and
    // the third survives.
    CheckCases({
        {"two NOT", {"NOT.I32", "NOT.I32", "RET.I32"}, At(RemoveConsecutiveNot, 1), {"---", "---", "RET.I32"}, 2},
        {"three NOT in one walk", {"NOT.I32", "NOT.I32", "NOT.I32", "RET.I32"}, Walk(),
         {"---", "---", "NOT.I32", "RET.I32"}, 2},
        {"NOT then NEG", {"NOT.I32", "NEG.I32"}, At(RemoveConsecutiveNot, 1), {"NOT.I32", "NEG.I32"}},
    });
}

TEST(FixInvertedConditionals, DropsTheComplementAndTurnsTheJump) {
    FakeShell fake;
    // The NOT goes only when a single push separates it from a JPF or JPT. The jump then flips
    // between the two and keeps its type suffix. JEQ, or an ADD in place of the push, leaves
    // everything. In the walk case the lone NOT at slot 2 has the push and JPF after it, so it is
    // dropped and the jump turned.
    CheckCases({
        {"JPF becomes JPT", {"NOT.I32", "NUM.P32 #MEM+L", "JPF.I32"}, At(FixInvertedConditionals, 1),
         {"---", "NUM.P32 #MEM+L", "JPT.I32"}, 1},
        {"JPT becomes JPF, type kept", {"NOT.S16", "NUM.P32 #MEM+L", "JPT.S16"}, At(FixInvertedConditionals, 1),
         {"---", "NUM.P32 #MEM+L", "JPF.S16"}, 1},
        {"other jumps stay", {"NOT.I32", "NUM.P32 #MEM+L", "JEQ.I32"}, At(FixInvertedConditionals, 1),
         {"NOT.I32", "NUM.P32 #MEM+L", "JEQ.I32"}},
        {"no push between", {"NOT.I32", "ADD.I32", "JPF.I32"}, At(FixInvertedConditionals, 1),
         {"NOT.I32", "ADD.I32", "JPF.I32"}},
        // RemoveConsecutiveNot runs first at the slot; once it has deleted the NOT, neither
        // form finds one.
        {"after a double complement", {"NOT.I32", "NOT.I32", "NUM.P32 #MEM+L", "JPF.I32"}, Turn(1),
         {"---", "---", "NUM.P32 #MEM+L", "JPF.I32"}, 2},
        {"at the second NOT of a walk", {"ADD.I32", "NOT.I32", "NUM.P32 #MEM+L", "JPF.I32"}, Walk(),
         {"ADD.I32", "---", "NUM.P32 #MEM+L", "JPT.I32"}, 1},
    });
}

TEST(RemoveDuplicateArgMarkers, KeepsOneMarkerPerCall) {
    FakeShell fake;
    const Program twoCalls = {"NUM.I32 #1", "ARG.I32", "NUM.I32 #2", "ARG.I32", "NUM.P32 #MEM+f", "JSI",
                              "NUM.I32 #3", "ARG.I32", "NUM.I32 #4", "ARG.S32", "NUM.P32 #MEM+g", "JFI.I32"};
    // Starting at a marker, later markers are deleted up to the next call, JSI or JFI, whatever
    // their type (ARG.S32 goes too). A walk starts anew after each call, and with no call every
    // later marker goes. The marker also needs a live slot before it: at slot 1, or after a
    // deleted slot, nothing changes.
    CheckCases({
        {"up to the call only", twoCalls, At(RemoveDuplicateArgMarkers, 2),
         {"NUM.I32 #1", "ARG.I32", "NUM.I32 #2", "---", "NUM.P32 #MEM+f", "JSI", "NUM.I32 #3", "ARG.I32",
          "NUM.I32 #4", "ARG.S32", "NUM.P32 #MEM+g", "JFI.I32"},
         1},
        {"a marker after the call starts anew", twoCalls, Walk(),
         {"NUM.I32 #1", "ARG.I32", "NUM.I32 #2", "---", "NUM.P32 #MEM+f", "JSI", "NUM.I32 #3", "ARG.I32",
          "NUM.I32 #4", "---", "NUM.P32 #MEM+g", "JFI.I32"},
         2},
        {"without a call every later marker goes", {"NUM.I32 #1", "ARG.I32", "ARG.I32", "ADD.I32", "ARG.P32"},
         At(RemoveDuplicateArgMarkers, 2), {"NUM.I32 #1", "ARG.I32", "---", "ADD.I32", "---"}, 2},
        {"no slot before the marker", {"ARG.I32", "ARG.I32", "JSI"}, At(RemoveDuplicateArgMarkers, 1),
         {"ARG.I32", "ARG.I32", "JSI"}},
        {"deleted slot before the marker", {"---", "ARG.I32", "ARG.I32", "JSI"}, At(RemoveDuplicateArgMarkers, 2),
         {"---", "ARG.I32", "ARG.I32", "JSI"}},
    });
}

TEST(RemoveDuplicateArgMarkers, TraceShowsTheWholeArgumentSequence) {
    FakeShell fake;
    ScratchFolder folder;
    LoadProgram({"NUM.I32 #1", "ARG.I32", "NUM.I32 #2", "ARG.I32", "NUM.P32 #MEM+f", "JSI", "NUM.I32 #3"});
    shell::CreateTextOutput(shell::Console.LogFile, "trace.log");
    RemoveDuplicateArgMarkers(2);
    FlushTrace();
    shell::CloseTextOutput(shell::Console.LogFile);
    // The box spans from the push before the kept marker through the call, with a separator after
    // the kept marker. Only slot 4 changes, to ---, and slot 7 after the call is not shown.
    EXPECT_EQ(folder.Read("trace.log"),
              LogLines({"Removed duplicate Arg markers", BoxTop(),
                        BoxLine(1, "NUM.I32", "#", "1", "NUM.I32", "#", "1"),
                        BoxLine(2, "ARG.I32", "", "", "ARG.I32", "", ""), BoxSeparator(),
                        BoxLine(3, "NUM.I32", "#", "2", "NUM.I32", "#", "2"),
                        BoxLine(4, "ARG.I32", "", "", "---", "", ""),
                        BoxLine(5, "NUM.P32", "#MEM+", "f", "NUM.P32", "#MEM+", "f"),
                        BoxLine(6, "JSI", "", "", "JSI", "", ""), BoxBottom()}));
}

// Only a signed division by one goes. A signed division by a power of two stays a
// division: C truncates toward zero (-7 / 2 is -3), a shift keeping the sign would give -4.
TEST(ReplaceDivWithSignedShiftRight, OnlySignedDivisionByOneGoes) {
    FakeShell fake;
    // division builds GTI.I32, the divisor push at slot 2, the division at slot 3 and RET.I32, so
    // each case runs at slot 3. Only #1 before a signed DIV.S deletes both slots. 4294967297 is 2
    // to the 32 plus one, which would read as 1 if truncated to 32 bits, yet it is kept, so the
    // value is not wrapped before the test.
    auto division = [](const std::string& divisor, const std::string& opcode) {
        return Program{"GTI.I32", divisor, opcode, "RET.I32"};
    };
    CheckCases({
        {"by one", division("NUM.I32 #1", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         {"GTI.I32", "---", "---", "RET.I32"}, 2},
        {"by one, 16 bits", division("NUM.S16 #1", "DIV.S16"), At(ReplaceDivWithSignedShiftRight, 3),
         {"GTI.I32", "---", "---", "RET.I32"}, 2},
        {"by one, unsigned", division("NUM.I32 #1", "DIV.I32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #1", "DIV.I32")},
        {"by 2", division("NUM.I32 #2", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #2", "DIV.S32")},
        {"by 1024, 16 bits", division("NUM.I32 #1024", "DIV.S16"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #1024", "DIV.S16")},
        {"by 4096", division("NUM.I32 #4096", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #4096", "DIV.S32")},
        {"by 2 to the 30", division("NUM.I32 #1073741824", "DIV.S08"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #1073741824", "DIV.S08")},
        {"by 6", division("NUM.I32 #6", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #6", "DIV.S32")},
        {"address literal", division("NUM.P32 #MEM+1", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.P32 #MEM+1", "DIV.S32")},
        {"no prefix", division("NUM.I32 1", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 1", "DIV.S32")},
        {"by zero", division("NUM.I32 #0", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #0", "DIV.S32")},
        {"by -1", division("NUM.I32 #-1", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #-1", "DIV.S32")},
        {"by -2147483648", division("NUM.I32 #-2147483648", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #-2147483648", "DIV.S32")},
        {"2 to the 32 plus one", division("NUM.I32 #4294967297", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.I32 #4294967297", "DIV.S32")},
        {"not whole", division("NUM.F32 #1.5", "DIV.S32"), At(ReplaceDivWithSignedShiftRight, 3),
         division("NUM.F32 #1.5", "DIV.S32")},
        {"no literal before", {"DIV.S32", "RET.I32"}, At(ReplaceDivWithSignedShiftRight, 1), {"DIV.S32", "RET.I32"}},
    });
}

TEST(ReplaceDivWithSignedShiftRight, DivisionByOneShowsOneConsoleLine) {
    FakeShell fake;
    LoadProgram({"GTI.I32", "NUM.I32 #1", "DIV.S32"});
    shell::Options.Verbose = true;
    // With Verbose on the removal prints one indented line, and savedCount is 2, one for each
    // deleted slot.
    ReplaceDivWithSignedShiftRight(3);
    FlushTrace();
    EXPECT_EQ(fake.console, "   Removed Div by One\r\n");
    EXPECT_EQ(bytecode::Bytecode.savedCount, 2);
}

TEST(ReplaceDivWithSignedShiftRight, CaptureKeepsTheDivisor) {
    FakeShell fake;
    LoadProgram({"NUM.I32 #7", "DIV.I32"});
    // Slot 2 is the unsigned division and slot 1 the literal; capture register 1 holds the operand
    // without its # prefix.
    ReplaceDivWithSignedShiftRight(2);
    // The literal matched and was captured even though the division is unsigned.
    EXPECT_EQ(Optimiser.run.captures[1], "7");
}

TEST(ReduceEnterFollowedByExit, DropsTheFrameSizeOfAnEmptyProcedure) {
    FakeShell fake;
    // The literal before ENT is deleted only when EXT follows ENT directly; ENT and EXT stay.
    // Without a literal, or with a body between, nothing changes. Each case runs at the ENT slot.
    CheckCases({
        {"empty procedure", {"LAB f", "NUM.I32 #16", "ENT", "EXT"}, At(ReduceEnterFollowedByExit, 3),
         {"LAB f", "---", "ENT", "EXT"}, 1},
        {"no literal", {"LAB f", "ENT", "EXT"}, At(ReduceEnterFollowedByExit, 2), {"LAB f", "ENT", "EXT"}},
        {"body between", {"NUM.I32 #4", "ENT", "RET.I32", "EXT"}, At(ReduceEnterFollowedByExit, 2),
         {"NUM.I32 #4", "ENT", "RET.I32", "EXT"}},
    });
}

TEST(CreateBooleanConditional, ComparisonWithZeroBecomesTruthJump) {
    FakeShell fake;
    // Run at the jump slot, the literal two slots back must read exactly #0. JEQ then becomes JPF
    // and JNE becomes JPT, with the type kept, and the zero push goes. #00, #1 and #MEM+0 do not
    // match, a jump at slot 2 has no slot two back, and ordered jumps such as JGT are left alone.
    CheckCases({
        {"JEQ against 0", {"GTI.I32", "NUM.I32 #0", "NUM.P32 #MEM+L", "JEQ.I32"}, At(CreateBooleanConditional, 4),
         {"GTI.I32", "---", "NUM.P32 #MEM+L", "JPF.I32"}, 1},
        {"JNE against 0", {"GTI.I32", "NUM.I32 #0", "NUM.P32 #MEM+L", "JNE.S16"}, At(CreateBooleanConditional, 4),
         {"GTI.I32", "---", "NUM.P32 #MEM+L", "JPT.S16"}, 1},
        {"literal 00", {"NUM.I32 #00", "NUM.P32 #MEM+L", "JEQ.I32"}, At(CreateBooleanConditional, 3),
         {"NUM.I32 #00", "NUM.P32 #MEM+L", "JEQ.I32"}},
        {"against 1", {"NUM.I32 #1", "NUM.P32 #MEM+L", "JEQ.I32"}, At(CreateBooleanConditional, 3),
         {"NUM.I32 #1", "NUM.P32 #MEM+L", "JEQ.I32"}},
        {"zero address", {"NUM.P32 #MEM+0", "NUM.P32 #MEM+L", "JNE.I32"}, At(CreateBooleanConditional, 3),
         {"NUM.P32 #MEM+0", "NUM.P32 #MEM+L", "JNE.I32"}},
        {"too near the start", {"NUM.P32 #MEM+L", "JEQ.I32"}, At(CreateBooleanConditional, 2),
         {"NUM.P32 #MEM+L", "JEQ.I32"}},
        {"ordered comparison", {"NUM.I32 #0", "NUM.P32 #MEM+L", "JGT.S32"}, Walk(),
         {"NUM.I32 #0", "NUM.P32 #MEM+L", "JGT.S32"}},
    });
}
