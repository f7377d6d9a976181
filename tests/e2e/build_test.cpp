// Build end to end: C source (or lcc output) through every stage to a Spin program, a
// binary and a run in the simulator. Most runs use an installed layout: the run folder's
// bin\ holds Build, Optimise, Compile, the kernel template and the C runtime, as
// "cmake --install" lays them out; one run uses the Build of the build tree as it stands.
// The third-party tools are named with /TOOLS:, or missing on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::ReadTestFile;
using testing_support::RunFolder;
using testing_support::RunProgram;
using testing_support::RunTool;
using testing_support::WindowsPath;

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return ReadTestFile("e2e/build/" + name); }

void WriteFile(const RunFolder& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories((fs::path(folder.path) / name).parent_path());
    std::ofstream(fs::path(folder.path) / name, std::ios::binary) << bytes;
}

std::string ReadFile(const RunFolder& folder, const std::string& name) {
    std::ifstream in(fs::path(folder.path) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The run folder laid out as an installation in bin\, with the given fixture files.
void Install(const RunFolder& folder, const std::vector<std::string>& fixtures) {
    const fs::path bin = fs::path(folder.path) / "bin";
    fs::create_directories(bin);
    for (const char* program : {OPTIMISE_EXE, COMPILE_EXE})
        fs::copy_file(program, bin / fs::path(program).filename(), fs::copy_options::overwrite_existing);
    const fs::path source = fs::path(TESTS_SOURCE_DIR).parent_path();
    fs::copy_file(source / "examples" / "Kernel_110.Spin", bin / "Kernel_110.Spin");
    if (fs::exists(source / "runtime")) {
        fs::create_directories(bin / "runtime" / "include");
        for (const auto& entry : fs::directory_iterator(source / "runtime"))
            if (entry.path().extension() == ".lcc") fs::copy_file(entry.path(), bin / "runtime" / entry.path().filename());
        if (fs::exists(source / "runtime" / "include"))
            for (const auto& entry : fs::directory_iterator(source / "runtime" / "include"))
                fs::copy_file(entry.path(), bin / "runtime" / "include" / entry.path().filename());
    }
    for (const std::string& name : fixtures) WriteFile(folder, name, Fixture(name));
}

// "/TOOLS:" naming the folder of the tool, in the Windows form option values take.
std::string ToolsOption(const std::string& toolPath) {
    return "/TOOLS:" + WindowsPath(fs::path(toolPath).parent_path().string());
}

std::vector<std::string> Lines(const std::string& text) { return testing_support::TextLines(text); }

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The files of the run folder outside bin\ (the fixtures included).
std::vector<std::string> FilesOutsideBin(const testing_support::ProgramRun& run) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : run.files)
        if (name.rfind("bin/", 0) != 0) names.push_back(name);
    return names;
}

// The date of a run and the folder it ran in are the only texts of a Spin program that
// change between runs.
std::string WithoutRunDetails(const std::string& spin) {
    std::string result;
    bool inPath = false;
    for (const std::string& line : Lines(spin)) {
        bool blankBoxLine = line.size() == 80 && line.rfind("' *", 0) == 0 && line.find_first_not_of(' ', 3) == 79;
        if (inPath && !blankBoxLine) continue;
        inPath = Holds(line, "Source Filename");
        result += Holds(line, "Compilation Date") ? "<date>\n" : inPath ? "<path>\n" : line + "\n";
    }
    return result;
}

}  // namespace

TEST(BuildProgram, HelpScreensEndWithStatusZero) {
    RunFolder folder;
    for (const char* option : {"/?", "/ADVANCED"}) {
        testing_support::ProgramRun run = RunProgram(BUILD_EXE, {option}, {}, folder.path);
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_TRUE(Holds(run.console, "Usage : BUILD filename{.c|.lcc} {/options}")) << run.console;
    }
}

TEST(BuildProgram, NothingBuiltIsStatusOne) {
    RunFolder folder;
    testing_support::ProgramRun run = RunProgram(BUILD_EXE, {"nosuch"}, {}, folder.path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console, Crlf("\nNo default files matched 'nosuch'\n\n"));
}

