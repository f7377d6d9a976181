// The link stage: an optimised program placed and written as a generator file. Programs
// go through Optimise (the built program), then this stage, then Compile, the Spin
// compiler and the simulator, so that the placer and the kernel's decoder are shown to
// agree; every placed program is read back by the disassembler.
//
// Test programs: the shipped example (examples/demo.$bi, which prints 14); in
// tests/builder/link numbers.$bi, made from numbers.c with lcc (see its comment), and
// operands.$bi, written as bytecode (see its comment); the front stage's test programs
// as it writes them (tests/builder/front/expected); the bytecode files of Optimise's tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builder/builder.h"
#include "builder/disassemble.h"
#include "bytecode/instructions.h"
#include "bytecode/store.h"
#include "generator/reader.h"
#include "generator/tables.h"
#include "shell/shell.h"
#include "tests/builder/link_fixture.h"
#include "tests/support/test_support.h"

using namespace builder;
using bytecode::Bytecode;
using bytecode::Slot;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ReadTestFile;
using testing_support::ScratchFolder;

namespace {

const char* const KernelName = "Kernel_110";

std::string Kernel() { return Crlf(ReadTestFile("../examples/Kernel_110.Spin")); }

// The kernel with a routine for every library opcode and three more library functions:
// labels on lines of their own, aliases of routines it has, so that every test program
// links, compiles and assembles (though not every one would run right).
std::string KernelWithEveryLibrary() {
    std::string kernel = Kernel();
    const std::string functions = "' <<LIB PUTCHAR 1>>";
    kernel.insert(kernel.find(functions), "' <<LIB PRINTF 1>>\r\n_printf\r\n' <<LIB PUTS 1>>\r\n_puts\r\n"
                                          "' <<LIB STRLEN 1>>\r\n_strlen\r\n");
    std::string routines;
    for (int n = 0; n < bytecode::EquivalenceRowCount; ++n) {
        if (bytecode::KindOfRow(bytecode::EquivalenceTable[n]) != bytecode::ImplementationKind::Library) continue;
        const std::string opcode = bytecode::EquivalenceTable[n].opcode;
        const std::string label = "LIB_" + opcode.substr(0, 3) + "_" + opcode.substr(4);
        if (kernel.find("\n" + label) == std::string::npos) routines += label + "\r\n";
    }
    kernel.insert(kernel.find("\nLIB_ABS_S32") + 1, routines);
    return kernel;
}

// A test program of the test folder: its file name and where it comes from.
struct Program {
    std::string name;        // base name
    std::string source;      // the .$bi (or .$bo) to start from, relative to the tests folder
    std::string symbols;     // the .$sy beside it, or ""
    std::string alignments;  // the .$al beside it, or ""
};

const Program Demo = {"demo", "../examples/demo.$bi", "builder/link/demo.$sy", ""};
const Program Numbers = {"numbers", "builder/link/numbers.$bi", "builder/link/numbers.$sy", ""};
const Program Operands = {"operands", "builder/link/operands.$bi", "builder/link/operands.$sy", ""};

// The front stage's test programs, as it writes them.
Program FrontProgram(const std::string& name) {
    const std::string base = "builder/front/expected/" + name;
    return {name, base + ".$bi", base + ".$sy", base + ".$al"};
}

// A faked shell whose build options are those of a run with the kernel beside the program.
class LinkTest : public ::testing::Test {
protected:
    FakeShell fake;

    void SetUp() override { Reset(""); }

    void Reset(const std::string& options) {
        shell::ResetRunState();
        shell::Status.ErrorCount = 0;
        shell::Options.KernelName = KernelName;
        shell::Command.OptionsText = options;
        shell::Options.NoPack = shell::OptionPresent("/NOPACK");
        shell::Options.AlignVariables = shell::OptionPresent("/ALIGN:VAR");
        generator::ResetGenerator();
        bytecode::ResetStore();
        fake.console.clear();
    }

