// The C test programs (tests/programs) through the whole chain. Each program's committed
// lcc output is built and run by Build ("NAME.lcc /RUN") in a fresh folder laid out as an
// installation (Build with Optimise, Compile, the Spin compiler, the simulator, the kernel
// template and the C runtime beside it), with NAME.input as the serial input when there is
// one; what the program writes on its serial line must equal NAME.expected byte for byte.
//
// A second test builds every program to its generator file and reports the core opcodes
// and library routines that no program reaches: each must be listed, with the reason C
// cannot produce it, in tests/programs/unreached.txt, and nothing listed there may in fact
// be reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bytecode/instructions.h"
#include "tests/support/test_support.h"

using testing_support::ReadTestFile;

namespace {

namespace fs = std::filesystem;

fs::path SourceFolder(const std::string& relative) { return fs::path(TESTS_SOURCE_DIR) / relative; }

// The programs of the suite: the names of the C files in tests/programs, sorted.
std::vector<std::string> ProgramNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(SourceFolder("programs"), error))
        if (entry.path().extension() == ".c") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ProgramFile(const std::string& name) { return ReadTestFile("programs/" + name); }

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Everything a program could reach, in capitals: the core opcodes and the library opcodes
// of the equivalence table, and the routines the kernel template defines for imported
// functions (a line "' <<LIB PUTCHAR 1>>").
std::set<std::string> CoreAndLibrary() {
    std::set<std::string> names;
    for (int n = 0; n < bytecode::EquivalenceRowCount; ++n) {
        bytecode::ImplementationKind kind = bytecode::KindOfRow(bytecode::EquivalenceTable[n]);
        if (kind == bytecode::ImplementationKind::Core || kind == bytecode::ImplementationKind::Library)
            names.insert(bytecode::EquivalenceTable[n].opcode);
    }
    for (const std::string& line : testing_support::TextLines(ReadTestFile("../examples/Kernel_110.Spin"))) {
        size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos || line.compare(at, 8, "' <<LIB ") != 0) continue;
        std::istringstream words(line.substr(at + 8));
        std::string name;
        words >> name;
        names.insert(Upper(name));
    }
    return names;
}

// tests/programs/unreached.txt: name (in capitals) -> reason. Empty lines and lines
// beginning with "#" are comments.
std::map<std::string, std::string> UnreachedTable() {
    std::map<std::string, std::string> table;
    for (const std::string& line : testing_support::TextLines(ProgramFile("unreached.txt"))) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, reason;
        words >> name;
        std::getline(words >> std::ws, reason);
        table[Upper(name)] = reason;
    }
    return table;
}

#ifdef BUILD_EXE

// The simulator's step limit, so that a program that goes astray ends: about 50 seconds
// of simulation on the development machine. The longest program of the suite writes about
// 8,000 characters, each 20,830 steps at 9600 baud: 170 million steps.
const char* const StepLimit = "/STEPS:500000000";

bool ProgramFileExists(const std::string& name) { return fs::exists(SourceFolder("programs") / name); }

// The names a section of a generator file lists: "OPCS" gives the core opcodes (numbered
// from C0: "C0 ADD.I32"), "LIBS" every library routine ("MPY.S32 LIB_MPY_S32 0",
// "putchar _putchar 1"). A section is its title line, a count, then one line per entry up
// to an empty line.
std::vector<std::string> SectionNames(const std::string& generatorFile, const std::string& title) {
    std::vector<std::string> names;
    std::vector<std::string> lines = testing_support::TextLines(generatorFile);
    auto start = std::find(lines.begin(), lines.end(), title);
    if (start == lines.end() || start + 1 == lines.end()) return names;
    for (auto line = start + 2; line != lines.end() && !line->empty(); ++line) {
        std::istringstream words(*line);
        std::string first, second;
        words >> first >> second;
        if (title == "LIBS")
            names.push_back(first);
        else if (first.size() == 2 && first >= "C0")
            names.push_back(second);
    }
    return names;
}

// A fresh folder holding one program's lcc output and its serial input, with an
// installation in bin/: Build, Optimise, Compile, the kernel templates, the C runtime
// (runtime/*.lcc and runtime/include/*.h) and the given external tools.
struct InstalledFolder {
    testing_support::RunFolder folder;

