// Text files where the system says no: every output checked to its end and written under a
// temporary name, every input read whole or counted as unreadable, and the size limit.
// The failures come from the platform layer's file fault.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>

#include "shell/platform/platform.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using platform::FileOperation;
using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;
using testing_support::TextLines;
using testing_support::WindowsPath;

namespace {

// Starts from a default FileFault so that no field from an earlier test carries over. nth counts
// calls of this one operation on the named file.
void InjectFault(FileOperation operation, const std::string& fileName, int nth, int error) {
    platform::Fake.fileFault = platform::FileFault();
    platform::Fake.fileFault.operation = operation;
    platform::Fake.fileFault.fileName = fileName;
    platform::Fake.fileFault.nth = nth;
    platform::Fake.fileFault.error = error;
}

std::string Reason(int error) { return platform::ErrorReason(error); }

// Writes a few lines to demo.Spin the way every program does.
bool WriteDemo(int lines) {
    // Returns false if creation fails, and otherwise the result of CloseTextOutput. By the tests
    // below, that result reflects any failed write, flush, close or final rename.
    TextOutput output;
    if (!CreateTextOutput(output, "demo.Spin")) return false;
    for (int k = 1; k <= lines; ++k) WriteTextLine(output, "line " + std::to_string(k));
    return CloseTextOutput(output);
}

struct OutputFault {
    const char* name;
    FileOperation operation;
    int nth;
    int error;
};
// Each row makes a different stage of the output fail: a write at once, the seventh write call,
// the final flush, the close, or the rename of the temporary file over the real name.
const OutputFault OutputFaults[] = {
    // name                       operation                nth  error
    {"full disk at once",        FileOperation::Write,    1,   ENOSPC},
    {"full disk part way",       FileOperation::Write,    7,   ENOSPC},
    {"final flush fails",        FileOperation::Flush,    1,   ENOSPC},
    {"close fails (network)",    FileOperation::Close,    1,   EIO},
    {"renaming refused",         FileOperation::Replace,  1,   EACCES},
};

}  // namespace

// The lines arrive with CRLF endings under the real name, and no ".$$$" temporary remains after
// closing.
TEST(TextOutput, WrittenWholeUnderItsNameOnly) {
    FakeShell fake("");
    ScratchFolder folder;
    // At 0, a failure is counted; the tests that set -1 instead expect a failure to end the run.
    shell::Status.ErrorCount = 0;
    EXPECT_TRUE(WriteDemo(3));
    EXPECT_EQ(folder.Read("demo.Spin"), Crlf("line 1\nline 2\nline 3\n"));
    EXPECT_FALSE(folder.Exists("demo.Spin.$$$"));
    EXPECT_TRUE(WriteDemo(1));  // an old file is replaced whole
    EXPECT_EQ(folder.Read("demo.Spin"), Crlf("line 1\n"));
    EXPECT_EQ(fake.console, "");
    EXPECT_EQ(shell::Status.ErrorCount, 0);
}

// For every fault, with and without an old file, the tests expect one message carrying the
// system's reason and a count going from 0 to 1. Either the old file is kept exactly or no file
// exists, and no temporary is left.
TEST(TextOutput, EveryFailureIsCountedAndLeavesNoHalfFile) {
    for (const OutputFault& fault : OutputFaults) {
        for (bool oldFile : {false, true}) {
            // Labels each failure with the fault and the old/new case, since one test walks all
            // ten combinations.
            SCOPED_TRACE(std::string(fault.name) + (oldFile ? ", old file" : ", new file"));
            FakeShell fake("");
            ScratchFolder folder;
            if (oldFile) folder.Write("demo.Spin", "old program");
            shell::Status.ErrorCount = 0;
            InjectFault(fault.operation, "demo.Spin", fault.nth, fault.error);
            EXPECT_FALSE(WriteDemo(20));
            EXPECT_EQ(fake.console, "Cannot write 'demo.Spin': " + Reason(fault.error) + "\r\n");
            EXPECT_EQ(shell::Status.ErrorCount, 1);
            EXPECT_EQ(folder.Exists("demo.Spin"), oldFile);
            EXPECT_EQ(folder.Read("demo.Spin"), oldFile ? "old program" : "");
            EXPECT_FALSE(folder.Exists("demo.Spin.$$$"));
        }
    }
}

