// The shipped example (examples/) run end to end in a fresh folder: Optimise turns
// demo.$bi into demo.$bo, then Compile fills Kernel_110.Spin from demo.$gn. Every output
// is compared with the files under tests/e2e/example, the header's date and absolute
// source path aside. The expanded kernel is also read as the assembler will read it:
// every name its assembly uses must be defined, and the interpreter must fit in a cog.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::ReadTestFile;
using testing_support::RunProgram;

namespace {

std::string Example(const std::string& name) { return ReadTestFile("../examples/" + name); }
std::string Expected(const std::string& name) { return Crlf(ReadTestFile("e2e/example/" + name)); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsBlankBoxLine(const std::string& line) {
    return line.size() == 80 && line.compare(0, 3, "' *") == 0 && line.back() == '*' &&
           line.find_first_not_of(' ', 3) == 79;
}

// The date of the run and the folder it ran in are the only texts that change between
// runs: the date line and the source path (with its continuation lines) become markers.
std::string WithoutRunDetails(const std::string& spin) {
    std::string result;
    bool inPath = false;
    for (const std::string& line : Lines(spin)) {
        if (inPath && !IsBlankBoxLine(line)) continue;
        inPath = false;
        if (line.find("Compilation Date") != std::string::npos) {
            result += "<date line>\n";
        } else if (line.find("Source Filename") != std::string::npos) {
            result += "<source path>\n";
            inPath = true;
        } else {
            result += line + "\n";
        }
    }
    return result;
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Names in an operand field, without numbers ($C0, %101, 496), strings and local labels.
std::vector<std::string> NamesIn(const std::string& operands) {
    std::vector<std::string> names;
    size_t i = 0;
    while (i < operands.size()) {
        char c = operands[i];
        if (c == '"') {
            size_t close = operands.find('"', i + 1);
            i = close == std::string::npos ? operands.size() : close + 1;
        } else if (c == '$' || c == '%' || c == ':' || std::isdigit(static_cast<unsigned char>(c))) {
            for (++i; i < operands.size() && IsNameChar(operands[i]);) ++i;
        } else if (IsNameStart(c)) {
            size_t start = i;
            while (i < operands.size() && IsNameChar(operands[i])) ++i;
            names.push_back(operands.substr(start, i - start));
        } else {
            ++i;
        }
    }
    return names;
}

struct AssemblyView {
    std::set<std::string> symbols;             // upper case
    std::vector<std::string> usedNames;        // as written, with their lines
    std::vector<int> usedLines;
    int cogLongs = 0;
};

// Reads the Spin program's symbols (CON, VAR, methods, DAT labels) and the names that its
// assembly and data lines use, and counts the longs between "org" and "fit".
AssemblyView ReadAssembly(const std::string& spin) {
    AssemblyView view;
    std::string section;
    bool inComment = false, inCog = false;
    int number = 0;
    for (const std::string& raw : Lines(spin)) {
        ++number;
        if (inComment) {
            inComment = raw.find('}') == std::string::npos;
            continue;
        }
        std::string head = (raw + " ").substr(0, 4);
        if (head == "CON " || head == "VAR " || head == "OBJ " || head == "PUB " || head == "PRI " ||
            head == "DAT ") {
            section = head;
            if (head == "PUB " || head == "PRI ") view.symbols.insert(Upper(NamesIn(raw.substr(4)).at(0)));
            continue;
        }
        std::string code = raw.substr(0, raw.find('\''));
        while (!code.empty() && code.back() == ' ') code.pop_back();
        if (code.empty()) continue;
        if (code.find_first_not_of(' ') == code.find('{')) {
            inComment = code.find('}') == std::string::npos;
            continue;
        }
        std::istringstream words(code);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (section == "CON " && fields.size() >= 2 && fields[1] == "=") view.symbols.insert(Upper(fields[0]));
        if (section == "VAR " && fields.size() >= 2) view.symbols.insert(Upper(NamesIn(fields[1]).at(0)));
        if (section == "OBJ " && !fields.empty()) view.symbols.insert(Upper(fields[0]));
        if (section != "DAT ") continue;
        size_t next = 0;
        if (code[0] != ' ') view.symbols.insert(Upper(fields[next++]));
        if (next < fields.size() && Upper(fields[next]).rfind("IF_", 0) == 0) ++next;
        if (next >= fields.size()) continue;
        std::string mnemonic = Upper(fields[next++]);
        if (mnemonic == "ORG") inCog = true;
        if (mnemonic == "FIT") inCog = false;
        if (inCog && mnemonic != "ORG") view.cogLongs += 1;
        if (next < fields.size() && mnemonic != "BYTE") {
            for (const std::string& name : NamesIn(fields[next])) {
                view.usedNames.push_back(name);
                view.usedLines.push_back(number);
            }
        }
    }
    return view;
}

// The chip's registers, which the assembler knows without a definition.
const std::set<std::string> Registers = {"PAR",  "CNT",  "INA",  "INB",  "OUTA", "OUTB", "DIRA", "DIRB",
                                         "CTRA", "CTRB", "FRQA", "FRQB", "PHSA", "PHSB", "VCFG", "VSCL"};

}  // namespace

TEST(ShippedExample, OptimiseThenCompile) {
    const std::string folder = testing_support::MakeFolder();
    const std::map<std::string, std::string> inputs = {{"Kernel_110.Spin", Example("Kernel_110.Spin")},
                                                       {"demo.$gn", Example("demo.$gn")},
                                                       {"demo.$bi", Example("demo.$bi")}};
    testing_support::ProgramRun optimise = RunProgram(OPTIMISE_EXE, {"demo.$bi"}, inputs, folder);
    EXPECT_EQ(optimise.exitCode, 0);
    EXPECT_EQ(optimise.console, Crlf("\nNo errors detected\n\n"));

    testing_support::ProgramRun compile = RunProgram(COMPILE_EXE, {"demo"}, {}, folder);
    testing_support::RemoveFolder(folder);
    EXPECT_EQ(compile.exitCode, 0);
    EXPECT_EQ(compile.console, Crlf("\nDefaulting TX Pin to 30 ( PropPlug Serial Out )\n"
                                    "Defaulting RX Pin to 31 ( PropPlug Serial In )\n"
                                    "Defaulting TV Pin to 'None'\n"
                                    "\nNo errors detected - Created 'demo.Spin'\n\n"));

    std::map<std::string, std::string>& files = compile.files;
    EXPECT_EQ(files["demo.$bo"], Expected("demo.$bo"));
    EXPECT_EQ(files["demo.$pi"], Expected("demo.$pi"));
    EXPECT_EQ(files["demo.$sp"], "");
    EXPECT_EQ(WithoutRunDetails(files["demo.Spin"]), WithoutRunDetails(Expected("demo.Spin")));
    EXPECT_NE(files["demo.Spin"].find("' *     Source Filename         "), std::string::npos);
    for (const auto& [name, bytes] : files) {
        if (name.rfind("bin/", 0) == 0 || inputs.count(name)) continue;
        EXPECT_TRUE(name == "demo.$bo" || name == "demo.$pi" || name == "demo.$sp" || name == "demo.Spin")
            << "unexpected file " << name;
    }
}

namespace {

// A Spin program of the example, in the folder, through the Spin compiler, then run in the
// simulator: the C program prints the sum of the squares of 1, 2 and 3 on the serial
// output.
void ExpectPrintsTheExampleOutput(const std::string& openspin, const std::string& spinsim, const std::string& folder,
                                  const std::string& spinFile) {
    testing_support::ToolRun assemble =
        testing_support::RunTool(openspin, {"-q", "-o", "demo.binary", spinFile}, folder);
    ASSERT_EQ(assemble.exitCode, 0) << assemble.output;
    testing_support::ToolRun run = testing_support::RunTool(spinsim, {"-b9600", "demo.binary"}, folder);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "14\n");
}

}  // namespace

// The example's Spin program as Compile writes it runs.
TEST(ShippedExample, RunsInTheSimulator) {
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    testing_support::RunFolder folder;
    RunProgram(OPTIMISE_EXE, {"demo.$bi"},
               {{"Kernel_110.Spin", Example("Kernel_110.Spin")}, {"demo.$gn", Example("demo.$gn")},
                {"demo.$bi", Example("demo.$bi")}},
               folder.path);
    testing_support::ProgramRun compile = RunProgram(COMPILE_EXE, {"demo"}, {}, folder.path);
    ASSERT_NE(compile.files["demo.Spin"], "");

    ExpectPrintsTheExampleOutput(openspin, spinsim, folder.path, "demo.Spin");
}

// The expected Spin program, exactly as committed, is itself a program that runs: the
// Spin compiler takes it and the simulator prints what demo.c prints.
TEST(ShippedExample, ExpectedSpinProgramRuns) {
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    testing_support::RunFolder folder;
    std::ofstream(folder.path + "/demo.spin", std::ios::binary) << ReadTestFile("e2e/example/demo.Spin");
    ExpectPrintsTheExampleOutput(openspin, spinsim, folder.path, "demo.spin");
}

// The fuzz seeds of the kernel template are copies of the templates the tests use, byte
// for byte, so that what the fuzzer starts from is what the tests assemble and run (the
// shipped kernel) or check (the two template-language test templates, which are not
// Spin programs).
TEST(ShippedExample, FuzzSeedsAreTheTestedTemplates) {
    const std::vector<std::pair<std::string, std::string>> copies = {
        {"../fuzz/corpus/kernel_template/Kernel_110.Spin", "../examples/Kernel_110.Spin"},
        {"../fuzz/corpus/kernel_template/Kernel_M.Spin", "e2e/compile/Kernel_M.Spin"},
        {"../fuzz/corpus/kernel_template/Kernel_T.Spin", "e2e/compile/Kernel_T.Spin"},
    };
    for (const auto& [seed, source] : copies) {
        const std::string original = ReadTestFile(source);
        EXPECT_FALSE(original.empty()) << source;
        EXPECT_EQ(ReadTestFile(seed), original) << seed;
    }
}

TEST(ShippedExample, ExpandedKernelAssembles) {
    const std::string spin = Expected("demo.Spin");
    EXPECT_EQ(spin.find("***** ERROR"), std::string::npos);
    AssemblyView view = ReadAssembly(spin);
    for (size_t i = 0; i < view.usedNames.size(); ++i) {
        std::string name = Upper(view.usedNames[i]);
        EXPECT_TRUE(view.symbols.count(name) || Registers.count(name))
            << "line " << view.usedLines[i] << " uses " << view.usedNames[i] << ", which nothing defines";
    }
    EXPECT_GT(view.usedNames.size(), 300u);
    EXPECT_GT(view.cogLongs, 300);
    EXPECT_LE(view.cogLongs, 496);
}
