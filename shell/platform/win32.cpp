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

#include <cstdlib>

// <windows.h> names its ANSI and wide variants through macros that would rename the
// platform layer's own operations.
#undef DeleteFile
#undef WriteConsole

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
    if (path.empty() || IsDirectory(AttributesOf(path))) return nullptr;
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

}  // namespace host

}  // namespace platform
