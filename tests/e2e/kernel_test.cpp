// The kernel template (examples/Kernel_110.Spin) runs hand-laid programs in the simulator.
// Each program under tests/e2e/kernel is a generator file whose code prints results through
// putchar; Compile fills the kernel with it, the Spin compiler assembles it, the simulator
// runs it, and the serial output must equal the program's .expected file byte for byte.
// The expected outputs are C's results (the float ones computed on an IEEE host).
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using testing_support::ReadTestFile;
using testing_support::RunProgram;

namespace {

struct KernelProgram {
    const char* name;
    const char* shows;
};

const KernelProgram Programs[] = {
    {"core", "every core opcode: arithmetic, shifts, narrow loads and stores, comparisons, calls"},
    {"intlib", "multiplication, division and remainder (by zero too), high product, greater, lesser"},
    {"absmove", "the absolute value, and a block copy of bytes"},
    {"floatarith", "float + - * / and fmod: rounding, subnormals, infinities, NaNs"},
    {"floatunary", "float square root, conversions to integers, negation, absolute value"},
    {"floatint", "signed and unsigned integers to floats, rounded"},
    {"floatcmp", "float comparisons, truth, greater and lesser, with zeros and NaNs"},
    {"registers", "special registers through SPR and negative pointers, every width"},
    {"overflow", "a stack that runs out stops the program with a message"},
    {"serial", "getchar at the end of the input (-1) and waitms"},
};

// gtest shows a failing case by its name.
void PrintTo(const KernelProgram& program, std::ostream* out) { *out << program.name; }

std::string Kernel() { return ReadTestFile("../examples/Kernel_110.Spin"); }

// The generator file's OPCS entries from $C0 up: the core opcodes the program uses.
std::vector<std::string> CoreOpcodes(const std::string& generatorFile) {
    std::vector<std::string> names;
    std::vector<std::string> lines = testing_support::TextLines(generatorFile);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "OPCS") continue;
        int count = std::stoi(lines.at(i + 1));
        for (int k = 0; k < count; ++k) {
            const std::string& entry = lines.at(i + 2 + k);
            if (std::stoi(entry.substr(0, 2), nullptr, 16) >= 0xC0) names.push_back(entry.substr(3));
        }
    }
    return names;
}

// The longs of the interpreter cog: the DAT lines from the first "org" to the first "fit"
// that assemble into a long (instructions and data), as the Spin compiler counts them.
int CogLongs(const std::string& spin) {
    int longs = 0;
    bool inCog = false;
    for (const std::string& line : testing_support::TextLines(spin)) {
        std::string code = line.substr(0, line.find('\''));
        std::istringstream words(code);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        size_t next = (!code.empty() && code[0] != ' ') ? 1 : 0;  // a label
        if (next < fields.size() && (fields[next].rfind("if_", 0) == 0 || fields[next].rfind("IF_", 0) == 0)) ++next;
        if (next >= fields.size()) continue;
        if (fields[next] == "org") inCog = true;
        else if (fields[next] == "fit") break;
        else if (inCog) longs += 1;
    }
    return longs;
}

class KernelRuns : public testing::TestWithParam<KernelProgram> {};

}  // namespace

TEST_P(KernelRuns, PrintsWhatCPrints) {
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    const std::string name = GetParam().name;
    const std::string expected = ReadTestFile("e2e/kernel/" + name + ".expected");
    testing_support::RunFolder folder;
    testing_support::ProgramRun compile =
        RunProgram(COMPILE_EXE, {name},
                   {{"Kernel_110.Spin", Kernel()}, {name + ".$gn", ReadTestFile("e2e/kernel/" + name + ".$gn")}},
                   folder.path);
    ASSERT_EQ(compile.exitCode, 0);
    ASSERT_NE(compile.console.find("No errors detected"), std::string::npos) << compile.console;

    testing_support::ToolRun assemble =
        testing_support::RunTool(openspin, {"-q", "-o", name + ".binary", name + ".Spin"}, folder.path);
    ASSERT_EQ(assemble.exitCode, 0) << assemble.output;
    // A step limit well beyond the program's needs (a character takes some 21 000
    // instructions at 9600 baud), so that a kernel fault cannot hang the test.
    const std::string limit = "-" + std::to_string(20000000 + 60000 * expected.size());
    testing_support::ToolRun run = testing_support::RunTool(spinsim, {"-b9600", limit, name + ".binary"}, folder.path);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, expected) << GetParam().shows;
}

std::string ProgramName(const testing::TestParamInfo<KernelProgram>& program) { return program.param.name; }

INSTANTIATE_TEST_SUITE_P(Programs, KernelRuns, testing::ValuesIn(Programs), ProgramName);

// The program that uses every core opcode fills the jump table completely, so its
// interpreter cog is the largest any program gets: it must leave 16 of the 496 longs free.
TEST(KernelCog, EveryCoreOpcodeFitsWithRoomToSpare) {
    const std::string generatorFile = ReadTestFile("e2e/kernel/core.$gn");
    EXPECT_EQ(CoreOpcodes(generatorFile).size(), 55u);
    testing_support::RunFolder folder;
    testing_support::ProgramRun compile =
        RunProgram(COMPILE_EXE, {"core"}, {{"Kernel_110.Spin", Kernel()}, {"core.$gn", generatorFile}}, folder.path);
    ASSERT_EQ(compile.exitCode, 0);
    const std::string& spin = compile.files["core.Spin"];
    ASSERT_NE(spin, "");
    EXPECT_EQ(spin.find("***** ERROR"), std::string::npos);
    int longs = CogLongs(spin);
    EXPECT_GT(longs, 300);
    EXPECT_LE(longs, 496 - 16) << "the interpreter cog uses " << longs << " longs";
}