TEST(TextOutput, TheSystemsReasonIsShown) {
    FakeShell fake("");
    ScratchFolder folder;
    shell::Status.ErrorCount = 0;
    InjectFault(FileOperation::Write, "demo.Spin", 2, ENOSPC);
    // The second write fails; the return value is not needed, as only the message is checked.
    WriteDemo(5);
    EXPECT_EQ(fake.console, "Cannot write 'demo.Spin': No space left on device\r\n");
}

TEST(TextOutput, FailureWhileTheCommandLineIsProcessedEndsTheRun) {
    FakeShell fake("");
    ScratchFolder folder;
    // With -1 the failed close ends the run. The message follows a line end, and nothing is left
    // under the name.
    shell::Status.ErrorCount = -1;
    InjectFault(FileOperation::Close, "demo.Spin", 1, EIO);
    EXPECT_TRUE(EndsRun([] { WriteDemo(1); }));
    EXPECT_EQ(fake.console, "\r\nCannot write 'demo.Spin': " + Reason(EIO) + "\r\n");
    EXPECT_FALSE(folder.Exists("demo.Spin"));
}

TEST(TextOutput, DiscardedOrLeftOpenAtTheEndLeavesTheOldFile) {
    FakeShell fake("");
    ScratchFolder folder;
    folder.Write("demo.Spin", "old program");
    folder.Write("demo.$pi", "old trace");
    shell::Status.ErrorCount = 0;
    TextOutput spin, trace;
    ASSERT_TRUE(CreateTextOutput(spin, "demo.Spin"));
    ASSERT_TRUE(CreateTextOutput(trace, "demo.$pi"));
    WriteTextLine(spin, "new");
    WriteTextLine(trace, "new");
    EXPECT_TRUE(folder.Exists("demo.Spin.$$$"));
    // Discarding removes the temporary at once, while the old demo.Spin stays.
    DiscardTextOutput(spin);
    EXPECT_FALSE(folder.Exists("demo.Spin.$$$"));
    // Ending the run discards every output still open, so the trace's temporary goes too and both
    // old files stay.
    EXPECT_TRUE(EndsRun([] { FatalError("Out of memory"); }));
    EXPECT_EQ(folder.Read("demo.Spin"), "old program");
    EXPECT_EQ(folder.Read("demo.$pi"), "old trace");
    EXPECT_FALSE(folder.Exists("demo.$pi.$$$"));
    // Resets the count after the ended run so that the later close is tried in the ordinary
    // counted state.
    shell::Status.ErrorCount = 0;
    EXPECT_FALSE(CloseTextOutput(trace));  // discarded by the end of the run, never committed
    EXPECT_EQ(folder.Read("demo.$pi"), "old trace");
}

TEST(TextOutput, CannotBeCreated) {
    FakeShell fake("");
    ScratchFolder folder;
    TextOutput output;
    InjectFault(FileOperation::Open, "demo.Spin", 1, EACCES);
    EXPECT_FALSE(CreateTextOutput(output, "demo.Spin"));
    // A failed open leaves the output closed with no temporary, and CannotCreateText builds the
    // message with the system's reason.
    EXPECT_EQ(CannotCreateText(output), "Cannot create 'demo.Spin': " + Reason(EACCES));
    EXPECT_FALSE(IsOpen(output));
    EXPECT_FALSE(folder.Exists("demo.Spin.$$$"));
}

// ---------------------------------------------------------------------------------
// Input.

