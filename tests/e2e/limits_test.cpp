// The built programs at the limits of the machine: an input far larger than any program,
// and (on POSIX hosts, through the shell's ulimit) a file-size limit that makes writes
// fail for real and an address space too small for the input. Each run must end with a
// message of the program's own, never with a success claim, a crash or a half-written file
// under its real name.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::ReadTestFile;
using testing_support::RunTool;
using testing_support::ScratchFolder;
using testing_support::TextLines;
using testing_support::ToolRun;

namespace {

// A sparse file: hundreds of megabytes that take no room on the disk.
void WriteHugeFile(const ScratchFolder& folder, const std::string& name) {
    folder.Write(name, "");
    std::filesystem::resize_file(std::filesystem::path(folder.path) / name, 500 * 1000 * 1000);
}

const std::string TooLarge = "': too large (500000000 bytes, at most 16777216 bytes)\r\n";

}  // namespace

// "/SHELL": no command line is remembered beside the build's programs.
TEST(Limits, InputFarLargerThanAnyProgramIsRefusedBySize) {
    ScratchFolder folder;
    folder.Write("Kernel_T.Spin", Crlf(ReadTestFile("e2e/compile/Kernel_T.Spin")));
    WriteHugeFile(folder, "big.$gn");
    WriteHugeFile(folder, "big.$bi");
    ToolRun compile = RunTool(COMPILE_EXE, {"big.$gn", "/SHELL"}, folder.path);
    EXPECT_EQ(compile.output, "Cannot read 'big.$gn" + TooLarge);
    EXPECT_EQ(compile.exitCode, 0);
    EXPECT_FALSE(folder.Exists("big.Spin"));
    ToolRun optimise = RunTool(OPTIMISE_EXE, {"big.$bi", "/SHELL"}, folder.path);
    EXPECT_EQ(optimise.output, "Cannot read 'big.$bi" + TooLarge);
    EXPECT_FALSE(folder.Exists("big.$bo"));
}

#ifndef _WIN32

namespace {

// Runs a built program through the POSIX shell with a limit set first.
ToolRun RunLimited(const std::string& limit, const std::string& program, const std::string& arguments,
                   const std::string& folder) {
    return RunTool("/bin/sh", {"-c", limit + "; exec '" + program + "' " + arguments}, folder);
}

}  // namespace

// A real write failure: past the file-size limit the system refuses to write ("File too
// large"); the signal it would send is ignored, as a program's caller may have it.
TEST(Limits, FileSizeLimitMakesWritesFail) {
    ScratchFolder folder;
    folder.Write("Kernel_T.Spin", Crlf(ReadTestFile("e2e/compile/Kernel_T.Spin")));
    folder.Write("demo.$gn", Crlf(ReadTestFile("e2e/compile/single/demo.$gn")));
    folder.Write("demo.Spin", "old program");
    ToolRun run = RunLimited("ulimit -f 1; trap '' XFSZ", COMPILE_EXE, "demo /SHELL", folder.path);
    EXPECT_EQ(run.output, "Cannot write 'demo.Spin': File too large\r\n"
                          "Cannot write 'demo.$pi': File too large\r\n"
                          "\r\n2 errors detected\r\n");
    EXPECT_EQ(folder.Read("demo.Spin"), "old program");
    EXPECT_FALSE(folder.Exists("demo.$pi"));
    EXPECT_FALSE(folder.Exists("demo.Spin.$$$"));
}

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif

// Memory runs out while an input of a few megabytes is read and worked on: the run ends
// with the program's own message naming the file.
TEST(Limits, OutOfMemoryEndsWithAMessageOfItsOwn) {
#ifdef ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    ScratchFolder folder;
    folder.Write("Kernel_T.Spin", Crlf(ReadTestFile("e2e/compile/Kernel_T.Spin")));
    std::string text = "\r\nKERN\r\nKernel_T\r\n\r\nVARS\r\n400000\r\n";
    for (int k = 0; k < 400000; ++k) text += "LONG 001C @v" + std::to_string(k) + "\r\n";
    folder.Write("big.$gn", text + "\r\nCODE\r\n\r\n");
    ToolRun run = RunLimited("ulimit -v 24000", COMPILE_EXE, "big /SHELL", folder.path);
    std::vector<std::string> lines = TextLines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_TRUE(lines[0] == "Out of memory reading 'big.$gn'" || lines[0] == "Out of memory working on 'big.$gn'")
        << lines[0];
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(folder.Exists("big.Spin"));
#endif
}

#endif