// The installed layout without its programs: Build says what is missing.
TEST(BuildProgram, AMissingProgramIsNamed) {
    RunFolder folder;
    testing_support::ProgramRun run = RunProgram(BUILD_EXE, {"hello.lcc"}, {{"hello.lcc", Fixture("hello.lcc")}}, folder.path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Holds(run.console, "Cannot find Optimise ( the optimiser ) - put it beside Build")) << run.console;
}

TEST(BuildProgram, ACErrorStopsAtTheFrontEndWithLccsMessage) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    RunFolder folder;
    Install(folder, {"mistake.c"});
    testing_support::ProgramRun run = RunProgram(BUILD_EXE, {"mistake", ToolsOption(lcc)}, {}, folder.path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.console, Crlf("\nCompiling 'mistake.c'\n"
                                "mistake.c:6: illegal expression\n"
                                "mistake.c:7: syntax error; found `}' expecting `;'\n"
                                "\nBuild stopped at the C front end ( lcc-bytecode )\n"
                                "\n2 errors detected\n\n"));
    EXPECT_EQ(FilesOutsideBin(run), std::vector<std::string>{"mistake.c"});
}

// The committed lcc output of the fixtures is what lcc writes for them.
TEST(BuildProgram, TheFixturesLccOutputIsCurrent) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    struct Row {
        std::string source, output, option;
    };
    for (const Row& row : std::vector<Row>{{"hello.c", "hello.lcc", "-g"},
                                           {"runtime/greet.c", "runtime/greet.lcc", ""},
                                           {"runtime/half.c", "runtime/half.lcc", ""}}) {
        RunFolder folder;
        WriteFile(folder, row.source, Fixture(row.source));
        std::vector<std::string> arguments{fs::path(row.source).make_preferred().string()};
        if (!row.option.empty()) arguments.insert(arguments.begin(), row.option);
        testing_support::ToolRun run = RunTool(lcc, arguments, folder.path);
        EXPECT_EQ(run.exitCode, 0) << row.source;
        EXPECT_EQ(run.output, Fixture(row.output)) << row.source;
    }
}

// A runtime file joins a program that uses a name it defines, and only then: the test
// runtime's other file would be refused by the front stage. Its header is on lcc's
// include path.
TEST(BuildProgram, OnlyTheRuntimeFilesAProgramUsesJoinIt) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    struct Row {
        std::string program, prints;
    };
    for (const Row& row : std::vector<Row>{{"greeting.c", "hi\n"}, {"owngreet.c", "me\n"}}) {
        RunFolder folder;
        Install(folder, {row.program, "runtime/greet.lcc", "runtime/half.lcc", "runtime/include/greet.h"});
        testing_support::ProgramRun run =
            RunProgram(BUILD_EXE, {row.program, "/RUN", "/CLIB:runtime", ToolsOption(lcc)}, {}, folder.path);
        EXPECT_EQ(run.exitCode, 0) << run.console;
        EXPECT_TRUE(Holds(run.console, "\r\nRunning '" + fs::path(row.program).stem().string() + ".binary'\r\n" +
                                           row.prints + "\r\nNo errors detected"))
            << run.console;
    }
}