TEST(TextInput, ReadErrorIsCountedAndGivesNothing) {
    FakeShell fake("");
    ScratchFolder folder;
    // Larger than one read of the reader, so the failure comes part way through.
    std::string content;
    while (content.size() < 200000) content += "0123456789012345678901234567890123456789\r\n";
    folder.Write("demo.$gn", content);
    struct Row {
        FileOperation operation;
        int nth, error;
    };
    // Failing the second read, the first read or the open: each leaves failed set, no lines and
    // exactly one counted message.
    for (const Row& row : std::vector<Row>{{FileOperation::Read, 2, EIO},
                                           {FileOperation::Read, 1, EIO},
                                           {FileOperation::Open, 1, EACCES}}) {
        SCOPED_TRACE(row.nth);
        // The same fake console and count serve every row, so both are cleared per row.
        fake.console.clear();
        shell::Status.ErrorCount = 0;
        InjectFault(row.operation, "demo.$gn", row.nth, row.error);
        TextInput input;
        EXPECT_FALSE(OpenTextInput(input, "demo.$gn"));
        EXPECT_TRUE(input.failed);
        EXPECT_TRUE(input.lines.empty());
        std::string line;
        EXPECT_FALSE(ReadTextLine(input, line));
        EXPECT_EQ(fake.console, "Cannot read 'demo.$gn': " + Reason(row.error) + "\r\n");
        EXPECT_EQ(shell::Status.ErrorCount, 1);
    }
    // Clears the last fault, which InjectFault left in place.
    platform::ResetFakes();
}

// A missing file returns false without setting failed, showing a message or counting. This lets a
// caller tell absence apart from a read failure.
TEST(TextInput, MissingFileIsNoReadError) {
    FakeShell fake("");
    ScratchFolder folder;
    shell::Status.ErrorCount = 0;
    TextInput input;
    EXPECT_FALSE(OpenTextInput(input, "nothere.$gn"));
    EXPECT_FALSE(input.failed);
    EXPECT_EQ(fake.console, "");
    EXPECT_EQ(shell::Status.ErrorCount, 0);
}

TEST(TextInput, ReadErrorWhileTheCommandLineIsProcessedEndsTheRun) {
    FakeShell fake("");
    ScratchFolder folder;
    folder.Write("demo.Cmd", "demo.$gn /SPIN\r\n");
    shell::Status.ErrorCount = -1;
    // The command file's first read fails while ErrorCount is -1, so the run ends with a line end
    // before the message.
    InjectFault(FileOperation::Read, "demo.Cmd", 1, EIO);
    TextInput input;
    EXPECT_TRUE(EndsRun([&] { OpenTextInput(input, "demo.Cmd"); }));
    EXPECT_EQ(fake.console, "\r\nCannot read 'demo.Cmd': " + Reason(EIO) + "\r\n");
}

// A file of hundreds of megabytes is refused by its size, before anything is read (the
// file is sparse: it takes no room on the disk).
TEST(TextInput, FarTooLargeIsRefusedBeforeReading) {
    FakeShell fake("");
    ScratchFolder folder;
    folder.Write("big.$gn", "");
    // resize_file extends the empty file without writing data, so the size check alone decides.
    std::filesystem::resize_file(std::filesystem::path(folder.path) / "big.$gn", 500 * 1000 * 1000);
    shell::Status.ErrorCount = 0;
    TextInput input;
    EXPECT_TRUE(EndsRun([&] { OpenTextInput(input, "big.$gn"); }));
    EXPECT_EQ(fake.console, "\r\nCannot read 'big.$gn': too large (500000000 bytes, at most 16777216 bytes)\r\n");
    // The size refusal ends the run even though ErrorCount started at 0, leaving it at -1.
    EXPECT_EQ(shell::Status.ErrorCount, -1);

    fake.console.clear();
    // A file of exactly MaxTextInputBytes is accepted, so the limit is inclusive.
    std::filesystem::resize_file(std::filesystem::path(folder.path) / "big.$gn", MaxTextInputBytes);
    EXPECT_TRUE(OpenTextInput(input, "big.$gn"));  // the limit itself is still read
}

