/*
 * Sets up the test doubles and the end-to-end harness on top of the host layer. FakeShell resets
 * the shell's run state and the platform fakes on entry and again on exit, so each test starts
 * from the same defaults. ScratchFolder and RunProgram both build on MakeFolder. RunProgram places
 * the fixtures and a copy of the executable in one folder and runs it through host::RunProgram
 * with standard output sent to a file. It then reads back that output and every file the run left
 * behind. RunTool follows the same path but keeps its output file in a separate temporary folder.
 */
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "shell/platform/platform.h"
#include "shell/shell.h"
#include "tests/support/host/host.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// Installed as the exit hook, so a faked exit unwinds the stack to EndsRun instead of ending the
// test process.
[[noreturn]] void ThrowOnExit(int code) { throw ExitCalled{code}; }

// A file that cannot be opened leaves the stream failed, and the result is then an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Creating the parents lets a fixture or scratch name hold subfolders, as in "sub/a.c".
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace

FakeShell::FakeShell(const std::string& currentDirectory, const std::string& executablePath,
                     bool isConsole) {
    shell::ResetRunState();
    platform::ResetFakes();
    // The fake appends console output to this member, so a test reads it through the FakeShell it
    // made.
    platform::Fake.consoleCapture = &console;
    platform::Fake.exitHook = ThrowOnExit;
    // An empty directory keeps the default that ResetFakes set.
    if (!currentDirectory.empty()) platform::Fake.currentDirectory = currentDirectory;
    platform::Fake.executablePath = executablePath;
    platform::Fake.console = isConsole;
    // A fixed clock keeps dated output the same from run to run.
    platform::Fake.clock = platform::DateTime{2008, 3, 14, 9, 5, 7};
}

FakeShell::~FakeShell() {
    shell::ResetRunState();
    platform::ResetFakes();
}

ScratchFolder::ScratchFolder() {
    path = MakeFolder();
    // The previous directory is saved before the change, so the destructor can return to it.
    previous = fs::current_path().string();
    fs::current_path(path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing. The directory is left before
    // removal because Windows cannot remove a folder that is some process's current directory.
    fs::current_path(previous, error);
    RemoveFolder(path);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(fs::path(path) / name, bytes);
}

std::string ScratchFolder::Read(const std::string& name) const { return ReadBytes(fs::path(path) / name); }

void ScratchFolder::WriteHidden(const std::string& name, const std::string& bytes) const {
    Write(name, bytes);
    host::HideFile((fs::path(path) / name).string());
}

bool ScratchFolder::Exists(const std::string& name) const { return fs::exists(fs::path(path) / name); }

// A new folder of a random name in the temporary folder, in its canonical form, so that
// the path equals what the host reports as the current directory even when the temporary
// folder is reached through a link.
std::string MakeFolder() {
    // The generator is seeded once per process. A name that is already taken makes
    // create_directory return false, and the loop tries another name, up to 100 times.
    static std::mt19937_64 random{std::random_device{}()};
    fs::path temporary = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = temporary / ("lcctest-" + std::to_string(random() % 1000000000));
        std::error_code error;
        if (fs::create_directory(candidate, error)) return fs::canonical(candidate).string();
    }
    throw std::runtime_error("cannot make a folder in " + temporary.string());
}

void RemoveFolder(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
}

ProgramRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& fixtures, const std::string& folder) {
    std::string root = folder.empty() ? MakeFolder() : folder;
    for (const auto& [name, bytes] : fixtures) WriteBytes(fs::path(root) / name, bytes);
    // The copy is made only once per folder, so later runs in a kept folder reuse it and the files
    // it wrote beside itself.
    fs::path binary = fs::path(root) / "bin" / fs::path(executable).filename();
    if (!fs::exists(binary)) {
        fs::create_directories(binary.parent_path());
        fs::copy_file(executable, binary, fs::copy_options::overwrite_existing);
    }
    fs::path output = fs::path(root) / "bin" / "console.out";

    ProgramRun run;
    run.exitCode = host::RunProgram(binary.string(), arguments, root, output.string());
    run.console = ReadBytes(output);
    // Removing the output file first keeps it out of the collected files.
    fs::remove(output);
    // Fixtures and files left by earlier runs in the same folder are collected too.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string relative = fs::relative(entry.path(), root).generic_string();
        if (entry.path() == binary) continue;
        run.files[relative] = ReadBytes(entry.path());
    }
    if (folder.empty()) RemoveFolder(root);
    return run;
}

std::string ReadTestFile(const std::string& relativePath) {
    return ReadBytes(fs::path(TESTS_SOURCE_DIR) / relativePath);
}

std::string Crlf(const std::string& text) {
    std::string result;
    for (char c : text) {
        // "a\nb" gives "a\r\nb". A text that already has CR LF gets a second CR, since only the LF
        // is looked at.
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // A CR followed by LF counts as one line end. "a\r\nb\n" gives "a" and "b", while "a\n\nb"
        // gives "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string WindowsPath(const std::string& hostPath) {
    std::string result = hostPath;
    for (char& c : result)
        if (c == '/') c = '\\';
    return result;
}

std::string WindowsPathWithDrive(const std::string& hostPath) {
    std::string path = WindowsPath(hostPath);
    // "D:\x" is kept as it is, while "\tmp\x" becomes "C:\tmp\x".
    if (path.size() >= 2 && path[1] == ':') return path;
    return "C:" + path;
}

std::string NativePath(const std::string& path) { return fs::path(path).make_preferred().string(); }

platform::FileFault FileFaultOf(platform::FileOperation operation, const std::string& fileName, int nth, int error) {
    platform::FileFault fault;
    fault.operation = operation;
    fault.fileName = fileName;
    fault.nth = nth;
    fault.error = error;
    return fault;
}

std::string ToolPath(const std::string& name) {
    std::string path;
    if (name == "openspin") path = OPENSPIN_PATH;
    if (name == "spinsim") path = SPINSIM_PATH;
    if (name == "lcc-bytecode") path = LCC_BYTECODE_PATH;
    std::error_code error;
    // An unknown name leaves the path empty, so it also yields "".
    if (path.empty() || !fs::is_regular_file(path, error)) return "";
    return path;
}

ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder) {
    // Keeping the output file out of the tool's folder leaves that folder as the tool left it.
    fs::path output = fs::path(MakeFolder()) / "output";
    ToolRun run;
    run.exitCode = host::RunProgram(program, arguments, folder, output.string());
    run.output = ReadBytes(output);
    RemoveFolder(output.parent_path().string());
    return run;
}

// The Windows host sets this to true.
bool HostHandsOverOneCommandLine() { return host::HandsOverOneCommandLine; }

}  // namespace testing_support