    // Writes the program (with its symbols and alignments, and the kernel) into the folder
    // and optimises it there with the built Optimise; or, when `optimise` is false, takes
    // the bytecode file as it is for the optimised one.
    void Prepare(const ScratchFolder& folder, const Program& program, const std::string& kernel,
                 bool optimise = true) {
        folder.Write("Kernel_110.Spin", kernel);
        if (!program.symbols.empty()) folder.Write(program.name + ".$sy", Crlf(ReadTestFile(program.symbols)));
        if (!program.alignments.empty())
            folder.Write(program.name + ".$al", Crlf(ReadTestFile(program.alignments)));
        std::string extension = program.source.substr(program.source.size() - 4);
        if (!optimise) extension = ".$bo";
        folder.Write(program.name + extension, Crlf(ReadTestFile(program.source)));
        if (extension != ".$bi") return;
        const testing_support::ProgramRun run =
            testing_support::RunProgram(OPTIMISE_EXE, {program.name + ".$bi"}, {}, folder.path);
        ASSERT_EQ(run.console, Crlf("\nNo errors detected\n\n"));
    }
};

// The generator file's CODE section, read back by the disassembler, gives the placed
// program's instructions: every slot with bytes, in order, at its address and with its
// size; a push with its kind and the value of its operand at the labels' addresses; an
// opcode as the one that implements it; a special register by name; data by value.
void ExpectRoundTrip(const std::string& generatorFile) {
    Disassembly disassembly;
    ASSERT_TRUE(DisassembleGeneratorFile(generatorFile, disassembly));
    for (const std::string& problem : disassembly.problems) ADD_FAILURE() << problem;
    size_t k = 0;
    int32_t instructions = 0;
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
        const bytecode::Instruction& slot = Slot(n);
        if (slot.size <= 0 || slot.opcode == "LAB" || slot.opcode.empty() || slot.opcode == "---") continue;
        SCOPED_TRACE("slot " + std::to_string(n) + " " + slot.opcode + " " + slot.prefix + slot.operand);
        ASSERT_LT(k, disassembly.items.size());
        const DecodedItem& item = disassembly.items[k++];
        EXPECT_EQ(item.address, slot.address);
        EXPECT_EQ(item.length, slot.size);
        const std::string mnemonic = slot.opcode.substr(0, 3);
        if (bytecode::IsDataItem(slot.opcode)) {
            EXPECT_TRUE(item.isData);
            EXPECT_EQ(item.form, slot.opcode);
            const uint32_t mask = slot.size >= 4 ? 0xFFFFFFFF : (uint32_t(1) << (8 * slot.size)) - 1;
            if (slot.opcode != "SKIP") {
                EXPECT_EQ(item.value, link_fixture::ExpectedDataValue(slot) & mask);
            }
            continue;
        }
        instructions += 1;
        if (mnemonic == "NUM" || slot.prefix == "#LIB+") {
            EXPECT_EQ(item.kind, link_fixture::ExpectedKind(slot.prefix));
            EXPECT_EQ(item.value, link_fixture::ExpectedValue(slot));
        } else if (mnemonic == "SPR") {
            EXPECT_EQ(item.form, bytecode::FollowImplementation(slot.opcode).opcode);
            EXPECT_EQ(item.operand, "#" + slot.operand);
        } else {
            EXPECT_EQ(item.form, bytecode::FollowImplementation(slot.opcode).opcode);
        }
    }
    EXPECT_EQ(k, disassembly.items.size());
    EXPECT_GT(instructions, 0);
}

}  // namespace

// The shipped example's generator file is this stage's output for examples/demo.$bi
// after Optimise, byte for byte.
TEST_F(LinkTest, ShippedExampleIsThisStagesOutput) {
    ScratchFolder folder;
    Prepare(folder, Demo, Kernel());
    Reset("/PROTO");
    generator::Tables.PreprocessorText = "lcc preprocessor 4.2 (Tavrix build)";
    generator::Tables.CompilerText = "lcc 4.2 with the Tavrix bytecode back end";
    ASSERT_TRUE(LinkStage("demo", false)) << fake.console;
    EXPECT_EQ(folder.Read("demo.$gn"), Crlf(ReadTestFile("../examples/demo.$gn")));
    EXPECT_FALSE(folder.Exists("demo.Lst"));
    EXPECT_EQ(fake.console, "");
    ExpectRoundTrip("demo.$gn");
}