#ifndef _WIN32
// A device tells no size; the reading itself keeps to the limit.
TEST(TextInput, EndlessDeviceIsRefusedAtTheLimit) {
    FakeShell fake("");
    shell::Status.ErrorCount = 0;
    TextInput input;
    // The Windows-form name reaches the host's /dev/zero. The first console line is the blank one
    // that comes before a run-ending message, so the check looks at the second.
    EXPECT_TRUE(EndsRun([&] { OpenTextInput(input, "\\dev\\zero"); }));
    EXPECT_EQ(TextLines(fake.console).at(1).rfind("Cannot read '\\dev\\zero': too large (", 0), 0u) << fake.console;
}
#endif

// ReadSideFile returns an errno value instead of reporting anything. ENOENT means missing, EIO
// comes from the faulted read with the input left closed, and 0 means lines were read with their
// CRLF removed.
TEST(TextInput, SideFileReportsNothing) {
    FakeShell fake("");
    ScratchFolder folder;
    folder.Write("Compile.Ini", "demo\r\n");
    TextInput input;
    EXPECT_EQ(ReadSideFile(input, "nothere.Ini"), ENOENT);
    InjectFault(FileOperation::Read, "Compile.Ini", 1, EIO);
    EXPECT_EQ(ReadSideFile(input, "Compile.Ini"), EIO);
    EXPECT_FALSE(input.isOpen);
    platform::ResetFakes();
    EXPECT_EQ(ReadSideFile(input, "Compile.Ini"), 0);
    EXPECT_EQ(input.lines, std::vector<std::string>{"demo"});
    EXPECT_EQ(fake.console, "");
}

// ---------------------------------------------------------------------------------
// The program's own side files: shown once, never counted.

namespace {

// The program path lies inside the scratch folder, so side files named after the program, such as
// Compile.Ini and Compile.Log, are found and written there.
std::string ProgramIn(const ScratchFolder& folder) { return WindowsPath(folder.path) + "\\Compile"; }

}  // namespace

TEST(SideFiles, LogThatCannotBeWrittenIsShownOnceAboveTheSummary) {
    ScratchFolder folder;
    FakeShell fake("", ProgramIn(folder));
    shell::Command.OptionsText = "/LOG";
    shell::Status.ErrorCount = 0;
    InjectFault(FileOperation::Write, "Compile.Log", 3, ENOSPC);
    // The log is written in place, not under a temporary name, which is why the part written
    // before the failure remains in Compile.Log.
    ASSERT_TRUE(CreateTextInPlace(shell::Console.LogFile, "Compile.Log"));
    for (int k = 0; k < 50; ++k) LogMessage("step " + std::to_string(k));
    // The failure is shown once although fifty messages follow it. It is not counted, so the
    // summary still reads "No errors detected".
    EXPECT_TRUE(EndsRun([] { Finish("Created 'demo.Spin'"); }));
    EXPECT_EQ(fake.console, "Cannot write 'Compile.Log': " + Reason(ENOSPC) +
                                "\r\n\r\nNo errors detected - Created 'demo.Spin'\r\n");
    EXPECT_EQ(folder.Read("Compile.Log"), "step 0\r\n");  // what came before the failure stays
}

// For each failing stage, the old result claiming success is removed and no temporary is left. The
// verb is "create" for a failed open and "write" otherwise. The error reported beforehand is still
// counted, giving "1 error detected".
TEST(SideFiles, IdeResultThatCannotBeWrittenLeavesNone) {
    for (FileOperation operation : {FileOperation::Open, FileOperation::Write, FileOperation::Close,
                                    FileOperation::Replace}) {
        ScratchFolder folder;
        folder.Write("Compile.Lcc.Ide", "0\r\n");  // an old result claiming success
        FakeShell fake("", ProgramIn(folder));
        shell::Command.OptionsText = "/IDE";
        // The log extension becomes part of the side file's name, giving Compile.Lcc.Ide.
        shell::Console.LogExtension = ".Lcc";
        shell::Status.ErrorCount = 0;
        ReportError("Kernel Mistake : x");
        InjectFault(operation, "Compile.Lcc.Ide", 1, EIO);
        EXPECT_TRUE(EndsRun([] { Finish(""); }));
        const std::string verb = operation == FileOperation::Open ? "create" : "write";
        EXPECT_EQ(fake.console, "Kernel Mistake : x\r\nCannot " + verb + " 'Compile.Lcc.Ide': " + Reason(EIO) +
                                    "\r\n\r\n1 error detected\r\n");
        EXPECT_FALSE(folder.Exists("Compile.Lcc.Ide"));
        EXPECT_FALSE(folder.Exists("Compile.Lcc.Ide.$$$"));
    }
}