    InstalledFolder(const std::string& name, const std::vector<std::string>& tools) {
        fs::path bin = fs::path(folder.path) / "bin";
        fs::create_directories(bin / "runtime" / "include");
        for (const std::string& program : std::vector<std::string>{BUILD_EXE, OPTIMISE_EXE, COMPILE_EXE})
            Copy(program, bin);
        for (const std::string& tool : tools) Copy(tool, bin);
        CopyMatching(SourceFolder("../examples"), "Kernel_", ".Spin", bin);
        CopyMatching(SourceFolder("../runtime"), "", ".lcc", bin / "runtime");
        CopyMatching(SourceFolder("../runtime/include"), "", ".h", bin / "runtime" / "include");
        Copy((SourceFolder("programs") / (name + ".lcc")).string(), folder.path);
        if (ProgramFileExists(name + ".input"))
            Copy((SourceFolder("programs") / (name + ".input")).string(), folder.path);
    }

    static void Copy(const std::string& file, const fs::path& into) {
        fs::copy_file(file, into / fs::path(file).filename(), fs::copy_options::overwrite_existing);
    }

    static void CopyMatching(const fs::path& from, const std::string& prefix, const std::string& extension,
                             const fs::path& into) {
        for (const auto& entry : fs::directory_iterator(from)) {
            std::string file = entry.path().filename().string();
            if (file.compare(0, prefix.size(), prefix) == 0 && entry.path().extension() == extension)
                Copy(entry.path().string(), into);
        }
    }

