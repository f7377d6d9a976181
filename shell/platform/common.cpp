// Host-independent part of the platform layer: the fakes, the wildcard match, the
// directory search built on the host's plain directory listing, and what every host
// shares in running other programs.
#include "shell/platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

Fakes Fake;
ProgramFakes ProgramFake;

void ResetFakes() {
    Fake = Fakes();
    ProgramFake = ProgramFakes();
}

namespace {

unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    return c;
}

bool LessWithoutCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace

std::string ExecutablePath() {
    return Fake.executablePath ? *Fake.executablePath : host::ExecutablePath();
}

std::string CommandLineText() {
    return Fake.commandLine ? *Fake.commandLine : host::CommandLineText();
}

std::string CurrentDirectoryText() {
    return Fake.currentDirectory ? *Fake.currentDirectory : host::CurrentDirectoryText();
}

DateTime LocalDateTime() { return Fake.clock ? *Fake.clock : host::LocalDateTime(); }

bool StdoutIsConsole() { return Fake.console ? *Fake.console : host::StdoutIsConsole(); }

bool FileExists(const std::string& path) { return host::FileExists(path); }

bool DeleteFile(const std::string& path) { return host::DeleteFile(path); }

std::FILE* OpenFile(const std::string& path, const char* mode) {
    int error = 0;
    return OpenFileChecked(path, mode, error);
}

void WriteConsole(const std::string& bytes) {
    if (Fake.consoleCapture) {
        Fake.consoleCapture->append(bytes);
        return;
    }
    host::WriteConsole(bytes);
}

void ExitProcess(int code) {
    if (Fake.exitHook) Fake.exitHook(code);
    host::ExitProcess(code);
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    // Iterative match with backtracking to the last "*".
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldCase(static_cast<unsigned char>(pattern[p])) ==
                                             FoldCase(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The C runtime's rule for the program name: quotes only switch the blanks' meaning, and
// backslashes are ordinary characters.
// An argument with a "/" after its first character, whose part before its last "/" is an
// existing directory, is a path written with "/" ("sub/demo", "/home/u/demo.$gn") and gets
// "\" separators. Options ("/SPIN") and names followed by options ("a.$gn/SPIN") keep their
// meaning, because the text before their last "/" is no directory. Windows hands over one
// command-line text, so its programs do not use this; the rule is the same there.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (std::string argument : arguments) {
        size_t slash = argument.find('/', 1);
        size_t lastSlash = argument.find_last_of('/');
        if (slash != std::string::npos && lastSlash > 0 &&
            host::DirectoryExists(argument.substr(0, lastSlash))) {
            for (char& c : argument)
                if (c == '/') c = '\\';
        }
        if (argument.find(' ') != std::string::npos) argument = "\"" + argument + "\"";
        if (!text.empty()) text += " ";
        text += argument;
    }
    return text;
}

std::string CommandLineAfterProgramName(const std::string& rawCommandLine) {
    size_t pos = 0;
    bool quoted = false;
    while (pos < rawCommandLine.size()) {
        char c = rawCommandLine[pos];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            break;
        }
        ++pos;
    }
    while (pos < rawCommandLine.size() && (rawCommandLine[pos] == ' ' || rawCommandLine[pos] == '\t')) ++pos;
    return rawCommandLine.substr(pos);
}

std::vector<std::string> FindFiles(const std::string& pattern) {
    size_t cut = pattern.find_last_of('\\');
    std::string directory = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
    std::string namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    std::vector<std::string> names;
    for (const std::string& name : host::ListFiles(directory))
        if (WildcardMatch(namePattern, name)) names.push_back(name);
    std::sort(names.begin(), names.end(), LessWithoutCase);
    return names;
}

// ---------------------------------------------------------------------------------
// Checked file operations, and the file fault that tests put in their way.

