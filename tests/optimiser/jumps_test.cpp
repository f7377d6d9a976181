/*
 * Checks the optimiser's jump and call rewrites on opcode-text programs. A NUM.P32 #MEM+name push
 * followed by JPI is a jump to that label, and followed by JSI it is a call. Most tests give
 * CheckCases cases run with At(function, slot) at the JPI or JSI slot, or with Turn(slot), which
 * runs the optimisations there in order. The trace tests compare the log box, and the last test
 * runs OptimiseBytecode over cyclic programs to check that the passes stop.
 */
#include <gtest/gtest.h>

#include "tests/optimiser/optimisation_fixture.h"
#include "tests/support/test_support.h"

using namespace optimisation_fixture;
using namespace optimiser;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

TEST(RemoveJumpToNext, JumpToTheFollowingLabelGoes) {
    FakeShell fake;
    // The jump and its push go only when the target label is the very next slot; another label in
    // between or any code stops it, and a JSI call is never removed.
    CheckCases({
        {"next slot", {"NUM.P32 #MEM+L2", "JPI", "LAB L2", "EXT"}, At(RemoveJumpToNext, 2),
         {"---", "---", "LAB L2", "EXT"}, 2},
        // Left for RemoveConsecutiveLabels to merge the two labels first.
        {"label after another label", {"NUM.P32 #MEM+L2", "JPI", "LAB L1", "LAB L2"}, At(RemoveJumpToNext, 2),
         {"NUM.P32 #MEM+L2", "JPI", "LAB L1", "LAB L2"}},
        {"code between", {"NUM.P32 #MEM+L2", "JPI", "ADD.I32", "LAB L2"}, At(RemoveJumpToNext, 2),
         {"NUM.P32 #MEM+L2", "JPI", "ADD.I32", "LAB L2"}},
        {"call to next", {"NUM.P32 #MEM+L2", "JSI", "LAB L2"}, At(RemoveJumpToNext, 2),
         {"NUM.P32 #MEM+L2", "JSI", "LAB L2"}},
    });
}

TEST(UpdateJumpToJump, TakesOneLinkOfAChainPerVisit) {
    FakeShell fake;
    const Program chain = {"NUM.P32 #MEM+A", "JPI", "LAB A", "NUM.P32 #MEM+B", "JPI",
                           "LAB B", "NUM.P32 #MEM+C", "JPI", "LAB C", "EXT"};
    // A jump whose target label is followed by another jump takes that jump's target, one link per
    // call: A becomes B, not C. A self-jump, an undefined name or a JSI at the target leave it as
    // it is. With a name defined twice, the later definition is followed.
    CheckCases({
        {"one link", chain, At(UpdateJumpToJump, 2),
         {"NUM.P32 #MEM+B", "JPI", "LAB A", "NUM.P32 #MEM+B", "JPI", "LAB B", "NUM.P32 #MEM+C", "JPI", "LAB C",
          "EXT"}},
        {"target jumps to itself", {"NUM.P32 #MEM+A", "JPI", "LAB A", "NUM.P32 #MEM+A", "JPI"},
         At(UpdateJumpToJump, 2), {"NUM.P32 #MEM+A", "JPI", "LAB A", "NUM.P32 #MEM+A", "JPI"}},
        {"undefined label", {"NUM.P32 #MEM+X", "JPI", "LAB A", "NUM.P32 #MEM+B", "JPI"}, At(UpdateJumpToJump, 2),
         {"NUM.P32 #MEM+X", "JPI", "LAB A", "NUM.P32 #MEM+B", "JPI"}},
        {"target does a call", {"NUM.P32 #MEM+A", "JPI", "LAB A", "NUM.P32 #MEM+B", "JSI"},
         At(UpdateJumpToJump, 2), {"NUM.P32 #MEM+A", "JPI", "LAB A", "NUM.P32 #MEM+B", "JSI"}},
        // The last definition of a name is the one followed.
        {"name defined twice", {"NUM.P32 #MEM+A", "JPI", "LAB A", "EXT", "LAB A", "NUM.P32 #MEM+B", "JPI"},
         At(UpdateJumpToJump, 2), {"NUM.P32 #MEM+B", "JPI", "LAB A", "EXT", "LAB A", "NUM.P32 #MEM+B", "JPI"}},
    });
}

