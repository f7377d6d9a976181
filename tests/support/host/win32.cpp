// The test harness on Windows: CreateProcess with one command line, as a command prompt
// would start the program.
#include "tests/support/host/host.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace testing_support {
namespace host {

const bool HandsOverOneCommandLine = true;
namespace {

// The command line a user types: the program's path in double quotes, then the arguments
// joined by single spaces, an argument holding a space wrapped in double quotes.
std::string CommandLineFor(const std::string& program, const std::vector<std::string>& arguments) {
    std::string text = "\"" + program + "\"";
    for (const std::string& argument : arguments) {
        text += " ";
        text += argument.find(' ') != std::string::npos ? "\"" + argument + "\"" : argument;
    }
    return text;
}

HANDLE OpenInheritable(const std::string& name, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = TRUE;
    return ::CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, creation,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, const std::string& consoleFile) {
    HANDLE in = OpenInheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = OpenInheritable(consoleFile, GENERIC_WRITE, CREATE_ALWAYS);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
        if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
        return -1;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);  // as on POSIX hosts: the test's own
    PROCESS_INFORMATION process{};
    std::string commandLine = CommandLineFor(program, arguments);
    BOOL started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                    folder.c_str(), &startup, &process);
    ::CloseHandle(in);
    ::CloseHandle(out);
    if (!started) return -1;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    BOOL known = ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return known ? static_cast<int>(code) : -1;
}

void HideFile(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

// GoogleTest's output goes to CMake's test discovery, which reads "\n" line ends; the C
// runtime's text mode would add a CR before each.
void PrepareTestProcess() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace host
}  // namespace testing_support