// Every test program, with and without the options that change the placement, is placed
// and read back by the disassembler as placed.
TEST_F(LinkTest, EveryTestProgramRoundTrips) {
    const std::vector<Program> programs = {Demo,
                                           Numbers,
                                           Operands,
                                           FrontProgram("calls"),
                                           FrontProgram("data"),
                                           FrontProgram("pointers"),
                                           FrontProgram("multi")};
    for (const Program& program : programs) {
        for (const std::string options : {"", "/NOPACK", "/ALIGN:VAR"}) {
            SCOPED_TRACE(program.name + " " + options);
            ScratchFolder folder;
            Prepare(folder, program, KernelWithEveryLibrary());
            Reset(options);
            ASSERT_TRUE(LinkStage(program.name, true)) << fake.console;
            ExpectRoundTrip(program.name + ".$gn");
            // The listing offers the same disassembly.
            const std::string listing = folder.Read(program.name + ".Lst");
            EXPECT_NE(listing.find(Crlf("\nDisassembly\n===========\n")), std::string::npos);
        }
    }
}

// The project's other bytecode files, as Optimise wrote them, and the front stage's test
// programs after Optimise are placed and read back; their generator files go through
// Compile without a kernel mistake, and the Spin files through the Spin compiler.
TEST_F(LinkTest, ProjectBytecodeFilesArePlacedAndAssembled) {
    REQUIRE_TOOL(openspin, "openspin");
    const std::vector<Program> programs = {
        {"example", "e2e/example/demo.$bo", "", ""},
        {"jump", "e2e/optimise/jump.$bo", "", ""},
        {"optimised", "e2e/optimise/demo.$bo", "", ""},
        {"program", "e2e/optimise_program/expected.$bo", "", ""},
        FrontProgram("calls"),
        FrontProgram("data"),
        FrontProgram("pointers"),
        FrontProgram("multi"),
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        ScratchFolder folder;
        Prepare(folder, program, KernelWithEveryLibrary());
        Reset("");
        ASSERT_TRUE(LinkStage(program.name, false)) << fake.console;
        ExpectRoundTrip(program.name + ".$gn");
        testing_support::ProgramRun compile =
            testing_support::RunProgram(COMPILE_EXE, {program.name}, {}, folder.path);
        EXPECT_NE(compile.console.find("No errors detected - Created"), std::string::npos) << compile.console;
        EXPECT_EQ(compile.files[program.name + ".Spin"].find("***** ERROR"), std::string::npos);
        const testing_support::ToolRun assemble = testing_support::RunTool(
            openspin, {"-q", "-o", program.name + ".binary", program.name + ".Spin"}, folder.path);
        EXPECT_EQ(assemble.exitCode, 0) << assemble.output;
    }
}

