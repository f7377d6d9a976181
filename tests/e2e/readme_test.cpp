// What the README promises, checked against the built programs: the make file of the
// section for make users stops at the first step that fails, and the option table lists
// every option the help screens show, under the program that shows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::ReadTestFile;
using testing_support::RunFolder;
using testing_support::RunProgram;
using testing_support::TextLines;
using testing_support::ToolRun;

namespace fs = std::filesystem;

namespace {

std::string Readme() { return ReadTestFile("../README.md"); }

// The README's make file: the one block fenced as make.
std::string ReadmeMakefile() {
    std::string readme = Readme();
    size_t start = readme.find("```make\n");
    if (start == std::string::npos) return "";
    start += 8;
    size_t end = readme.find("```", start);
    return end == std::string::npos ? "" : readme.substr(start, end - start);
}

// make on the PATH, or "".
std::string FindMake() {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string directory = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        fs::path candidate = fs::path(directory.empty() ? "." : directory) / "make";
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    return "";
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string BytecodeFile(int errors) {
    return Crlf("\nSTYLE           BYTECODE\nSIZED           1\nERROR           " + std::to_string(errors) +
                "\n\n00001           END\n\n");
}

// The outcome of one make run over demo.$bi and demo.$gn.
struct MakeRun {
    ToolRun make;
    bool optimised, compiled;  // the commands make ran, as it echoes them
    bool bytecodeLeft, spinLeft;
};

MakeRun RunMake(const std::string& make, const std::string& makefile, int bytecodeErrors) {
    RunFolder folder;
    fs::path root = folder.path;
    WriteFile(root / "Makefile", makefile);
    WriteFile(root / "demo.$bi", BytecodeFile(bytecodeErrors));
    WriteFile(root / "demo.$gn", Crlf("\nKERN\nKern\n\nERRS\n0\n\nCODE\n\n"));
    WriteFile(root / "Kern.Spin", Crlf("' <<KERNEL FOR LCC>>\nCON\n"));
    fs::create_directories(root / "bin");
    fs::copy_file(OPTIMISE_EXE, root / "bin" / "Optimise");
    fs::copy_file(COMPILE_EXE, root / "bin" / "Compile");
    MakeRun run;
    run.make = testing_support::RunTool(
        make, {"OPTIMISE=" + (root / "bin" / "Optimise").string(), "COMPILE=" + (root / "bin" / "Compile").string()},
        folder.path);
    run.optimised = run.make.output.find("Optimise 'demo.$bi'") != std::string::npos;
    run.compiled = run.make.output.find("Compile 'demo.$gn'") != std::string::npos;
    run.bytecodeLeft = fs::exists(root / "demo.$bo");
    run.spinLeft = fs::exists(root / "demo.Spin");
    return run;
}

}  // namespace

TEST(Readme, MakeFileStopsAtTheFirstStepThatFails) {
    if (testing_support::HostHandsOverOneCommandLine())
        GTEST_SKIP() << "the make file's commands are written for a POSIX shell";
    const std::string make = FindMake();
    if (make.empty()) GTEST_SKIP() << "make was not found on the PATH";
    const std::string makefile = ReadmeMakefile();
    ASSERT_NE(makefile.find("/EXITCODE"), std::string::npos) << makefile;

    MakeRun clean = RunMake(make, makefile, 0);
    EXPECT_EQ(clean.make.exitCode, 0) << clean.make.output;
    EXPECT_TRUE(clean.optimised && clean.compiled) << clean.make.output;
    EXPECT_TRUE(clean.bytecodeLeft && clean.spinLeft);

    // Optimise counts the errors its input carries: make stops there, Compile never runs,
    // and the failed step's output is gone.
    MakeRun failed = RunMake(make, makefile, 2);
    EXPECT_NE(failed.make.exitCode, 0) << failed.make.output;
    EXPECT_TRUE(failed.optimised) << failed.make.output;
    EXPECT_NE(failed.make.output.find("2 errors detected"), std::string::npos) << failed.make.output;
    EXPECT_FALSE(failed.compiled) << failed.make.output;
    EXPECT_FALSE(failed.bytecodeLeft);
    EXPECT_FALSE(failed.spinLeft);

    // Without /EXITCODE the same make file goes on past the errors, as the programs' callers
    // in IDEs and batch files expect of them.
    std::string unchecked = makefile;
    for (size_t at = unchecked.find(" /EXITCODE"); at != std::string::npos; at = unchecked.find(" /EXITCODE"))
        unchecked.erase(at, 10);
    MakeRun goesOn = RunMake(make, unchecked, 2);
    EXPECT_EQ(goesOn.make.exitCode, 0) << goesOn.make.output;
    EXPECT_TRUE(goesOn.compiled && goesOn.spinLeft) << goesOn.make.output;
}

// Every option a help screen shows has a row in the README's table (a help line's option
// may also stand in the row's last column, as "(as `/XTALn`)"), and that row names the
// program among those whose screens list it.
TEST(Readme, OptionTableHoldsEveryOptionOfTheHelpScreens) {
    std::vector<std::string> rows;  // of the table in the section "Options"
    bool inOptions = false;
    for (const std::string& line : TextLines(Readme())) {
        if (line.rfind("## ", 0) == 0) inOptions = line == "## Options";
        if (inOptions && line.rfind("| `", 0) == 0) rows.push_back(line);
    }
    ASSERT_FALSE(rows.empty());
    struct Screen {
        const char* program;
        std::vector<std::string> arguments;
    };
    const Screen screens[] = {{"Compile", {"/?"}}, {"Compile", {"/ADVANCED:*"}}, {"Optimise", {"/?"}}};
    for (const Screen& screen : screens) {
        std::string executable = std::string(screen.program) == "Compile" ? COMPILE_EXE : OPTIMISE_EXE;
        std::string console = RunProgram(executable, screen.arguments, {}).console;
        int options = 0;
        for (const std::string& line : TextLines(console)) {
            if (line.size() < 9 || line.compare(0, 9, "        /") != 0) continue;
            std::string option = line.substr(8, line.find(' ', 8) - 8);
            // The five sections share one row.
            if (option.rfind("/ADVANCED:", 0) == 0 && option.size() == 11 && option[10] >= '1' && option[10] <= '5')
                option = "/ADVANCED:1";
            bool listed = false;
            for (const std::string& row : rows) {
                size_t lastColumn = row.rfind(" | ");
                if (row.find("`" + option + "`") != std::string::npos &&
                    row.find(screen.program, lastColumn) != std::string::npos)
                    listed = true;
            }
            EXPECT_TRUE(listed) << option << " of " << screen.program;
            ++options;
        }
        EXPECT_GE(options, 5) << console;
    }
}
