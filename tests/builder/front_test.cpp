// The front stage on the test programs of tests/builder/front (C sources, the lcc output
// committed beside them, expected files in expected/): the files it writes, the programs
// it refuses, Optimise on what it writes, and the committed lcc output against lcc.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "builder/builder.h"
#include "bytecode/store.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ReadTestFile;
using testing_support::ScratchFolder;
using testing_support::TextLines;

namespace {

struct Program {
    std::string base;
    std::vector<std::string> files;
};

// The programs the stage accepts, without and with -g's line directives.
const std::vector<Program> Accepted = {
    {"calls", {"calls.lcc"}},
    {"pointers", {"pointers.lcc"}},
    {"data", {"data.lcc"}},
    {"multi", {"multi_main.lcc", "multi_lib.lcc"}},
    {"arguments", {"arguments.lcc"}},
    {"spinnames", {"spinnames.lcc"}},
};
const std::vector<Program> AcceptedWithLines = {
    {"calls", {"calls.g.lcc"}},
    {"pointers", {"pointers.g.lcc"}},
    {"data", {"data.g.lcc"}},
    {"multi", {"multi_main.g.lcc", "multi_lib.g.lcc"}},
    {"arguments", {"arguments.g.lcc"}},
    {"spinnames", {"spinnames.g.lcc"}},
};

const char* const Outputs[] = {".$bi", ".$sy", ".$al"};

std::string Fixture(const std::string& name) { return ReadTestFile("builder/front/" + name); }

class FrontStageTest : public ::testing::Test {
protected:
    FakeShell fake;
    ScratchFolder folder;

    void SetUp() override { shell::Status.ErrorCount = 0; }

    // Copies the program's lcc files from the fixtures and runs the stage.
    bool Convert(const Program& program) {
        for (const std::string& file : program.files) folder.Write(file, Fixture(file));
        return builder::FrontStage(program.files, program.base);
    }

    bool WroteNothing(const std::string& base) const {
        for (const char* extension : Outputs)
            if (folder.Exists(base + extension)) return false;
        return true;
    }
};

// The number of `address` lines of the program's lcc files: the stores the start-up
// code must make.
size_t PointerData(const Program& program) {
    size_t count = 0;
    for (const std::string& file : program.files)
        for (const std::string& line : TextLines(Fixture(file)))
            if (line.rfind("address ", 0) == 0) count += 1;
    return count;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count += 1;
    return count;
}

}  // namespace

TEST_F(FrontStageTest, AcceptedProgramsGiveTheExpectedFiles) {
    for (const Program& program : Accepted) {
        EXPECT_TRUE(Convert(program)) << program.base;
        EXPECT_EQ(fake.console, "") << program.base;
        for (const char* extension : Outputs)
            EXPECT_EQ(folder.Read(program.base + extension), Fixture("expected/" + program.base + extension))
                << program.base << extension;
    }
}

// -g adds directives and changes lcc's code a little, but not the program's functions or
// data.
TEST_F(FrontStageTest, LineDirectivesChangeNeitherSignaturesNorAlignments) {
    for (const Program& program : AcceptedWithLines) {
        EXPECT_TRUE(Convert(program)) << program.base;
        EXPECT_EQ(fake.console, "") << program.base;
        EXPECT_EQ(folder.Read(program.base + ".$sy"), Fixture("expected/" + program.base + ".$sy"));
        EXPECT_EQ(folder.Read(program.base + ".$al"), Fixture("expected/" + program.base + ".$al"));
    }
}

// Signed right shifts keep the sign; unsigned ones do not.
TEST_F(FrontStageTest, SignedRightShiftsAreArithmetic) {
    ASSERT_TRUE(Convert({"data", {"data.lcc"}}));
    const std::string bytecode = folder.Read("data.$bi");
    EXPECT_NE(bytecode.find("ASR.S32"), std::string::npos);
    EXPECT_NE(bytecode.find("SHR.I32"), std::string::npos);
    EXPECT_EQ(bytecode.find("SHR.S32"), std::string::npos);
}