// The placer and the kernel's decoder agree: each program, placed, compiled with the
// kernel, assembled and run, prints what its C source or bytecode says.
TEST_F(LinkTest, PlacedProgramsRunInTheSimulator) {
    REQUIRE_TOOL(openspin, "openspin");
    REQUIRE_TOOL(spinsim, "spinsim");
    struct Case {
        Program program;
        std::string options;
        std::string output;
        bool optimise = true;
    };
    const std::string numbers = "weights\r\n3 -5 7 1000 \r\n7530598\r\n4000000000\r\n-2147483647\r\ndone\r\n";
    const std::string operands = "The quick brown fox jumps over the lazy dog. ACbax?!dABk\n";
    const std::vector<Case> cases = {
        {Demo, "", "14\n"},
        {Numbers, "", numbers},
        {Numbers, "/NOPACK", numbers},
        {Numbers, "/ALIGN:VAR", numbers},
        {Operands, "", operands},
        {Operands, "/NOPACK", operands},
        {FrontProgram("pointers"), "", "pointers ok\r\n"},
        {FrontProgram("multi"), "", "multi ok\r\n"},
        {FrontProgram("multi"), "/NOPACK", "multi ok\r\n"},
        // statements between a call's arguments: the first ARG marks where they begin, as
        // the front stage wrote it and after Optimise has left only that marker
        {FrontProgram("arguments"), "", "arguments ok\r\n"},
        {FrontProgram("arguments"), "", "arguments ok\r\n", false},
        // C functions named like the kernel's Spin names: Compile leaves their methods out
        {FrontProgram("spinnames"), "", "spinnames ok\r\n"},
        // data calls functions of two arguments: the kernel counts ARG markers, and Optimise
        // keeps only the first before each call, so it runs here as the front stage wrote it.
        {FrontProgram("data"), "", "data ok\r\n", false},
        {FrontProgram("data"), "/ALIGN:VAR", "data ok\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.name + " " + c.options);
        ScratchFolder folder;
        Prepare(folder, c.program, Kernel(), c.optimise);
        Reset(c.options);
        ASSERT_TRUE(LinkStage(c.program.name, false)) << fake.console;
        const std::string name = c.program.name;
        const testing_support::ProgramRun compile = testing_support::RunProgram(COMPILE_EXE, {name}, {}, folder.path);
        ASSERT_NE(compile.console.find("No errors detected - Created"), std::string::npos) << compile.console;
        const testing_support::ToolRun assemble =
            testing_support::RunTool(openspin, {"-q", "-o", name + ".binary", name + ".Spin"}, folder.path);
        ASSERT_EQ(assemble.exitCode, 0) << assemble.output;
        // A bounded run: a program that the kernel reads wrongly may never end.
        const testing_support::ToolRun run =
            testing_support::RunTool(spinsim, {"-b9600", "-50000000", name + ".binary"}, folder.path);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.output);
    }
}