// lcc output to a Spin program needs none of the third-party tools: this path runs on
// every host (under wine too). Without a Spin compiler Build stops after the Spin file.
TEST(BuildProgram, LccOutputToASpinProgram) {
    RunFolder folder;
    Install(folder, {"hello.lcc"});
    testing_support::ProgramRun run = RunProgram(BUILD_EXE, {"hello", "/PROTO"}, {}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.console;
    EXPECT_TRUE(Holds(run.files["hello.Spin"], "LccCode")) << run.console;
    std::vector<std::string> expected{"hello.Spin", "hello.lcc"};
    if (run.files.count("hello.binary")) {
        expected.insert(expected.begin() + 1, "hello.binary");  // a Spin compiler on the search path
    } else {
        EXPECT_TRUE(Holds(run.console, "No Spin compiler ( openspin ) found - 'hello.Spin' is not assembled"));
        EXPECT_TRUE(Holds(run.console, "No errors detected - Created 'hello.Spin'"));
    }
    EXPECT_EQ(FilesOutsideBin(run), expected);
}

TEST(BuildProgram, HelloWorldRunsInTheSimulator) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    RunFolder folder;
    Install(folder, {"hello.c"});
    testing_support::ProgramRun run = RunProgram(BUILD_EXE, {"hello.c", "/RUN", ToolsOption(lcc)}, {}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.console;
    EXPECT_EQ(run.console, Crlf("\nCompiling 'hello.c'\nConverting to 'hello.$bi'\nOptimising 'hello.$bi'\n"
                                "Linking 'hello.$gn'\nGenerating 'hello.Spin'\nAssembling 'hello.binary'\n"
                                "Running 'hello.binary'\n") +
                               "hello, world\n" + Crlf("\nNo errors detected - Created 'hello.binary'\n\n"));
    // Tidy: only the Spin program and the binary stay beside the source.
    EXPECT_EQ(FilesOutsideBin(run), (std::vector<std::string>{"hello.Spin", "hello.binary", "hello.c"}));
}

// The Build of the build tree finds the programs, the kernel template and the tools of
// its own build.
TEST(BuildProgram, TheBuildTreesBuildNeedsNoInstallation) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    RunFolder folder;
    WriteFile(folder, "hello.c", Fixture("hello.c"));
    testing_support::ToolRun run = RunTool(BUILD_EXE, {"hello", "/RUN", "/STEPS:50000000", "/VERBOSE"}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Holds(run.output, "\r\nhello, world\n\r\nNo errors detected - Created 'hello.binary'\r\n"))
        << run.output;
    // With /VERBOSE the commands are shown: the chain's options reach the stages, Build's
    // own do not, and the step limit reaches the simulator.
    const std::string kernel = "/VERBOSE/KERNEL:" + WindowsPath(fs::path(TESTS_SOURCE_DIR).parent_path().string()) +
                               "\\examples\\Kernel_110";
    EXPECT_TRUE(Holds(run.output, "Optimise") && Holds(run.output, " hello.$bi " + kernel + "\r\n")) << run.output;
    EXPECT_TRUE(Holds(run.output, " hello.$gn " + kernel + "\r\n")) << run.output;
    EXPECT_TRUE(Holds(run.output, "spinsim -b9600 -50000000 hello.binary\r\n")) << run.output;
}