// Every refused program names the place and writes nothing; files an earlier run left
// are removed, so that no later stage takes them for this program's.
TEST_F(FrontStageTest, RefusedProgramsWriteNothing) {
    const std::string dbl =
        "double is not supported (lcc makes double 8 bytes for this target). Use float and f constants; "
        "note that lcc makes a double of a float's unary minus, of an unsigned-to-float conversion and of "
        "a float argument to a variadic or unprototyped function\n";
    const std::string structure =
        "structure assignment, argument or result by value is not supported. Copy the fields one by one, "
        "or pass a pointer to the structure\n";
    const std::string variable =
        "' is an external variable that no input file defines; define it (without extern) in one of them\n";
    struct Row {
        Program program;
        std::string errors;
    };
    const std::vector<Row> rows = {
        {{"double", {"double.lcc"}},
         "double.lcc:6: 'CVFF8': " + dbl + "double.lcc:16: 'INDIRF8': " + dbl + "double.lcc:26: 'INDIRF8': " + dbl},
        {{"double", {"double.g.lcc"}},
         "double.c:2: 'CVFF8': " + dbl + "double.c:6: 'INDIRF8': " + dbl + "double.c:7: 'INDIRF8': " + dbl},
        {{"structcopy", {"structcopy.lcc"}},
         "structcopy.lcc:28: 'INDIRB': " + structure + "structcopy.lcc:33: 'INDIRB': " + structure},
        {{"structcopy", {"structcopy.g.lcc"}},
         "structcopy.c:9: 'INDIRB': " + structure + "structcopy.c:10: 'INDIRB': " + structure},
        {{"externvar", {"externvar.lcc"}}, "externvar.lcc:8: 'ticks" + variable},
        {{"externvar", {"externvar.g.lcc"}}, "externvar.c:8: 'ticks" + variable},
        {{"dup", {"dup_first.lcc", "dup_second.lcc"}},
         "dup_second.lcc:4: 'count' is defined in dup_first.lcc too; define it in one input file (extern "
         "elsewhere), or make it static\n"},
        {{"nomain", {"nomain.lcc"}}, "No function main in the input files\n"},
        {{"complexdest", {"complexdest.lcc"}},
         "complexdest.lcc:9: 'CALLI4': call result stored through a complex address is not supported. "
         "Assign the result to a local variable first\n"},
        {{"unknown", {"unknown.lcc"}},
         "unknown.lcc:4: 'weird 1 2': unknown lcc stack code; the conversion has no rule for it\n"
         "unknown.lcc:6: 'FROBI4': unknown lcc stack code; the conversion has no rule for it\n"},
        {{"unused", {"unused.lcc"}},
         "unused.lcc:5: 'INDIRI4': a value that nothing uses is left on the stack; only a call's unused "
         "result can be dropped\n"},
        {{"missing", {"calls.lcc", "none.lcc"}}, "Cannot find 'none.lcc'\n"},
        {{"none", {}}, "No lcc files to convert\n"},
    };
    for (const Row& row : rows) {
        fake.console.clear();
        shell::Status.ErrorCount = 0;
        for (const char* extension : Outputs) folder.Write(row.program.base + extension, "from an earlier run");
        std::vector<std::string> present;
        for (const std::string& file : row.program.files)
            if (file != "none.lcc") present.push_back(file);
        for (const std::string& file : present) folder.Write(file, Fixture(file));
        EXPECT_FALSE(builder::FrontStage(row.program.files, row.program.base)) << row.program.base;
        EXPECT_EQ(fake.console, Crlf(row.errors)) << row.program.base;
        EXPECT_TRUE(WroteNothing(row.program.base)) << row.program.base;
        EXPECT_FALSE(folder.Exists(row.program.base + ".$fs")) << row.program.base;
    }
}