    std::string Read(const std::string& file) const {
        std::ifstream in(fs::path(folder.path) / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// The program's serial output within Build's console: what the simulator wrote after
// Build's line "Running 'NAME.binary'", up to Build's closing summary. The programs end
// their lines with a bare line feed; Build's own lines end in CR LF, so the CR LF pairs
// before the summary are Build's.
std::string SerialOutput(const std::string& console, const std::string& name) {
    const std::string running = "Running '" + name + ".binary'\r\n";
    const std::string summary = "No errors detected - Created '" + name + ".binary'";
    size_t start = console.find(running);
    size_t end = console.rfind(summary);
    if (start == std::string::npos || end == std::string::npos || end < start + running.size()) return "(no run)";
    std::string serial = console.substr(start + running.size(), end - start - running.size());
    while (serial.size() >= 2 && serial.compare(serial.size() - 2, 2, "\r\n") == 0) serial.erase(serial.size() - 2);
    return serial;
}

// The first line where two outputs differ, to make a failure readable.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::vector<std::string> want = testing_support::TextLines(expected), got = testing_support::TextLines(actual);
    for (size_t n = 0; n < want.size() || n < got.size(); ++n) {
        std::string a = n < want.size() ? want[n] : "(end)", b = n < got.size() ? got[n] : "(end)";
        if (a != b) return "line " + std::to_string(n + 1) + ": expected \"" + a + "\", got \"" + b + "\"";
    }
    return "";
}

#endif

}  // namespace

class SuiteProgram : public testing::TestWithParam<std::string> {};

TEST_P(SuiteProgram, PrintsItsExpectedOutput) {
#ifndef BUILD_EXE
    GTEST_SKIP() << "this build has no Build program to run the chain";
#else
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    const std::string name = GetParam();
    InstalledFolder installed(name, {openspin, spinsim});
    std::string console;
    if (ProgramFileExists(name + ".input")) {
#ifdef _WIN32
        GTEST_SKIP() << "the serial input is fed through a POSIX shell";
#endif
        // Build passes its standard input to the simulator's serial input.
        testing_support::ToolRun run = testing_support::RunTool(
            "/bin/sh", {"-c", "exec bin/Build \"$1.lcc\" /RUN \"$2\" <\"$1.input\"", "sh", name, StepLimit},
            installed.folder.path);
        console = run.output;
        EXPECT_EQ(run.exitCode, 0) << console;
    } else {
        testing_support::ProgramRun run =
            testing_support::RunProgram(BUILD_EXE, {name + ".lcc", "/RUN", StepLimit}, {}, installed.folder.path);
        console = run.console;
        EXPECT_EQ(run.exitCode, 0) << console;
    }
    const std::string expected = ProgramFile(name + ".expected");
    const std::string serial = SerialOutput(console, name);
    EXPECT_EQ(serial, expected) << FirstDifference(expected, serial) << "\nBuild's console:\n" << console;
#endif
}

INSTANTIATE_TEST_SUITE_P(Programs, SuiteProgram, testing::ValuesIn(ProgramNames()),
                         [](const testing::TestParamInfo<std::string>& program) { return program.param; });

// Every core opcode and library routine is used by some program of the suite or listed with
// the reason C cannot produce it, and nothing listed is in fact used. The generator files
// come from Build without the Spin compiler: the committed lcc output needs no other tool.
TEST(SuiteCoverage, EveryOpcodeAndRoutineIsReachedOrExplained) {
#ifndef BUILD_EXE
    GTEST_SKIP() << "this build has no Build program to make the generator files";
#else
    std::set<std::string> reached;
    for (const std::string& name : ProgramNames()) {
        InstalledFolder installed(name, {});
        testing_support::ProgramRun run =
            testing_support::RunProgram(BUILD_EXE, {name + ".lcc", "/NOTIDY"}, {}, installed.folder.path);
        const std::string generatorFile = installed.Read(name + ".$gn");
        ASSERT_FALSE(generatorFile.empty()) << name << " was not built:\n" << run.console;
        for (const char* section : {"OPCS", "LIBS"})
            for (const std::string& used : SectionNames(generatorFile, section)) reached.insert(Upper(used));
    }
    const std::map<std::string, std::string> unreached = UnreachedTable();
    const std::set<std::string> all = CoreAndLibrary();
    std::string report;
    size_t missing = 0;
    for (const std::string& name : all)
        if (!reached.count(name)) {
            report += " " + name;
            ++missing;
        }
    std::printf("Reached by the suite: %zu of %zu core opcodes and routines; not reached:%s\n", all.size() - missing,
                all.size(), report.c_str());
    for (const std::string& name : all) {
        bool listed = unreached.count(name) > 0;
        if (reached.count(name))
            EXPECT_FALSE(listed) << name << " is reached by the suite, but unreached.txt says: " << unreached.at(name);
        else
            EXPECT_TRUE(listed) << "no program of the suite reaches " << name
                                << "; write one that does, or list it with the reason in unreached.txt";
    }
#endif
}

// The table of unreached opcodes names only core opcodes and routines, each with a reason.
TEST(SuiteCoverage, UnreachedTableNamesOpcodesAndRoutinesWithReasons) {
    const std::set<std::string> all = CoreAndLibrary();
    EXPECT_GE(all.size(), 55u + 37u);  // the core and library rows, and the kernel's routines
    EXPECT_TRUE(all.count("ENT") && all.count("DIV.S32") && all.count("PUTCHAR") && all.count("GETCHAR"));
    for (const auto& [name, reason] : UnreachedTable()) {
        EXPECT_TRUE(all.count(name)) << "unreached.txt lists " << name << ", which is no core opcode or routine";
        EXPECT_FALSE(reason.empty()) << "unreached.txt gives no reason for " << name;
    }
}

// The lcc output committed beside the test programs, the benchmark programs and the C
// runtime is what lcc writes today, with the runtime's headers on its include path as
// Build has them (the check runs lcc through a script that adds the folder).
TEST(SuiteSources, CommittedLccOutputIsWhatLccWrites) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
#ifdef _WIN32
    GTEST_SKIP() << "the check is a POSIX shell script";
#endif
    testing_support::RunFolder folder;
    const fs::path wrapper = fs::path(folder.path) / "lcc-with-runtime";
    {
        std::ofstream out(wrapper, std::ios::binary);
        out << "#!/bin/sh\nexec '" << lcc << "' '-I" << SourceFolder("../runtime/include").string() << "' \"$@\"\n";
    }
    fs::permissions(wrapper, fs::perms::owner_all);
    const testing_support::ToolRun run = testing_support::RunTool(
        SourceFolder("check-lcc-output.sh").string(),
        {wrapper.string(), SourceFolder("programs").string(), SourceFolder("programs/bench").string(),
         SourceFolder("../runtime").string()},
        folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(" 0 failed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(": 0 files checked"), std::string::npos) << run.output;
}
