// Compile run end to end on small generator files and kernel templates (tests/e2e/compile),
// comparing the Spin program, the checker's trace, the empty ".$sp" file and the console.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::ReadTestFile;
using testing_support::RunProgram;

namespace {

// Fixture files are kept with plain line ends; the program reads and writes CR LF.
std::string Fixture(const std::string& path) { return Crlf(ReadTestFile("e2e/compile/" + path)); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A generator file with no options of its own, for the runs that reuse the plain output.
std::string PlainInput() { return Replace(Fixture("plain/plain.$gn"), "/OBJECT", ""); }

std::map<std::string, std::string> PlainOutputs(const std::string& base) {
    return {{base + ".Spin", Fixture("plain/expected/plain.Spin")},
            {base + ".$pi", Fixture("plain/expected/plain.$pi")},
            {base + ".$sp", ""}};
}

struct Scenario {
    std::string name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> inputs;
    std::map<std::string, std::string> outputs;  // every file the run must leave, besides inputs and bin/
    std::string console;
};

std::string InternalError(const std::string& text) {
    return Crlf("\nInternal Error in Compile : " + text + "\n\n");
}

std::vector<Scenario> Scenarios() {
    const std::string kernelT = Fixture("Kernel_T.Spin");
    std::map<std::string, std::string> wildcardOutputs = {
        {"a.Spin", Fixture("wildcard/expected/a.Spin")}, {"a.$pi", Fixture("wildcard/expected/ab.$pi")},
        {"a.$sp", ""},
        {"b.Spin", Fixture("wildcard/expected/b.Spin")}, {"b.$pi", Fixture("wildcard/expected/ab.$pi")},
        {"b.$sp", ""}};
    std::map<std::string, std::string> shellOutputs = PlainOutputs("s1");
    for (const auto& file : PlainOutputs("s2")) shellOutputs.insert(file);
    return {
        {"single file",
         {"demo"},
         {{"Kernel_T.Spin", kernelT}, {"demo.$gn", Fixture("single/demo.$gn")}},
         {{"demo.Spin", Fixture("single/expected/demo.Spin")},
          {"demo.$pi", Fixture("single/expected/demo.$pi")},
          {"demo.$sp", ""}},
         Crlf("\nNo errors detected - Created 'demo.Spin'\n\n")},
        // The first file's damaged ERRS -1 adds nothing, so the second file runs: it keeps the
        // first file's libraries and opcodes, not its options, and its own mistake is the
        // run's first, marked in its Spin file and counted in the summary.
        {"wildcard run carries tables, not options",
         {"*.$gn"},
         {{"Kernel_T.Spin", kernelT}, {"a.$gn", Fixture("wildcard/a.$gn")}, {"b.$gn", Fixture("wildcard/b.$gn")}},
         wildcardOutputs,
         Crlf("\nGenerating from 'a.$gn'\n"
              "Generating from 'b.$gn'\n"
              "Kernel Mistake : Unknown INSERT DEBUGTRACE\n"
              "                 Check generated b.Spin file for error marker\n"
              "\n1 error detected\n\n")},
        {"wildcard run for a shell ignores FLAG options and prints no progress",
         {"s*.$gn", "/SHELL"},
         {{"Kernel_T.Spin", kernelT}, {"s1.$gn", Fixture("plain/plain.$gn")}, {"s2.$gn", Fixture("plain/plain.$gn")}},
         shellOutputs,
         Crlf("No errors detected\n")},
        {"errors from an earlier stage stop the run after the file",
         {"e*.$gn"},
         {{"Kernel_T.Spin", kernelT}, {"e1.$gn", Replace(PlainInput(), "ERRS\r\n0", "ERRS\r\n2")},
          {"e2.$gn", PlainInput()}},
         PlainOutputs("e1"),
         Crlf("\nGenerating from 'e1.$gn'\n\n2 errors detected\n\n")},
        {"more than nine kernel mistakes",
         {"m"},
         {{"Kernel_M.Spin", Fixture("Kernel_M.Spin")}, {"m.$gn", Fixture("mistakes/m.$gn")}},
         {{"m.Spin", Fixture("mistakes/expected/m.Spin")}, {"m.$pi", Fixture("mistakes/expected/m.$pi")},
          {"m.$sp", ""}},
         Crlf("\nKernel Mistake : Unknown conditional KERNEL.FOO\n"
              "                 Check generated m.Spin file for error marker\n"
              "Kernel Mistake : Nesting error\n"
              "Kernel Mistake : Missing >> in <<IF TEST>\n"
              "Kernel Mistake : Unknown ENDIF \n"
              "Kernel Mistake : Unknown INSERT NOSUCH\n"
              "Kernel Mistake : JMP via register without # after Loop\n"
              "                 Loop          jmp       Next\n"
              "Kernel Mistake : DJNZ with register without # after Loop\n"
              "                               djnz      count,Loop\n"
              "Kernel Mistake : Unknown conditional KERNEL.BAR\n"
              "Kernel Mistake : Suspicious mov x,5 after Loop\n"
              "                               mov       x,5\n"
              "Too many errors to display\n"
              "\n11 errors detected\n\n")},
        // Without an LCCCODE insert the CODE lines reach the section reader.
        {"code lines left unread",
         {"bad"},
         {{"Kernel_T.Spin", kernelT}, {"bad.$gn", Replace(PlainInput(), "CODE\r\n", "CODE\r\n0000    01 02\r\n")}},
         PlainOutputs("bad"),
         InternalError("Unknown section in bad.$gn '0000    01 02'")},
        {"no KERN section",
         {"nokern"},
         {{"nokern.$gn", Crlf("\nERRS\n0\n\nCODE\n\n")}},
         {},
         InternalError("Missing KERN section before CODE in nokern.$gn")},
        {"no CODE section",
         {"nocode"},
         {{"Kernel_T.Spin", kernelT}, {"nocode.$gn", Crlf("\nKERN\nKernel_T\n\nERRS\n0\n\n")}},
         {},
         InternalError("Missing CODE section in nocode.$gn")},
        {"missing kernel template",
         {"nokernel"},
         {{"nokernel.$gn", Crlf("\nKERN\nKernel_X\n\nCODE\n\n")}},
         {},
         InternalError("Cannot find kernel file 'Kernel_X'")},
    };
}

}  // namespace

TEST(CompileProgram, GeneratesSpinPrograms) {
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        testing_support::ProgramRun run = RunProgram(COMPILE_EXE, scenario.arguments, scenario.inputs);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.console, scenario.console);
        for (const auto& [name, bytes] : scenario.outputs) {
            SCOPED_TRACE(name);
            ASSERT_EQ(run.files.count(name), 1u);
            EXPECT_EQ(run.files[name], bytes);
        }
        // Nothing else is written beside the inputs.
        for (const auto& [name, bytes] : run.files) {
            if (name.rfind("bin/", 0) == 0 || scenario.inputs.count(name)) continue;
            EXPECT_EQ(scenario.outputs.count(name), 1u) << "unexpected file " << name;
        }
    }
}