// Builds the fixture hello.lcc with a kernel template that has one wrong line after the
// interpreter's first instruction. The template lies in the current directory, where it
// is the project's own and comes before the installed one.
testing_support::ProgramRun BuildWithAWrongKernelLine(const RunFolder& folder, const std::string& line,
                                                      const std::vector<std::string>& options) {
    Install(folder, {"hello.lcc"});
    std::string kernel = ReadFile(folder, "bin/Kernel_110.Spin");
    size_t next = kernel.find('\n', kernel.find("Entry ")) + 1;
    WriteFile(folder, "Kernel_111.Spin", kernel.substr(0, next) + std::string(24, ' ') + line + "\r\n" + kernel.substr(next));
    std::vector<std::string> arguments{"hello"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunProgram(BUILD_EXE, arguments, {}, folder.path);
}

// Compile's check of the kernel's assembly counts an error; the Spin program stays, for
// the error marker its message points at.
TEST(BuildProgram, CompileCountingAnErrorStopsTheChain) {
    RunFolder folder;
    testing_support::ProgramRun run = BuildWithAWrongKernelLine(folder, "jmp     Entry", {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Holds(run.console, "\r\nKernel Mistake : JMP via register without # after Entry\r\n")) << run.console;
    EXPECT_TRUE(Holds(run.console, "\r\nBuild stopped at Compile\r\n\r\n1 error detected\r\n")) << run.console;
    EXPECT_EQ(FilesOutsideBin(run), (std::vector<std::string>{"Kernel_111.Spin", "hello.Spin", "hello.lcc"}));
}

TEST(BuildProgram, TheSpinCompilersErrorStopsTheChain) {
    REQUIRE_TOOL(openspin, "openspin");
    RunFolder folder;
    testing_support::ProgramRun run = BuildWithAWrongKernelLine(folder, "add     vm_t1", {ToolsOption(openspin)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Holds(run.console, "hello.Spin(")) << run.console;
    EXPECT_TRUE(Holds(run.console, " : error : Expected \",\"\r\n")) << run.console;
    EXPECT_TRUE(Holds(run.console, "\r\nBuild stopped at the Spin compiler ( openspin )\r\n\r\n1 error detected\r\n"))
        << run.console;
    EXPECT_EQ(FilesOutsideBin(run), (std::vector<std::string>{"Kernel_111.Spin", "hello.Spin", "hello.lcc"}));
}

TEST(BuildProgram, ARefusedConstructStopsAtTheFrontStage) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    RunFolder folder;
    Install(folder, {"refused.c"});
    testing_support::ProgramRun run = RunProgram(BUILD_EXE, {"refused.c", ToolsOption(lcc)}, {}, folder.path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Holds(run.console, "Converting to 'refused.$bi'")) << run.console;
    EXPECT_TRUE(Holds(run.console, "double")) << run.console;
    EXPECT_TRUE(Holds(run.console, "refused.c")) << run.console;
    EXPECT_TRUE(Holds(run.console, "\r\nBuild stopped at the front stage\r\n")) << run.console;
    EXPECT_FALSE(Holds(run.console, "Optimising")) << run.console;
    EXPECT_EQ(FilesOutsideBin(run), std::vector<std::string>{"refused.c"});
}

// /NOTIDY keeps every stage's file, and each stage run by hand on its input gives the same
// file. Build's own options reach neither the generator file's options nor Compile.
TEST(BuildProgram, EveryStagesFileIsWhatTheStageGivesByHand) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    REQUIRE_TOOL(openspin, "openspin");
    RunFolder folder;
    Install(folder, {"hello.c"});
    testing_support::ProgramRun built =
        RunProgram(BUILD_EXE, {"hello", "/NOTIDY", "/PROTO", "/STEPS:1000", ToolsOption(lcc), "/LIST"}, {}, folder.path);
    ASSERT_EQ(built.exitCode, 0) << built.console;
    for (const char* name : {"hello.lcc", "hello.$bi", "hello.$sy", "hello.$al", "hello.$bo", "hello.$gn", "hello.Lst",
                             "hello.Spin", "hello.$pi", "hello.$sp", "hello.binary"})
        EXPECT_TRUE(built.files.count(name)) << name;
    std::vector<std::string> generator = Lines(built.files["hello.$gn"]);
    ASSERT_GT(generator.size(), 2u);
    EXPECT_EQ(generator[1], "FLAG");
    EXPECT_EQ(generator[2], "/PROTO/LIST/KERNEL:bin\\Kernel_110");

    // Each stage again, by hand, in a second folder holding the first one's inputs.
    RunFolder hand;
    Install(hand, {"hello.c"});
    testing_support::ToolRun front = RunTool(lcc, {"-g", "hello.c"}, hand.path);
    EXPECT_EQ(front.output, built.files["hello.lcc"]);
    testing_support::ProgramRun optimised =
        RunProgram(OPTIMISE_EXE, {"hello.$bi", "/PROTO/LIST/KERNEL:bin\\Kernel_110"},
                   {{"hello.$bi", built.files["hello.$bi"]}}, hand.path);
    EXPECT_EQ(optimised.files["hello.$bo"], built.files["hello.$bo"]);
    testing_support::ProgramRun compiled =
        RunProgram(COMPILE_EXE, {"hello.$gn", "/PROTO/LIST/KERNEL:bin\\Kernel_110"},
                   {{"hello.$gn", built.files["hello.$gn"]}, {"hello.$sy", built.files["hello.$sy"]}}, hand.path);
    EXPECT_EQ(WithoutRunDetails(compiled.files["hello.Spin"]), WithoutRunDetails(built.files["hello.Spin"]));
    EXPECT_EQ(compiled.files["hello.$pi"], built.files["hello.$pi"]);
    // The binary of the Spin program as Build wrote it.
    WriteFile(hand, "built.Spin", built.files["hello.Spin"]);
    testing_support::ToolRun assembled = RunTool(openspin, {"-q", "-o", "hello.binary", "built.Spin"}, hand.path);
    EXPECT_EQ(assembled.exitCode, 0) << assembled.output;
    EXPECT_EQ(ReadFile(hand, "hello.binary"), built.files["hello.binary"]);
}