TEST(UpdateJumpToJump, TraceShowsTheJumpFollowed) {
    FakeShell fake;
    ScratchFolder folder;
    LoadProgram({"NUM.P32 #MEM+A", "JPI", "LAB A", "NUM.P32 #MEM+B", "JPI", "LAB B", "EXT"});
    shell::CreateTextOutput(shell::Console.LogFile, "trace.log");
    UpdateJumpToJump(2);
    FlushTrace();
    shell::CloseTextOutput(shell::Console.LogFile);
    // Above the separator the jump's push changes from A to B; below it, the followed jump in
    // slots 4 and 5 is listed unchanged.
    EXPECT_EQ(folder.Read("trace.log"),
              LogLines({"Updated Jump To Jump", BoxTop(),
                        BoxLine(1, "NUM.P32", "#MEM+", "A", "NUM.P32", "#MEM+", "B"),
                        BoxLine(2, "JPI", "", "", "JPI", "", ""), BoxSeparator(),
                        BoxLine(4, "NUM.P32", "#MEM+", "B", "NUM.P32", "#MEM+", "B"),
                        BoxLine(5, "JPI", "", "", "JPI", "", ""), BoxBottom()}));
}

TEST(UpdateJumpToExit, JumpToAnExitBecomesTheExit) {
    FakeShell fake;
    // When the target label is followed by EXT, the push becomes EXT and the JPI is deleted,
    // counting 1. A RET, an undefined name or a label with nothing after it leaves the jump.
    CheckCases({
        {"exit", {"NUM.P32 #MEM+X", "JPI", "LAB X", "EXT"}, At(UpdateJumpToExit, 2),
         {"EXT", "---", "LAB X", "EXT"}, 1},
        {"return is not an exit", {"NUM.P32 #MEM+X", "JPI", "LAB X", "RET.I32"}, At(UpdateJumpToExit, 2),
         {"NUM.P32 #MEM+X", "JPI", "LAB X", "RET.I32"}},
        {"undefined label", {"NUM.P32 #MEM+Y", "JPI", "LAB X", "EXT"}, At(UpdateJumpToExit, 2),
         {"NUM.P32 #MEM+Y", "JPI", "LAB X", "EXT"}},
        {"label last", {"NUM.P32 #MEM+X", "JPI", "LAB X"}, At(UpdateJumpToExit, 2),
         {"NUM.P32 #MEM+X", "JPI", "LAB X"}},
    });
}

TEST(UpdateJumpToReturn, JumpToAReturnBecomesTheReturn) {
    FakeShell fake;
    // As with the exit, but the RET is copied with its type; a deleted slot between the label and
    // the RET prevents the rewrite.
    CheckCases({
        {"return keeps its type", {"NUM.P32 #MEM+X", "JPI", "LAB X", "RET.S16"}, At(UpdateJumpToReturn, 2),
         {"RET.S16", "---", "LAB X", "RET.S16"}, 1},
        {"exit is not a return", {"NUM.P32 #MEM+X", "JPI", "LAB X", "EXT"}, At(UpdateJumpToReturn, 2),
         {"NUM.P32 #MEM+X", "JPI", "LAB X", "EXT"}},
        {"return after a deleted slot", {"NUM.P32 #MEM+X", "JPI", "LAB X", "---", "RET.I32"},
         At(UpdateJumpToReturn, 2), {"NUM.P32 #MEM+X", "JPI", "LAB X", "---", "RET.I32"}},
    });
}