// Optimise reads every bytecode file the stage writes without an error, and keeps what
// the program needs: every label an operand names still stands, and the start-up code
// still makes a store for every pointer-valued datum.
TEST_F(FrontStageTest, OptimiseTakesWhatTheStageWrites) {
    std::vector<Program> programs = Accepted;
    programs.insert(programs.end(), AcceptedWithLines.begin(), AcceptedWithLines.end());
    for (const Program& program : programs) {
        ASSERT_TRUE(Convert(program)) << program.base;
        testing_support::ProgramRun run = testing_support::RunProgram(
            OPTIMISE_EXE, {program.base}, {{program.base + ".$bi", folder.Read(program.base + ".$bi")}});
        EXPECT_EQ(run.exitCode, 0) << program.base;
        EXPECT_EQ(run.console, Crlf("\nNo errors detected\n\n")) << program.base;
        std::set<std::string> labels, named;
        size_t stores = 0;
        bool startUp = true;  // the start-up code runs to the jump to main, and has no label
        const std::regex reference("#MEM\\+([^\\s+-]+)");  // the name, without an offset
        for (const std::string& line : TextLines(run.files[program.base + ".$bo"])) {
            if (line.size() > 8 && line[8] != ' ' && std::isdigit(static_cast<unsigned char>(line[0]))) {
                labels.insert(shell::TrimRight(line.substr(8)));
                startUp = false;
            }
            std::smatch match;
            if (std::regex_search(line, match, reference)) named.insert(match[1]);
            if (line.find("JPI") != std::string::npos) startUp = false;
            if (startUp && line.find("PTI.P32") != std::string::npos) stores += 1;
        }
        for (const std::string& name : named) EXPECT_TRUE(labels.count(name)) << program.base << ": " << name;
        EXPECT_EQ(stores, PointerData(program)) << program.base;
    }
}

// Many files make one program: each defines a routine, and a static routine and a static
// variable of one name that every file has; each uses putchar. A name exported by two of
// them is refused.
TEST_F(FrontStageTest, ManyFilesMakeOneProgram) {
    const int count = 40;
    std::vector<std::string> files;
    std::string calls;
    for (int k = 1; k < count; ++k) {
        const std::string name = "part" + std::to_string(k);
        folder.Write(name + ".lcc", "data\nalign 4\nLABELV counter\nbyte 4 " + std::to_string(k) +
                                        "\ncode\nproc helper 0 0\nADDRGP4 counter\nINDIRI4\nRETI4\nendproc helper 0 0\n"
                                        "export " +
                                        name + "\nproc " + name +
                                        " 0 0\nADDRGP4 helper\nCALLI4\nARGI4\nADDRGP4 putchar\n"
                                        "CALLI4\nendproc " +
                                        name + " 0 0\nimport putchar\n");
        files.push_back(name + ".lcc");
        calls += "ADDRGP4 " + name + "\nCALLV\n";
    }
    folder.Write(
        "main.lcc", "code\nexport main\nproc main 0 0\n" + calls + "endproc main 0 0\nimport putchar\n" + [&] {
            std::string imports;
            for (int k = 1; k < count; ++k) imports += "import part" + std::to_string(k) + "\n";
            return imports;
        }());
    files.insert(files.begin(), "main.lcc");
    ASSERT_TRUE(builder::FrontStage(files, "many"));
    EXPECT_EQ(fake.console, "");
    const std::string bytecode = folder.Read("many.$bi");
    EXPECT_NE(bytecode.find("helper@2\r\n"), std::string::npos);
    EXPECT_NE(bytecode.find("counter@40\r\n"), std::string::npos);
    // one library routine: the other imports name routines that files define
    EXPECT_EQ(Occurrences(bytecode, " LIB "), 1u);
    const std::vector<std::string> signatures = TextLines(folder.Read("many.$sy"));
    ASSERT_EQ(signatures.size(), static_cast<size_t>(count + 1));  // main, the parts, putchar
    EXPECT_EQ(signatures.back(), "function putchar = int function(int)");
    testing_support::ProgramRun run = testing_support::RunProgram(OPTIMISE_EXE, {"many"}, {{"many.$bi", bytecode}});
    EXPECT_EQ(run.console, Crlf("\nNo errors detected\n\n"));

    folder.Write("again.lcc", "code\nexport part5\nproc part5 0 0\nendproc part5 0 0\n");
    files.push_back("again.lcc");
    fake.console.clear();
    EXPECT_FALSE(builder::FrontStage(files, "many"));
    EXPECT_EQ(fake.console, Crlf("again.lcc:3: 'part5' is defined in part5.lcc too; define it in one input file "
                                 "(extern elsewhere), or make it static\n"));
    EXPECT_TRUE(WroteNothing("many"));
}