TEST(SideFiles, RememberedCommandLineThatCannotBeWrittenStaysAsItWas) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    folder.Write("Compile.Ini", "old.$gn\r\n");
    FakeShell fake("", ProgramIn(folder));
    // Supplies the raw command line that ReadCommandLine takes in place of the host's.
    platform::Fake.commandLine = "demo.$gn";
    InjectFault(FileOperation::Write, "Compile.Ini", 2, ENOSPC);
    ReadCommandLine(".$gn", true);
    // The failed write of Compile.Ini is shown but does not stop the work, and the old file stays
    // untouched with no temporary.
    EXPECT_EQ(fake.console, "Cannot write 'Compile.Ini': " + Reason(ENOSPC) + "\r\n");
    EXPECT_EQ(shell::Command.FileListText, "demo.$gn");  // the work goes on
    EXPECT_EQ(folder.Read("Compile.Ini"), "old.$gn\r\n");
    EXPECT_FALSE(folder.Exists("Compile.Ini.$$$"));
}

TEST(SideFiles, RememberedCommandLineThatCannotBeRead) {
    ScratchFolder folder;
    folder.Write("Compile.Ini", "demo.$gn\r\n");
    FakeShell fake("", ProgramIn(folder));
    // The command line holds only an option while Compile.Ini holds a file name. Because reading
    // the Ini fails, the file list is expected to stay empty.
    platform::Fake.commandLine = "/SPIN";
    InjectFault(FileOperation::Read, "Compile.Ini", 1, EIO);
    ReadCommandLine(".$gn", true);
    EXPECT_EQ(fake.console, "Cannot read 'Compile.Ini': " + Reason(EIO) + "\r\n");
    EXPECT_EQ(shell::Command.FileListText, "");
}

TEST(SideFiles, LogThatCannotBeCreated) {
    ScratchFolder folder;
    folder.Write("demo.$gn", "");
    FakeShell fake("", ProgramIn(folder), /*console=*/false);
    platform::Fake.commandLine = "demo.$gn /LOG";
    Identity.defaultExtensions = ".$gn";
    InjectFault(FileOperation::Open, "Compile.Lcc.Log", 1, EACCES);
    // The /LOG option makes command-line processing try to create Compile.Lcc.Log, and that
    // creation fails here.
    ProcessCommandLine(".$gn");
    shell::Status.ErrorCount = 0;
    LogMessage("step");
    // The failed creation is shown at the end, set off by line ends, and the summary still reports
    // no errors.
    EXPECT_TRUE(EndsRun([] { Finish(""); }));
    EXPECT_EQ(fake.console, "\r\nCannot create 'Compile.Lcc.Log': " + Reason(EACCES) +
                                "\r\n\r\nNo errors detected\r\n\r\n");
    // Identity is shared by later tests, so it is returned to a fresh ProgramIdentity.
    Identity = ProgramIdentity();
}

// ---------------------------------------------------------------------------------
// Memory.

TEST(OutOfMemory, EndsTheRunWithAMessageOfItsOwn) {
    FakeShell fake("");
    // The handler is installed as the std::new_handler, and calling it directly stands in for a
    // failed allocation.
    InstallOutOfMemoryHandler();
    std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    shell::Status.ErrorCount = 0;
    shell::Current.InputFile = "demo.$gn";
    EXPECT_TRUE(EndsRun([&] { handler(); }));
    // The message names the current input file, and the run ends with ErrorCount at -1.
    EXPECT_EQ(fake.console, "\r\nOut of memory working on 'demo.$gn'\r\n");
    EXPECT_EQ(shell::Status.ErrorCount, -1);
    // Removes the handler so that later failed allocations in the test program throw
    // std::bad_alloc as usual.
    std::set_new_handler(nullptr);
}