TEST(JumpOptimisations, RunInTheTablesOrderAtOneSlot) {
    FakeShell fake;
    // Turn(2) runs the jump optimisations at the JPI one after another, each seeing what the one
    // before left.
    CheckCases({
        // The jump to next goes; the later optimisations find no jump and do nothing, and
        // the dead code after it is no longer dead code after a jump.
        {"jump to next", {"NUM.P32 #MEM+L", "JPI", "LAB L", "EXT"}, Turn(2), {"---", "---", "LAB L", "EXT"}, 2},
        // The jump to a jump is redirected first; the exit then follows the new target,
        // whose name came into the capture register from the rewritten push.
        {"jump to jump to exit", {"NUM.P32 #MEM+A", "JPI", "LAB B", "EXT", "LAB A", "NUM.P32 #MEM+B", "JPI"},
         Turn(2), {"EXT", "---", "LAB B", "EXT", "LAB A", "NUM.P32 #MEM+B", "JPI"}, 1},
        // Once UpdateJumpToExit has deleted the jump, nothing is dead code after it.
        {"no dead code after a removed jump", {"NUM.P32 #MEM+X", "JPI", "NUM.I32 #1", "LAB X", "EXT"}, Turn(2),
         {"EXT", "---", "NUM.I32 #1", "LAB X", "EXT"}, 1},
        {"dead code after a kept jump", {"NUM.P32 #MEM+X", "JPI", "NUM.I32 #1", "ADD.I32", "LAB X", "ADD.I32"},
         Turn(2), {"NUM.P32 #MEM+X", "JPI", "---", "---", "LAB X", "ADD.I32"}, 2},
    });
}

TEST(OptimiseJumpTrueAndFalse, LeaveConditionalJumpsAlone) {
    FakeShell fake;
    const Program program = {"GTI.I32", "NUM.P32 #MEM+A", "JPT.I32", "NUM.P32 #MEM+B", "JPF.I32", "LAB A", "EXT"};
    // Given the JPT and JPF slots, both functions leave this program exactly as it was.
    CheckCases({
        {"true", program, At(OptimiseJumpTrue, 3), program},
        {"false", program, At(OptimiseJumpFalse, 5), program},
    });
}

// A call of F becomes a call of G only when F's body is exactly ENT, a push of G, JSI and then RET
// or EXT. Any of these leave the call alone: a frame-size literal before ENT, a JFI call, extra
// code, an undefined routine, or a call of F itself.
TEST(RemoveCallViaVector, CallOfAForwardingRoutineGoesStraightThrough) {
    FakeShell fake;
    // Places the routine after a three-slot caller, so the call's JSI is slot 2 and the routine's
    // label slot 4.
    auto caller = [](const Program& routine) {
        Program program = {"NUM.P32 #MEM+F", "JSI", "EXT"};
        program.insert(program.end(), routine.begin(), routine.end());
        return program;
    };
    const Program forwardReturn = {"LAB F", "ENT", "NUM.P32 #MEM+G", "JSI", "RET.I32"};
    const Program forwardExit = {"LAB F", "ENT", "NUM.P32 #MEM+G", "JSI", "EXT"};
    const Program withFrame = {"LAB F", "NUM.I32 #4", "ENT", "NUM.P32 #MEM+G", "JSI", "EXT"};
    const Program innerJfi = {"LAB F", "ENT", "NUM.P32 #MEM+G", "JFI.I32", "EXT"};
    const Program moreCode = {"LAB F", "ENT", "NUM.P32 #MEM+G", "JSI", "ADD.I32", "EXT"};
    const Program callsItself = {"LAB F", "ENT", "NUM.P32 #MEM+F", "JSI", "EXT"};
    auto rewritten = [&](const Program& routine) {
        Program program = caller(routine);
        // The only expected change is the caller's push, which now names G.
        program[0] = "NUM.P32 #MEM+G";
        return program;
    };
    CheckCases({
        {"forwarding with return", caller(forwardReturn), At(RemoveCallViaVector, 2), rewritten(forwardReturn)},
        {"forwarding with exit", caller(forwardExit), At(RemoveCallViaVector, 2), rewritten(forwardExit)},
        {"frame-size literal", caller(withFrame), At(RemoveCallViaVector, 2), caller(withFrame)},
        {"inner call with result", caller(innerJfi), At(RemoveCallViaVector, 2), caller(innerJfi)},
        {"more than a call", caller(moreCode), At(RemoveCallViaVector, 2), caller(moreCode)},
        {"undefined routine", {"NUM.P32 #MEM+H", "JSI", "EXT"}, At(RemoveCallViaVector, 2),
         {"NUM.P32 #MEM+H", "JSI", "EXT"}},
        // Rewriting a call of F to F would count a change in every pass.
        {"routine that only calls itself", caller(callsItself), At(RemoveCallViaVector, 2), caller(callsItself)},
    });
}