namespace {

bool HoldsWithoutCase(const std::string& text, const std::string& part) {
    if (part.size() > text.size()) return false;
    for (size_t start = 0; start + part.size() <= text.size(); ++start) {
        size_t i = 0;
        while (i < part.size() && FoldCase(static_cast<unsigned char>(text[start + i])) ==
                                      FoldCase(static_cast<unsigned char>(part[i])))
            ++i;
        if (i == part.size()) return true;
    }
    return false;
}

bool FaultNames(const std::string& path) {
    const FileFault& fault = Fake.fileFault;
    if (fault.operation == FileOperation::None) return false;
    size_t cut = path.find_last_of("\\/");
    return HoldsWithoutCase(cut == std::string::npos ? path : path.substr(cut + 1), fault.fileName);
}

// The error number the fault gives this call, or 0 when the call goes through.
int Injected(FileOperation operation, bool onFaultyFile) {
    FileFault& fault = Fake.fileFault;
    if (fault.operation != operation || !onFaultyFile) return 0;
    fault.calls += 1;
    return fault.calls >= fault.nth ? fault.error : 0;
}

int Injected(FileOperation operation, std::FILE* file) {
    return Injected(operation, file != nullptr && file == Fake.fileFault.file);
}

int LastError() { return errno != 0 ? errno : EIO; }

}  // namespace

std::string ErrorReason(int error) { return std::strerror(error); }

std::FILE* OpenFileChecked(const std::string& path, const char* mode, int& error) {
    const bool faulty = FaultNames(path);
    error = Injected(FileOperation::Open, faulty);
    if (error != 0) return nullptr;
    errno = 0;
    std::FILE* file = host::OpenFile(path, mode);
    if (!file) {
        error = LastError();
        return nullptr;
    }
    if (faulty) Fake.fileFault.file = file;
    return file;
}

int WriteBytes(std::FILE* file, const char* bytes, size_t size) {
    if (int error = Injected(FileOperation::Write, file)) return error;
    errno = 0;
    if (std::fwrite(bytes, 1, size, file) != size) return LastError();
    return 0;
}

int ReadBytes(std::FILE* file, char* buffer, size_t size, size_t& count) {
    count = 0;
    if (int error = Injected(FileOperation::Read, file)) return error;
    errno = 0;
    count = std::fread(buffer, 1, size, file);
    if (count < size && std::ferror(file)) return LastError();
    return 0;
}

int FlushFile(std::FILE* file) {
    if (int error = Injected(FileOperation::Flush, file)) return error;
    errno = 0;
    return std::fflush(file) == 0 ? 0 : LastError();
}

int CloseFile(std::FILE* file) {
    int error = Injected(FileOperation::Close, file);
    if (file == Fake.fileFault.file) Fake.fileFault.file = nullptr;
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) error = LastError();
    return error;
}

int ReplaceFile(const std::string& from, const std::string& to) {
    if (int error = Injected(FileOperation::Replace, FaultNames(to))) return error;
    return host::ReplaceFile(from, to);
}

int64_t FileSize(const std::string& path) { return host::FileSize(path); }

// ---------------------------------------------------------------------------------
// Running other programs.

namespace {

// Output shown as it arrives: a program that runs for long (the simulator) is watched
// while it runs, so each piece goes out at once.
void ShowProgramOutput(const std::string& bytes) {
    WriteConsole(bytes);
    FlushConsole();
}

// The C runtime's rule: backslashes are ordinary unless a double quote follows them;
// then each is doubled, and the quote itself is escaped.
std::string QuotedWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string text = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

}  // namespace

ProgramResult RunProgram(const ProgramCall& call) {
    if (ProgramFake.run) return ProgramFake.run(call);
    FlushConsole();  // before the other program's output
    return host::RunProgram(call, ShowProgramOutput);
}

void FlushConsole() {
    if (!Fake.consoleCapture) std::fflush(stdout);
}

std::string ProgramIn(const std::string& folder, const std::string& name) { return host::ProgramIn(folder, name); }

std::vector<std::string> ProgramSearchFolders() {
    return ProgramFake.searchFolders ? *ProgramFake.searchFolders : host::ProgramSearchFolders();
}

std::string HostFileName(const std::string& path) { return host::HostFileName(path); }

std::string QuotedCommandLine(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += " ";
        text += QuotedWord(word);
    }
    return text;
}

}  // namespace platform