// What the stage refuses: each is a counted error, found before anything is written, so
// no generator file is left for Compile.
TEST_F(LinkTest, RefusedProgramsWriteNothing) {
    auto bytecodeFile = [](const std::string& errors, const std::vector<std::string>& code) {
        std::string text = "\nSTYLE           BYTECODE\nSIZED           " + std::to_string(code.size()) +
                           "\nERROR           " + errors + "\n\n";
        for (const std::string& line : code) text += line + "\n";
        return Crlf(text + "\n");
    };
    const std::vector<std::string> start = {"00001           NUM.P32 #MEM+main", "00001           JPI",
                                            "00002   main", "00002           ENT"};
    auto program = [&](const std::vector<std::string>& body) {
        std::vector<std::string> code = start;
        code.insert(code.end(), body.begin(), body.end());
        code.push_back("00009           EXT");
        code.push_back("00009           END");
        return code;
    };
    struct Case {
        std::string name;
        std::string bytecode;  // "" for none
        std::string kernel;    // the kernel's name; Kernel_110 is the shipped one, Kernel_bare has no routines,
                               // Kernel_nofloat no float addition
        std::string console;
        int32_t errors;
    };
    const std::vector<Case> cases = {
        {"missing", "", KernelName, "Cannot find 'missing.$bo'\n", 1},
        {"nokernel", bytecodeFile("0", program({})), "Kernel_999", "Cannot find kernel file 'Kernel_999'\n", 1},
        {"undefined",
         bytecodeFile("0", program({"00003           NUM.P32 #MEM+nowhere", "00004           NUM.P32 #MEM+nowhere+4",
                                    "00005           NUM.P32 #MEM+elsewhere"})),
         KernelName, "Undefined symbol 'nowhere' (line 3)\nUndefined symbol 'elsewhere' (line 5)\n", 2},
        {"nocode", bytecodeFile("0", program({"00003           NUM.S32 #5", "00003           NUM.S32 #6",
                                              "00003           DIV.S08"})),
         KernelName, "No opcode number for 'DIV.S08' (line 3)\n", 1},
        {"unlinked", bytecodeFile("0", program({"00003           NUM.P32 #MEM+printf", "00003           JSI",
                                                "00008   printf", "00008           LIB"})),
         KernelName, "No such function or library as 'printf'\n", 1},
        {"carried", bytecodeFile("2", program({})), KernelName, "", 2},
        {"float", bytecodeFile("0", program({"00003           NUM.S32 #1", "00003           NUM.S32 #2",
                                             "00003           ADD.F32"})),
         "Kernel_nofloat", "The kernel 'Kernel_nofloat' has no routine 'LIB_ADD_F32' for 'ADD.F32'\n", 1},
        {"bare", bytecodeFile("0", program({})), "Kernel_bare",
         "The kernel 'Kernel_bare' has no routine 'ENT' for 'ENT'\nThe kernel 'Kernel_bare' has no routine 'EXT' "
         "for 'EXT'\nThe kernel 'Kernel_bare' has no routine 'JPI' for 'JPI'\n",
         3},
        {"large", bytecodeFile("0", program({"00008   buffer", "00008           SKIP    BYTE[30000]"})), KernelName,
         "Program image too large for the hub beside the kernel ( 30004 bytes, at most 24576 )\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.Write("Kernel_110.Spin", Kernel());
        // The shipped kernel less its float addition (its label renamed).
        std::string noFloat = Kernel();
        noFloat.replace(noFloat.find("\nLIB_ADD_F32"), 12, "\nWAS_ADD_F32");
        folder.Write("Kernel_nofloat.Spin", noFloat);
        folder.Write("Kernel_bare.Spin", Crlf("'' A kernel template without routines\n'' <<KERNEL FOR LCC>>\nCON\n"
                                              "  X = 1\nDAT\nLccCode byte 0\n"));
        if (!c.bytecode.empty()) folder.Write(c.name + ".$bo", c.bytecode);
        Reset("");
        shell::Options.KernelName = c.kernel;
        EXPECT_FALSE(LinkStage(c.name, true));
        EXPECT_EQ(fake.console, Crlf(c.console));
        EXPECT_EQ(shell::Status.ErrorCount, c.errors);
        EXPECT_FALSE(folder.Exists(c.name + ".$gn"));
        EXPECT_FALSE(folder.Exists(c.name + ".Lst"));
    }
}

// The stage's other inputs: the front stage's alignment table and symbol file, and a base
// name with a dot of its own.
TEST_F(LinkTest, AlignmentTableSymbolsAndNames) {
    ScratchFolder folder;
    folder.Write("Kernel_110.Spin", Kernel());
    folder.Write("my.prog.$bo", Crlf("\nSTYLE           BYTECODE\nSIZED           9\nERROR           0\n\n"
                                     "00001           NUM.P32 #MEM+main\n00001           JPI\n00002   main\n"
                                     "00002           ENT\n00003           NUM.P32 #MEM+flags\n00004           EXT\n"
                                     "00005   flags\n00005           BYTE    1\n00005           END\n\n"));
    folder.Write("my.prog.$al", Crlf("flags 4\n"));
    folder.Write("my.prog.$sy", Crlf("function main = void function(void)\nfunction helper = int function(int)\n"));
    ASSERT_TRUE(LinkStage("my.prog", false)) << fake.console;
    const std::string generator = folder.Read("my.prog.$gn");
    EXPECT_NE(generator.find(Crlf("\nSUBS\n2\n0002 main void(void)\n---- helper int(int)\n")), std::string::npos)
        << generator;
    // flags follows 5 bytes of code; its table entry puts it at 8.
    EXPECT_NE(generator.find(Crlf("\nDATA\n0008    01              flags   BYTE    1\n")), std::string::npos)
        << generator;
}
