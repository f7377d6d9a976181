#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

using testing_support::ProgramRun;
using testing_support::ReadTestFile;
using testing_support::RunProgram;

namespace {

std::string Fixture(const std::string& name) { return ReadTestFile("e2e/optimise_program/" + name); }

// The first line where two texts differ, to make a failure readable.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    size_t line = 1, start = 0;
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] != actual[i]) {
            size_t end = expected.find('\n', i);
            return "line " + std::to_string(line) + ": expected \"" + expected.substr(start, end - start) +
                   "\", got \"" + actual.substr(start, actual.find('\n', i) - start) + "\"";
        }
        if (expected[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return expected.size() == actual.size() ? "" : "lengths differ after line " + std::to_string(line);
}

}  // namespace

// A program with several procedures, string literals, globals of every size class,
// library stubs, an assembly string, jump chains and dead code, optimised with the log
// and the console trace: the output file, the log and the console are compared byte for
// byte with the course of the optimisation worked out by hand.
TEST(OptimiseProgram, LogVerboseRunMatchesTheWorkedCourse) {
    ProgramRun run = RunProgram(OPTIMISE_EXE, {"prog.$bi", "/LOG", "/VERBOSE"}, {{"prog.$bi", Fixture("prog.$bi")}});
    EXPECT_EQ(run.exitCode, 0);

    const std::string expectedOutput = Fixture("expected.$bo");
    EXPECT_EQ(run.files["prog.$bo"], expectedOutput) << FirstDifference(expectedOutput, run.files["prog.$bo"]);

    const std::string expectedLog = Fixture("expected.log");
    EXPECT_EQ(run.files["Optimise.Lcc.Log"], expectedLog) << FirstDifference(expectedLog, run.files["Optimise.Lcc.Log"]);

    const std::string expectedConsole = Fixture("expected_console.txt");
    EXPECT_EQ(run.console, expectedConsole) << FirstDifference(expectedConsole, run.console);
}
