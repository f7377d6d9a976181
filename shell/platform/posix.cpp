// The platform layer on POSIX hosts (Linux).
//
// The tool chain's path texts are Windows-style. Here "\" becomes "/", a leading drive
// "X:" stands for the root, and every component that does not exist as spelled is
// looked up in its directory without regard to case, so "DEMO.$GN" opens demo.$gn.
#include "shell/platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

extern char** environ;

namespace platform {
namespace host {
namespace {

bool SameWithoutCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool Exists(const std::string& hostPath) {
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0;
}

bool IsOrdinaryFile(const std::string& hostPath) {
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Finds the entry of a directory whose name equals the given one without regard to
// case; the first in name order wins when several do.
std::string MatchInDirectory(const std::string& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return "";
    std::string best;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        if (SameWithoutCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    return best;
}

// Resolves each component of a host path (with "/" separators) that does not exist as
// spelled without regard to case.
std::string ResolvedWithoutCase(const std::string& text) {
    std::string result;
    size_t pos = 0;
    if (!text.empty() && text[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= text.size()) {
        size_t end = text.find('/', pos);
        if (end == std::string::npos) end = text.size();
        std::string component = text.substr(pos, end - pos);
        if (!component.empty()) {
            std::string base = result;
            std::string candidate = base + component;
            if (component != "." && component != ".." && !Exists(candidate)) {
                std::string found = MatchInDirectory(base, component);
                if (!found.empty()) candidate = base + found;
            }
            result = candidate;
            if (end < text.size()) result += "/";
        } else if (end < text.size() && !result.empty() && result.back() != '/') {
            result += "/";
        }
        pos = end + 1;
    }
    return result;
}

// Turns a Windows-style path text into a host path, resolving each component that does
// not exist as spelled without regard to case.
std::string HostPath(const std::string& path) {
    std::string text = path;
    if (text.size() >= 2 && text[1] == ':') {
        text = text.substr(2);
        if (text.empty() || (text[0] != '\\' && text[0] != '/')) text = "\\" + text;
    }
    for (char& c : text)
        if (c == '\\') c = '/';
    return ResolvedWithoutCase(text);
}

std::string WindowsForm(std::string hostPath) {
    for (char& c : hostPath)
        if (c == '/') c = '\\';
    return hostPath;
}

std::string ReadProcFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ExecutablePath() {
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return "Program";
    return WindowsForm(std::string(buffer, static_cast<size_t>(n)));
}

std::string CommandLineText() {
    std::string raw = ReadProcFile("/proc/self/cmdline");
    std::vector<std::string> arguments;
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t end = raw.find('\0', pos);
        if (end == std::string::npos) end = raw.size();
        arguments.push_back(raw.substr(pos, end - pos));
        pos = end + 1;
    }
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program's own name
    return CommandLineFromArguments(arguments);
}

std::string CurrentDirectoryText() {
    char buffer[PATH_MAX + 1];
    if (!::getcwd(buffer, sizeof buffer)) return "\\";
    return WindowsForm(buffer);
}

DateTime LocalDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    DateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    return result;
}

bool StdoutIsConsole() { return ::isatty(1) != 0; }

bool FileExists(const std::string& path) { return !path.empty() && IsOrdinaryFile(HostPath(path)); }

bool DeleteFile(const std::string& path) {
    std::string hostPath = HostPath(path);
    if (!IsOrdinaryFile(hostPath)) return true;
    ::unlink(hostPath.c_str());
    return !IsOrdinaryFile(hostPath);
}

std::vector<std::string> ListFiles(const std::string& directory) {
    std::vector<std::string> names;
    std::string hostDirectory = directory.empty() ? "." : HostPath(directory);
    DIR* dir = ::opendir(hostDirectory.c_str());
    if (!dir) return names;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;  // hidden files, "." and ".."
        if (IsOrdinaryFile(hostDirectory + "/" + name)) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    if (path.empty()) return nullptr;
    std::string hostPath = HostPath(path);
    struct stat info;
    if (::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return std::fopen(hostPath.c_str(), mode);
}

// Names match without regard to case here too, as everywhere else.
bool DirectoryExists(const std::string& nativePath) {
    struct stat info;
    return ::stat(ResolvedWithoutCase(nativePath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void WriteConsole(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void ExitProcess(int code) {
    std::fflush(stdout);
    std::exit(code);
}

// ---------------------------------------------------------------------------------
// Checked file operations.

// rename() replaces the target in one step: a reader sees the old file or the new one.
int ReplaceFile(const std::string& from, const std::string& to) {
    if (::rename(HostPath(from).c_str(), HostPath(to).c_str()) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

int64_t FileSize(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(HostPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}

// ---------------------------------------------------------------------------------
// Running other programs.

namespace {

// The standard streams a started program gets; every descriptor here is closed after.
struct ChildStreams {
    int input = -1;        // the program's standard input; -1: this process's own
    int outputFile = -1;   // the program's standard output when it goes to a file
    int pipeRead = -1, pipeWrite = -1;  // standard output (else) and error, to this process

    ~ChildStreams() {
        for (int descriptor : {input, outputFile, pipeRead, pipeWrite})
            if (descriptor >= 0) ::close(descriptor);
    }
};

// The descriptors opened here reach a program only as its standard streams: a program
// (or one it starts) that held another copy of the pipe's writing end would keep the
// pipe from ever reporting its end.
int KeptFromPrograms(int descriptor) {
    if (descriptor >= 0) ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    return descriptor;
}

bool OpenChildStreams(const ProgramCall& call, ChildStreams& streams) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    streams.pipeRead = KeptFromPrograms(ends[0]);
    streams.pipeWrite = KeptFromPrograms(ends[1]);
    if (call.streams == ProgramStreams::Collected) {
        streams.input = KeptFromPrograms(::open("/dev/null", O_RDONLY));
        if (streams.input < 0) return false;
    }
    if (!call.outputFile.empty()) {
        streams.outputFile =
            KeptFromPrograms(::open(HostPath(call.outputFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
        if (streams.outputFile < 0) return false;
    }
    return true;
}

bool StartChild(const std::string& program, const std::vector<std::string>& arguments,
                const ChildStreams& streams, pid_t& child) {
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    if (streams.input >= 0) ::posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
    ::posix_spawn_file_actions_adddup2(&actions, streams.outputFile >= 0 ? streams.outputFile : streams.pipeWrite, 1);
    ::posix_spawn_file_actions_adddup2(&actions, streams.pipeWrite, 2);
    int failure = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return failure == 0;
}

int WaitForChild(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramResult RunProgram(const ProgramCall& call, void (*show)(const std::string& bytes)) {
    ProgramResult result;
    ChildStreams streams;
    pid_t child = 0;
    if (!OpenChildStreams(call, streams) || !StartChild(HostPath(call.program), call.arguments, streams, child))
        return result;
    result.started = true;
    // Only the program holds the writing end now, so the pipe ends when the program does.
    ::close(streams.pipeWrite);
    streams.pipeWrite = -1;
    char buffer[4096];
    for (;;) {
        ssize_t count = ::read(streams.pipeRead, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        std::string bytes(buffer, static_cast<size_t>(count));
        if (call.streams == ProgramStreams::Shown) {
            show(bytes);
            result.lineOpen = bytes.back() != '\n' && bytes.back() != '\r';
        } else {
            result.output += bytes;
        }
    }
    result.exitCode = WaitForChild(child);
    return result;
}

std::string ProgramIn(const std::string& folder, const std::string& name) {
    std::string path = folder + name;
    return FileExists(path) && ::access(HostPath(path).c_str(), X_OK) == 0 ? path : "";
}

std::vector<std::string> ProgramSearchFolders() {
    std::vector<std::string> folders;
    const char* text = std::getenv("PATH");
    std::string list = text ? text : "";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        if (folder.empty()) folder = ".";  // an empty entry is the current directory
        folder = WindowsForm(folder);
        folders.push_back(folder.back() == '\\' ? folder : folder + "\\");
        start = end + 1;
    }
    return folders;
}

std::string HostFileName(const std::string& path) { return HostPath(path); }

}  // namespace host

}  // namespace platform
