// Optimise end to end: the real program on small bytecode files, comparing the ".$bo"
// files, the log and the console byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::ProgramRun;
using testing_support::ReadTestFile;
using testing_support::RunProgram;

namespace {

const std::string NoErrors = Crlf("\nNo errors detected\n\n");

ProgramRun Optimise(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& files) {
    return RunProgram(OPTIMISE_EXE, arguments, files);
}

std::string Fixture(const std::string& name) { return ReadTestFile("e2e/optimise/" + name); }

std::string FileOf(const ProgramRun& run, const std::string& name) {
    auto found = run.files.find(name);
    return found == run.files.end() ? std::string("(missing)") : found->second;
}

// A bytecode file as the compile driver writes it, from code lines written with "\n".
std::string BytecodeFile(int sized, const std::string& code, int errors = 0) {
    return Crlf("\nSTYLE           BYTECODE\nSIZED           " + std::to_string(sized) +
                "\nERROR           " + std::to_string(errors) + "\n\n" + code + "\n");
}

const std::string Untouchable =
    "00011   main\n"
    "00012           ENT     \n"
    "00013           NUM.I32 #5\n"
    "00014           NEG.I32 \n"
    "00015           RET.I32 \n"
    "00016           END     \n";

TEST(Optimise, AProgramNothingAppliesToTakesOnePass) {
    ProgramRun run = Optimise({"prog"}, {{"prog.$bi", BytecodeFile(6, Untouchable)}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.console, NoErrors);
    EXPECT_EQ(FileOf(run, "prog.$bo"),
              Crlf("\n; Bytecode After Optimisation ( 1 passes )\n\nSTYLE           BYTECODE\nSIZED           6\n"
                   "LOOPS           1\nERROR           0\n\n" +
                   Untouchable + "\n"));
}

// Moved variables, a boolean conditional, a signed division by eight (which stays a
// division), jumps to jumps and to the next slot, dead code, unused labels, literals and
// variables, consecutive labels, and local labels renumbered: eight passes.
TEST(Optimise, ManyOptimisationsTogether) {
    ProgramRun run = Optimise({"demo"}, {{"demo.$bi", Fixture("demo.$bi")}});
    EXPECT_EQ(run.console, NoErrors);
    EXPECT_EQ(FileOf(run, "demo.$bo"), Fixture("demo.$bo"));
}

TEST(Optimise, TheLogHoldsListingsMessagesAndTraceBoxes) {
    ProgramRun run = Optimise({"jump", "/LOG"}, {{"jump.$bi", Fixture("jump.$bi")}});
    EXPECT_EQ(run.console, NoErrors);
    EXPECT_EQ(FileOf(run, "Optimise.Lcc.Log"), Fixture("jump.Log"));
    EXPECT_EQ(FileOf(run, "jump.$bo"), Fixture("jump.$bo"));
}

TEST(Optimise, VerboseShowsEveryDeletionAndCompaction) {
    ProgramRun run = Optimise({"jump", "/VERBOSE"}, {{"jump.$bi", Fixture("jump.$bi")}});
    std::string console = run.console;
    for (const char* line : {"   Removed Jump To Next", "   Removed unused local label", "   Compacted Code"})
        EXPECT_NE(console.find("\r\n" + std::string(line) + "\r\n"), std::string::npos) << line;
    EXPECT_EQ(console.find("Re-Numbered Labels"), std::string::npos);
}

TEST(Optimise, ProgressLinesNameTheMatchedFileAndItsKind) {
    struct Case {
        std::vector<std::string> arguments;
        std::string console;
    };
    const std::vector<Case> cases = {
        {{"*.$bi"}, Crlf("\nOptimising 'prog.$bi' Bytecode\n") + NoErrors},
        {{"*.$pi"}, Crlf("\nOptimising 'prog.$pi' PASM code\n") + NoErrors},
        {{"*.$gi"}, Crlf("\nOptimising 'prog.$gi'\n") + NoErrors},
        {{"*.$pi", "/SHELL"}, Crlf("No errors detected\n")},
        {{"prog.$pi"}, NoErrors},
    };
    for (const Case& row : cases) {
        ProgramRun run = Optimise(row.arguments, {{"prog.$bi", BytecodeFile(6, Untouchable)},
                                                  {"prog.$pi", "anything\r\n"},
                                                  {"prog.$gi", "anything\r\n"}});
        EXPECT_EQ(run.console, row.console) << row.arguments[0];
        // Whichever twin is named, the ".$bi" is read and the ".$bo" written.
        EXPECT_NE(FileOf(run, "prog.$bo").find("( 1 passes )"), std::string::npos) << row.arguments[0];
    }
}

TEST(Optimise, AMissingBytecodeFileEndsTheRun) {
    ProgramRun run = Optimise({"prog.$pi"}, {{"prog.$pi", "anything\r\n"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.console, Crlf("\nInternal Error in Optimise : Cannot find 'prog.$bi'\n\n"));
    EXPECT_EQ(run.files.count("prog.$bo"), 0u);
}

TEST(Optimise, ErrorsCarriedInAFileStopTheRunAfterIt) {
    ProgramRun run = Optimise({"*.$bi"}, {{"a.$bi", BytecodeFile(6, Untouchable, 2)},
                                          {"b.$bi", BytecodeFile(6, Untouchable)}});
    EXPECT_EQ(run.console, Crlf("\nOptimising 'a.$bi' Bytecode\n\n2 errors detected\n\n"));
    EXPECT_NE(FileOf(run, "a.$bo").find("\r\nERROR           2\r\n"), std::string::npos);
    EXPECT_EQ(run.files.count("b.$bo"), 0u);
}

// The capture registers live for the whole run. a.$bi leaves "second" in register 2 (its
// consecutive labels "first" and "second" are merged); b.$bi then spells an instruction
// whose operand is "*2", register 2, which nothing in b.$bi has set before its asm call is
// replaced. Alone, b.$bi finds register 2 empty.
TEST(Optimise, CaptureRegistersCarryFromOneFileToTheNext) {
    const std::string first = BytecodeFile(10,
                                           "00001   main\n"
                                           "00001           NUM.P32 #MEM+first\n"
                                           "00001           JSI     \n"
                                           "00001           NUM.P32 #MEM+second\n"
                                           "00001           JSI     \n"
                                           "00001           RET.I32 \n"
                                           "00002   first\n"
                                           "00002   second\n"
                                           "00002           RET.I32 \n"
                                           "00003           END     \n");
    std::string string;
    for (char c : std::string("NUM.P32 #MEM+*2")) string += "00002           CHAR    '" + std::string(1, c) + "'\n";
    const std::string second = BytecodeFile(24,
                                            "00001   main\n"
                                            "00001           NUM.P32 #MEM+@1\n"
                                            "00001           ARG.P32 \n"
                                            "00001           NUM.P32 #MEM+asm\n"
                                            "00001           JSI     \n"
                                            "00001           RET.I32 \n"
                                            "00002   @1\n" +
                                                string + "00002           CHAR    0\n00003           END     \n");
    struct Case {
        std::vector<std::string> arguments;
        std::string operand;  // of the instruction spelled in b.$bi
    };
    for (const Case& row : std::vector<Case>{{{"*.$bi"}, "second"}, {{"b"}, ""}}) {
        ProgramRun run = Optimise(row.arguments, {{"a.$bi", first}, {"b.$bi", second}});
        EXPECT_EQ(FileOf(run, "b.$bo"), Crlf("\n; Bytecode After Optimisation ( 3 passes )\n\nSTYLE           BYTECODE\n"
                                             "SIZED           4\nSAVED           19\nLOOPS           3\n"
                                             "ERROR           0\n\n00001   main\n00001           NUM.P32 #MEM+" +
                                             row.operand + "\n00001           RET.I32 \n00003           END     \n\n"))
            << row.arguments[0];
    }
}

// A chain of routines, each called only by the next and the last by nobody: each pass
// removes one routine, so the chain outlasts the passes allowed.
std::string ChainOfRoutines(int count) {
    std::string code = "00001   main\n00001           NUM.I32 #4\n00001           ENT     \n"
                       "00001           NUM.P32 #MEM+@5\n00001           RET.I32 \n"
                       "00002   r1\n00002           NUM.I32 #4\n00002           ENT     \n00002           RET.I32 \n";
    for (int n = 2; n <= count; ++n) {
        code += "00003   r" + std::to_string(n) + "\n00003           NUM.I32 #4\n00003           ENT     \n" +
                "00003           NUM.P32 #MEM+r" + std::to_string(n - 1) + "\n00003           JSI     \n" +
                "00003           RET.I32 \n";
    }
    code += "00004   @5\n00004           CHAR    0\n00004           END     \n";
    return code;
}

TEST(Optimise, AProgramThatNeverSettlesIsSavedAfterTheLastPassAllowed) {
    const int routines = 999;
    ProgramRun run = Optimise({"chain"}, {{"chain.$bi", BytecodeFile(9 + 6 * (routines - 1) + 3, ChainOfRoutines(routines))}});
    EXPECT_EQ(run.console, Crlf("\nOptimisation stopped after 1000 passes\n\n1 error detected\n\n"));
    std::string saved = FileOf(run, "chain.$bo");
    EXPECT_EQ(saved.rfind(Crlf("\n; Bytecode After Optimisation ( 1000 passes )\n\n"), 0), 0u);
    EXPECT_NE(saved.find(Crlf("\nERROR           1\n")), std::string::npos);
    // Labels are renumbered all the same.
    EXPECT_NE(saved.find(Crlf("\n00001           NUM.P32 #MEM+@1\n")), std::string::npos);
    EXPECT_NE(saved.find(Crlf("\n00004   @1\n")), std::string::npos);
}

}  // namespace