TEST(RemoveCallViaVector, SettlesOnARoutineThatOnlyCallsItself) {
    FakeShell fake;
    LoadProgram({"NUM.P32 #MEM+F", "JSI", "EXT", "LAB F", "ENT", "NUM.P32 #MEM+F", "JSI", "EXT"});
    RunWalk(true);
    // No change recorded after the walk shows that a routine calling only itself cannot keep the
    // passes going.
    EXPECT_FALSE(Optimiser.pass.changed);
}

TEST(RemoveCallViaVector, TraceShowsTheForwardingRoutine) {
    FakeShell fake;
    ScratchFolder folder;
    LoadProgram({"NUM.P32 #MEM+F", "JSI", "EXT", "LAB F", "ENT", "NUM.P32 #MEM+G", "JSI", "EXT"});
    shell::CreateTextOutput(shell::Console.LogFile, "trace.log");
    RemoveCallViaVector(2);
    FlushTrace();
    shell::CloseTextOutput(shell::Console.LogFile);
    // The box shows the caller's push rewritten from F to G. Under the separator, the whole
    // forwarding routine in slots 4 to 8 is listed unchanged.
    EXPECT_EQ(folder.Read("trace.log"),
              LogLines({"Compacted Call via Vector", BoxTop(),
                        BoxLine(1, "NUM.P32", "#MEM+", "F", "NUM.P32", "#MEM+", "G"),
                        BoxLine(2, "JSI", "", "", "JSI", "", ""), BoxSeparator(),
                        BoxLine(4, "LAB", "", "F", "LAB", "", "F"), BoxLine(5, "ENT", "", "", "ENT", "", ""),
                        BoxLine(6, "NUM.P32", "#MEM+", "G", "NUM.P32", "#MEM+", "G"),
                        BoxLine(7, "JSI", "", "", "JSI", "", ""), BoxLine(8, "EXT", "", "", "EXT", "", ""),
                        BoxBottom()}));
}

// Chains that lead back to where they started are followed one link per visit until a
// link points to itself; the passes then settle instead of rewriting the same names again.
TEST(JumpOptimisations, CyclesSettle) {
    // Covers two routines calling each other, a routine calling itself, and three local jumps in a
    // ring. Each must finish with loopCount at most 6 and no error, and a failure names the
    // program by its third slot.
    const std::vector<Program> programs = {
        {"LAB main", "ENT", "NUM.P32 #MEM+F", "JSI", "EXT", "LAB F", "ENT", "NUM.P32 #MEM+G", "JSI", "EXT", "LAB G",
         "ENT", "NUM.P32 #MEM+F", "JSI", "EXT", "END"},
        {"LAB main", "ENT", "NUM.P32 #MEM+F", "JSI", "EXT", "LAB F", "ENT", "NUM.P32 #MEM+F", "JSI", "RET.I32", "END"},
        {"LAB main", "ENT", "NUM.P32 #MEM+@3", "JPI", "LAB @1", "NUM.P32 #MEM+@2", "JPI", "LAB @2", "NUM.P32 #MEM+@3",
         "JPI", "LAB @3", "NUM.P32 #MEM+@1", "JPI", "EXT", "END"},
    };
    for (const Program& program : programs) {
        FakeShell fake;
        LoadProgram(program);
        OptimiseBytecode();
        EXPECT_LE(bytecode::Bytecode.loopCount, 6) << program[2];
        EXPECT_EQ(shell::Status.ErrorCount, 0) << program[2];
    }
}