// The lines of the converted program are those of the lcc text it came from, counted over
// the non-empty lines of all files as the conversion counts them, also where the stage
// moved, added or split lines.
TEST_F(FrontStageTest, SlotsKeepTheLinesOfTheLccText) {
    folder.Write("a.lcc",
                 "code\n\nexport main\nproc main 8 4\nCNSTI4 2\nARGI4\nADDRLP4 4\nADDRGP4 f\nCALLI4\n"
                 "ASGNI4\nADDRGP4 g\nCALLI4\nendproc main 8 4\n");
    folder.Write("b.lcc",
                 "data\nalign 4\nLABELV t\naddress f\ncode\nexport f\nproc f 0 0\nADDRGP4 t+4\nINDIRI4\n"
                 "RETI4\nendproc f 0 0\n");
    ASSERT_TRUE(builder::FrontStage({"a.lcc", "b.lcc"}, "lines"));
    const std::vector<std::string> lines = TextLines(folder.Read("lines.$bi"));
    const std::vector<std::string> code(lines.begin() + 7, lines.end());
    EXPECT_EQ(code, (std::vector<std::string>{"00016           NUM.P32 #MEM+t",  // start-up code: b.lcc's `address f`
                                              "00016           NUM.P32 #MEM+f",
                                              "00016           PTI.P32 ",
                                              "00000           NUM.P32 #MEM+main",
                                              "00000           JPI     ",
                                              "00003   main",
                                              "00003           NUM.I32 #8",
                                              "00003           ENT     ",
                                              "00006           NUM.P32 #LOC+4",  // moved in front of the argument
                                              "00004           NUM.S32 #2",
                                              "00005           ARG.S32 ",
                                              "00007           NUM.P32 #MEM+f",
                                              "00008           JFI.S32 ",
                                              "00009           PTI.S32 ",
                                              "00010           NUM.P32 #MEM+g",
                                              "00011           JSI     ",  // its value dropped
                                              "00012           EXT     ",
                                              "00012           NUM.P32 #MEM+main",
                                              "00012           JPI     ",
                                              "00015   t",
                                              "00016           LONG    0",
                                              "00019   f",
                                              "00019           ENT     ",
                                              "00020           NUM.P32 #MEM+t",  // t+4 split
                                              "00020           NUM.S32 #4",
                                              "00020           ADD.P32 ",
                                              "00021           GTI.S32 ",
                                              "00022           RET.S32 ",
                                              "00023           EXT     ",
                                              "00023           END     ",
                                              ""}));
}

// The lcc output committed beside the C test programs is what lcc writes.
TEST(FrontStageFixtures, CommittedLccOutputIsWhatLccWrites) {
    REQUIRE_TOOL(lcc, "lcc-bytecode");
    ScratchFolder folder;
    const testing_support::ToolRun run =
        testing_support::RunTool(std::string(TESTS_SOURCE_DIR) + "/check-lcc-output.sh",
                                 {lcc, std::string(TESTS_SOURCE_DIR) + "/builder/front"}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(" 0 failed"), std::string::npos) << run.output;
}
