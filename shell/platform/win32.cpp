// The platform layer on Windows.
//
// Windows is the tool chain's own convention: path texts go to the system as they stand
// ("\" separators, drive letters, names matched without regard to case by the file
// system), and the command line is the process's raw command-line text, split by the
// tool shell itself rather than by the C runtime.
#include "shell/platform/platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>

// <windows.h> names its ANSI and wide variants through macros that would rename the
// platform layer's own operations.
#undef DeleteFile
#undef WriteConsole
#undef ReplaceFile

namespace platform {
namespace host {
namespace {

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

bool IsDirectory(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsOrdinaryFile(const std::string& path) {
    DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// What the directory search returns: no directories, hidden or system files.
bool IsListedFile(const WIN32_FIND_DATAA& found) {
    const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (found.dwFileAttributes & skipped) == 0;
}

// Console bytes go out as they stand: the line ends are already CR LF, and the C
// runtime's text mode would write each CR LF as CR CR LF.
bool SwitchStdoutToBinary() {
    std::fflush(stdout);
    return _setmode(_fileno(stdout), _O_BINARY) != -1;
}

}  // namespace

std::string ExecutablePath() {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return "Program";
        if (length < buffer.size()) return buffer.substr(0, length);
        if (buffer.size() >= 32768) return "Program";  // longer than any Windows path
        buffer.resize(buffer.size() * 2);
    }
}

std::string CommandLineText() {
    const char* raw = ::GetCommandLineA();
    return CommandLineAfterProgramName(raw ? raw : "");
}

std::string CurrentDirectoryText() {
    DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return "\\";
    std::string buffer(needed, '\0');
    DWORD length = ::GetCurrentDirectoryA(needed, buffer.data());
    if (length == 0 || length >= needed) return "\\";
    return buffer.substr(0, length);
}

DateTime LocalDateTime() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    DateTime result;
    result.year = now.wYear;
    result.month = now.wMonth;
    result.day = now.wDay;
    result.hour = now.wHour;
    result.minute = now.wMinute;
    result.second = now.wSecond;
    return result;
}

// A console is a character device that answers GetConsoleMode; the null device is a
// character device too but no console, so a redirection to NUL counts as a file.
bool StdoutIsConsole() {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    if (::GetFileType(out) != FILE_TYPE_CHAR) return false;
    DWORD mode = 0;
    return ::GetConsoleMode(out, &mode) != 0;
}

bool FileExists(const std::string& path) { return !path.empty() && IsOrdinaryFile(path); }

bool DeleteFile(const std::string& path) {
    if (path.empty() || !IsOrdinaryFile(path)) return true;
    ::DeleteFileA(path.c_str());
    return !IsOrdinaryFile(path);
}

std::vector<std::string> ListFiles(const std::string& directory) {
    std::vector<std::string> names;
    std::string pattern = directory + "*";
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (IsListedFile(found)) names.push_back(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

// Always binary: the C runtime's text mode would add a CR before every LF written and
// drop the CR of every CR LF read.
std::FILE* OpenFile(const std::string& path, const char* mode) {
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    if (IsDirectory(AttributesOf(path))) {
        errno = EISDIR;
        return nullptr;
    }
    std::string binaryMode = mode ? mode : "rb";
    if (binaryMode.find('b') == std::string::npos) binaryMode += "b";
    return std::fopen(path.c_str(), binaryMode.c_str());
}

bool DirectoryExists(const std::string& nativePath) { return IsDirectory(AttributesOf(nativePath)); }

void WriteConsole(const std::string& bytes) {
    static const bool binary = SwitchStdoutToBinary();
    (void)binary;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void ExitProcess(int code) {
    std::fflush(stdout);
    std::exit(code);
}

// ---------------------------------------------------------------------------------
// Checked file operations.

namespace {

// The C library's error number for a system error code, so that one text function
// serves every host.
int ErrnoOf(DWORD code) {
    struct Row {
        DWORD code;
        int error;
    };
    static const Row Rows[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_PATH_NOT_FOUND, ENOENT}, {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_SHARING_VIOLATION, EACCES}, {ERROR_LOCK_VIOLATION, EACCES}, {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_DISK_FULL, ENOSPC}, {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_NOT_SAME_DEVICE, EXDEV},
    };
    for (const Row& row : Rows)
        if (row.code == code) return row.error;
    return EIO;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Running other programs.

namespace {

// The handles a started program gets as its standard streams, inheritable, and closed
// here once the program holds its own copies.
struct ChildHandles {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE outputFile = INVALID_HANDLE_VALUE;  // standard output when it goes to a file
    HANDLE pipeRead = INVALID_HANDLE_VALUE, pipeWrite = INVALID_HANDLE_VALUE;

    ~ChildHandles() {
        for (HANDLE handle : {input, outputFile, pipeRead, pipeWrite})
            if (handle != INVALID_HANDLE_VALUE && handle != nullptr) ::CloseHandle(handle);
    }
};

SECURITY_ATTRIBUTES Inheritable() {
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = TRUE;
    return security;
}

// This process's own standard input, as an inheritable copy; the null device when it
// has none.
HANDLE SharedInput() {
    SECURITY_ATTRIBUTES security = Inheritable();
    HANDLE own = ::GetStdHandle(STD_INPUT_HANDLE);
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (own != nullptr && own != INVALID_HANDLE_VALUE &&
        ::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return copy;
    return ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool OpenChildHandles(const ProgramCall& call, ChildHandles& handles) {
    SECURITY_ATTRIBUTES security = Inheritable();
    if (!::CreatePipe(&handles.pipeRead, &handles.pipeWrite, &security, 0)) return false;
    // The reading end stays with this process: a program holding it open would keep the
    // pipe from ever reporting its end.
    ::SetHandleInformation(handles.pipeRead, HANDLE_FLAG_INHERIT, 0);
    if (call.streams == ProgramStreams::Collected)
        handles.input = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    else
        handles.input = SharedInput();
    if (handles.input == INVALID_HANDLE_VALUE) return false;
    if (!call.outputFile.empty()) {
        handles.outputFile = ::CreateFileA(call.outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &security,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handles.outputFile == INVALID_HANDLE_VALUE) return false;
    }
    return true;
}

}  // namespace

// MoveFileEx replaces an existing target, which rename() in the C library refuses.
int ReplaceFile(const std::string& from, const std::string& to) {
    if (!::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ErrnoOf(::GetLastError());
    return 0;
}

int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

ProgramResult RunProgram(const ProgramCall& call, void (*show)(const std::string& bytes)) {
    ProgramResult result;
    ChildHandles handles;
    if (!OpenChildHandles(call, handles)) return result;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles.input;
    startup.hStdOutput = handles.outputFile != INVALID_HANDLE_VALUE ? handles.outputFile : handles.pipeWrite;
    startup.hStdError = handles.pipeWrite;
    std::vector<std::string> words{call.program};
    words.insert(words.end(), call.arguments.begin(), call.arguments.end());
    std::string commandLine = QuotedCommandLine(words);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(call.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process))
        return result;
    result.started = true;
    // Only the program holds the writing end now, so the pipe ends when the program does.
    ::CloseHandle(handles.pipeWrite);
    handles.pipeWrite = INVALID_HANDLE_VALUE;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(handles.pipeRead, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        std::string bytes(buffer, count);
        if (call.streams == ProgramStreams::Shown) {
            show(bytes);
            result.lineOpen = bytes.back() != '\n' && bytes.back() != '\r';
        } else {
            result.output += bytes;
        }
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) result.exitCode = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return result;
}

// Programs carry ".exe"; a name that already ends in it is taken as it is.
std::string ProgramIn(const std::string& folder, const std::string& name) {
    std::string path = folder + name;
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) return FileExists(path) ? path : "";
    return FileExists(path + ".exe") ? path + ".exe" : "";
}

std::vector<std::string> ProgramSearchFolders() {
    std::vector<std::string> folders;
    DWORD needed = ::GetEnvironmentVariableA("PATH", nullptr, 0);
    std::string list(needed, '\0');
    DWORD length = needed ? ::GetEnvironmentVariableA("PATH", list.data(), needed) : 0;
    list.resize(length < needed ? length : 0);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        folder.erase(std::remove(folder.begin(), folder.end(), '"'), folder.end());
        if (!folder.empty()) folders.push_back(folder.back() == '\\' ? folder : folder + "\\");
        start = end + 1;
    }
    return folders;
}

std::string HostFileName(const std::string& path) { return path; }

}  // namespace host

}  // namespace platform
