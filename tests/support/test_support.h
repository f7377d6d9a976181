// Helpers shared by the test programs: a faked platform for unit tests, scratch folders,
// and the end-to-end harness that runs a built program in a fresh folder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/platform/platform.h"

namespace testing_support {

// Thrown by the faked process exit, so a test can run code that ends the run.
struct ExitCalled {
    int code;
};

// Resets the shell's run state and fakes the platform: console output is captured,
// the process exit throws ExitCalled, the current directory and executable path are
// those given (Windows form), the console test answers `console`.
struct FakeShell {
    std::string console;  // captured console bytes
    FakeShell(const std::string& currentDirectory = "C:\\Work\\",
              const std::string& executablePath = "C:\\Tools\\Compile.Exe", bool console = true);
    ~FakeShell();
};

// A file fault for platform::Fake.fileFault: the nth call of that operation on a file
// whose name holds `fileName` fails with the error number `error`.
platform::FileFault FileFaultOf(platform::FileOperation operation, const std::string& fileName, int nth, int error);

// Runs fn, which is expected to end the run; returns true when it did (ExitCalled).
template <typename Fn>
bool EndsRun(Fn fn) {
    try {
        fn();
    } catch (const ExitCalled&) {
        return true;
    }
    return false;
}

// A fresh folder under the system's temporary folder, made the current directory for its
// lifetime (the previous current directory is restored and the folder removed after).
struct ScratchFolder {
    std::string path;  // host path, "/tmp/..."
    std::string previous;
    ScratchFolder();
    ~ScratchFolder();
    void Write(const std::string& name, const std::string& bytes) const;  // name relative to path
    std::string Read(const std::string& name) const;                      // "" when missing
    bool Exists(const std::string& name) const;
    // Writes a file that directory searches must pass over: hidden in the host's way (a
    // name beginning with "." on POSIX hosts, the hidden attribute on Windows).
    void WriteHidden(const std::string& name, const std::string& bytes) const;
};

// End-to-end run of a built program.
struct ProgramRun {
    std::string console;                         // standard output bytes
    std::map<std::string, std::string> files;   // every file in the folder after the run (relative names; the program's own copy excluded)
    int exitCode = -1;
};

// Copies the fixture files (name -> bytes) into a fresh folder, copies the executable into
// its "bin" subfolder (so its .Ini and .Ide files land there), runs it in the folder with
// the given arguments (passed to the program as separate arguments, no shell), standard
// input from /dev/null and standard output to a file, and collects the results.
// The folder is kept for more runs when `folder` is given (same folder for several runs).
ProgramRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& fixtures,
                      const std::string& folder = "");

// A fresh empty folder for several runs of RunProgram (removed at process exit is not
// guaranteed; tests remove it with RemoveFolder).
std::string MakeFolder();
void RemoveFolder(const std::string& path);

// A fresh folder for several runs of RunProgram, removed when the test ends.
struct RunFolder {
    std::string path = MakeFolder();
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder() { RemoveFolder(path); }
};

// The lines of a text, split at CR LF, LF or a lone CR; a last line without an end
// counts, and a text ending in a line end has no empty line after it.
std::vector<std::string> TextLines(const std::string& text);

// Reads a file of the source tree's tests folder (TESTS_SOURCE_DIR) as bytes.
std::string ReadTestFile(const std::string& relativePath);

// Turns "\n" line ends into CR LF, for writing expected texts readably.
std::string Crlf(const std::string& text);

// A host path in the tool chain's Windows form ("/tmp/x" gives "\tmp\x"), for faking an
// executable path inside a scratch folder.
std::string WindowsPath(const std::string& hostPath);

// WindowsPath with a drive: a host path that has none (POSIX) gets "C:", which the platform
// layer maps onto the root; a Windows host path keeps its own.
std::string WindowsPathWithDrive(const std::string& hostPath);

// A path written with "/" in the host's own form, as a user of the host's shell types it
// ("sub/demo" stays on POSIX hosts and is "sub\demo" on Windows).
std::string NativePath(const std::string& path);

// The third-party tools of the chain's end-to-end tests (Spin compiler, simulator, lcc front
// end), found when the build was configured: the CMake cache variables OPENSPIN, SPINSIM and
// LCC_BYTECODE, searched in TOOLS_DIR/bin, the source tree's tools/bin and on PATH. `name` is
// "openspin", "spinsim" or "lcc-bytecode". "" when the tool is missing (and always in a cross
// build, whose test programs cannot start the build host's programs).
std::string ToolPath(const std::string& name);

// Skips the current test with the reason when the tool is missing; else sets `path`.
#define REQUIRE_TOOL(path, name)                                                               \
    const std::string path = testing_support::ToolPath(name);                                 \
    if (path.empty()) GTEST_SKIP() << "the tool " << (name)                                    \
                                   << " was not found when the build was configured "         \
                                      "(build it with tools/build-tools.sh)"

// A run of a tool: its standard output, and its exit code (-1 when it could not be started
// or did not end normally).
struct ToolRun {
    std::string output;
    int exitCode = -1;
};

// Runs a program in `folder` with the arguments, standard input from the null device.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder);

// True on hosts that hand a program one command-line text, which the tool shell splits
// itself (Windows); false where a program gets separate arguments (POSIX).
bool HostHandsOverOneCommandLine();

}  // namespace testing_support
