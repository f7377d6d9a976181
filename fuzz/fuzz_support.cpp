/*
 * Gives every fuzz target one temporary work folder and a fresh faked platform for each input. The
 * folder is made on first use and removed when the process exits. StartInput resets the shell's
 * run state inside the folder, then fakes the console, the exit, the executable path and the
 * clock. RunToTheEnd, in the header, makes the folder current around each piece of work. Files are
 * written and removed by names relative to the folder, whatever the current directory is.
 */
#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/platform/platform.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace fuzz_support {

namespace {

// The faked exit throws rather than ending the process, so RunToTheEnd catches it and the fuzzer
// goes on to the next input.
[[noreturn]] void EndRun(int) { throw RunEnded{}; }

std::string Console;
std::string WorkFolder;
fs::path PreviousFolder;

void RemoveWorkFolder() {
    std::error_code error;
    fs::remove_all(WorkFolder, error);
}

void MakeWorkFolder() {
    // The folder is made once per process; later inputs reuse it.
    if (!WorkFolder.empty()) return;
    std::string pattern = (fs::temp_directory_path() / "lccfuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the pattern in place; without a folder there is nowhere to
    // work, so the process aborts.
    if (!::mkdtemp(pattern.data())) std::abort();
    WorkFolder = fs::canonical(pattern).string();
    std::atexit(RemoveWorkFolder);
}

std::string WindowsForm(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

void EnterWorkFolder() {
    MakeWorkFolder();
    PreviousFolder = fs::current_path();
    fs::current_path(WorkFolder);
}

void LeaveWorkFolder() { fs::current_path(PreviousFolder); }

void StartInput(const std::string& programName) {
    EnterWorkFolder();  // what the reset removes lies there
    shell::ResetRunState();
    LeaveWorkFolder();
    platform::ResetFakes();
    Console.clear();
    platform::Fake.consoleCapture = &Console;
    platform::Fake.exitHook = EndRun;
    // The executable is named in Windows form, with backslashes, as a file in the work folder.
    platform::Fake.executablePath = WindowsForm(WorkFolder) + "\\" + programName;
    platform::Fake.console = false;
    // A fixed clock gives every input the same dates and times in the shell's output.
    platform::Fake.clock = platform::DateTime{2008, 3, 14, 9, 5, 7};
    shell::Status.ErrorCount = 0;
}

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

void SetGeneratorInput(const std::string& base) {
    shell::Current.InputFile = base + ".$gn";
    shell::Current.InputPathBase = base;
    shell::Current.InputName = base;
    shell::Current.InputExtension = ".$gn";
}

void WriteFile(const std::string& name, const std::string& bytes) {
    fs::path path = fs::path(WorkFolder) / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void RemoveFile(const std::string& name) {
    std::error_code error;
    fs::remove(fs::path(WorkFolder) / name, error);
}

std::string SourceFile(const std::string& relativePath) {
    std::ifstream in(fs::path(FUZZ_SOURCE_DIR) / relativePath, std::ios::binary);
    if (!in) std::abort();  // a target without its sample files would fuzz nothing
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SplitFirstLine(const std::string& text, std::string& first, std::string& rest) {
    size_t end = text.find('\n');
    first = text.substr(0, end);
    // With no line feed, the whole text is the first line and the rest is empty; a carriage return
    // before the line feed stays in the first line.
    rest = end == std::string::npos ? "" : text.substr(end + 1);
}

}  // namespace fuzz_support
