// The platform layer: the few host operations the tool shell needs, behind one header.
//
// Path texts handed in and out use the tool chain's Windows form: "\" separates
// directories, a drive is a letter and ":", and names compare without regard to case.
// Each host source (posix.cpp, win32.cpp) turns such a text into a host file name;
// nothing else in the system touches the host.
//
// The queries that tests need to control (executable path, command line, current
// directory, clock, console test, console output, process exit) can be faked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "shell/program_run.h"

namespace platform {

struct DateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// Full path of the running executable, in the Windows form ("\usr\bin\Compile").
std::string ExecutablePath();
// The process's command-line text after the program's own name.
std::string CommandLineText();
// The current directory in the Windows form, without a guaranteed trailing "\".
std::string CurrentDirectoryText();
// The local date and time, read once.
DateTime LocalDateTime();
// True when standard output is an interactive console (not a file or a pipe).
bool StdoutIsConsole();

// True when an ordinary file of that name exists (names compare without regard to case).
bool FileExists(const std::string& path);
// Deletes an ordinary file; true when it is gone afterwards.
bool DeleteFile(const std::string& path);
// Names (without directory) of the ordinary, non-hidden files that match the file-name
// part of the pattern ("*" and "?", without regard to case) in the pattern's directory,
// sorted by name without regard to case.
std::vector<std::string> FindFiles(const std::string& pattern);
// Opens a file in binary mode ("rb", "wb" or "ab"); an existing name that differs only
// in case is the same file. Returns null on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Writes bytes to standard output as they stand (line ends are the caller's).
void WriteConsole(const std::string& bytes);
// Ends the process.
[[noreturn]] void ExitProcess(int code);

// Case-blind match of a file name against a pattern with "*" and "?".
bool WildcardMatch(const std::string& pattern, const std::string& name);

// The command-line text made from separate host arguments (those after the program's
// name): joined by single spaces, an argument holding a space wrapped in double quotes,
// and an argument that is a host path into an existing directory turned into the
// Windows form. Hosts that hand over one command-line text do not need it.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments);

// The text of a raw command line (Windows) after the program's name, which reaches to
// the first space or tab outside double quotes; the blanks that follow it are dropped.
std::string CommandLineAfterProgramName(const std::string& rawCommandLine);

// ---------------------------------------------------------------------------------
// Checked file operations. Each answers 0 when it succeeded, else the system's error
// number (errno), whose text ErrorReason gives ("No space left on device"); so a caller
// can tell the end of a file from a read error, and a written file from a half-written
// one. Files are those of OpenFile.

// The system's text for an error number, as the C library gives it.
std::string ErrorReason(int error);
// Opens like OpenFile; on failure `error` holds why (ENOENT for a missing file, EISDIR
// for a directory).
std::FILE* OpenFileChecked(const std::string& path, const char* mode, int& error);
// Writes all the bytes (buffered).
int WriteBytes(std::FILE* file, const char* bytes, size_t size);
// Reads up to `size` bytes into the buffer; `count` is 0 at the end of the file.
int ReadBytes(std::FILE* file, char* buffer, size_t size, size_t& count);
// Hands the buffered bytes to the system.
int FlushFile(std::FILE* file);
// Closes the file; it is closed even when the answer is an error.
int CloseFile(std::FILE* file);
// Gives the file `from` the name `to`, replacing a file of that name whole; both lie in
// the same directory.
int ReplaceFile(const std::string& from, const std::string& to);
// The size of an ordinary file in bytes; -1 when it cannot be told (missing, a device).
int64_t FileSize(const std::string& path);

// A fault for tests: from its nth call on, one kind of operation on one file fails with
// the given error number, as a full disk (ENOSPC), a failing drive (EIO) or a refused
// name (EACCES) would make it. Every later call of that kind on that file fails too.
enum class FileOperation { None, Open, Read, Write, Flush, Close, Replace };
struct FileFault {
    FileOperation operation = FileOperation::None;
    std::string fileName;  // the file: a path whose name holds this text (case-blind)
    int nth = 1;           // 1: the first call fails
    int error = 0;         // errno to fail with
    int calls = 0;         // calls of that kind on that file so far
    std::FILE* file = nullptr;  // the file once opened
};

// Test fakes. Every field left empty means "ask the host".
struct Fakes {
    std::optional<std::string> executablePath;
    std::optional<std::string> commandLine;
    std::optional<std::string> currentDirectory;
    std::optional<DateTime> clock;
    std::optional<bool> console;
    // When set, console output is appended here instead of being written.
    std::string* consoleCapture = nullptr;
    // When set, called instead of ending the process. It must not return
    // (a test hook throws).
    void (*exitHook)(int code) = nullptr;
    // The file fault in force (operation None: none).
    FileFault fileFault;
};
extern Fakes Fake;
void ResetFakes();

// Host implementations, one set per host source file.
namespace host {
std::string ExecutablePath();
std::string CommandLineText();
std::string CurrentDirectoryText();
DateTime LocalDateTime();
bool StdoutIsConsole();
bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);
std::vector<std::string> ListFiles(const std::string& directory);
// True when the path, as the host's own shell passed it, names an existing directory.
bool DirectoryExists(const std::string& nativePath);
std::FILE* OpenFile(const std::string& path, const char* mode);
void WriteConsole(const std::string& bytes);
[[noreturn]] void ExitProcess(int code);
// Checked operations that differ between hosts (the others are the C library's).
int ReplaceFile(const std::string& from, const std::string& to);
int64_t FileSize(const std::string& path);
}  // namespace host

// ---------------------------------------------------------------------------------
// Running other programs: the Build driver starts the chain's stages and the external
// tools (lcc's front end, the Spin compiler, the simulator) and waits for each.

// The records of a program run are the shell's (shell/program_run.h).
using ProgramStreams = shell::ProgramStreams;
using ProgramCall = shell::ProgramCall;
using ProgramResult = shell::ProgramResult;

// Runs a program in the current directory and waits for it to end. On POSIX hosts the
// arguments reach it separately; on Windows as one command line (QuotedCommandLine).
// What this process wrote to the console so far goes out first.
ProgramResult RunProgram(const ProgramCall& call);

// Sends what was written to the console on at once, so that a progress line shows before
// the long piece of work it announces (console output to a pipe or file is buffered).
void FlushConsole();

// The program file `name` ("openspin") in a folder (a path text ending in "\", or empty
// for the current directory), with the host's executable extension (".exe" on Windows);
// "" when the folder holds no such program.
std::string ProgramIn(const std::string& folder, const std::string& name);

// The folders of the host's program search path (PATH), as path texts ending in "\".
std::vector<std::string> ProgramSearchFolders();

// A path text in the host's own spelling, for the arguments of programs that know only
// the host's names (POSIX: "/" separators, each component found without regard to case).
std::string HostFileName(const std::string& path);

// The command line that a Windows program's C runtime splits back into these words: a
// word holding a blank or a double quote (or an empty one) is put in double quotes, a
// quote inside is escaped with "\", and so are the backslashes before a quote. The
// tool shell's own split reads the same names back, as long as they hold no double
// quote and do not end in "\".
std::string QuotedCommandLine(const std::vector<std::string>& words);

// Test fakes of this block. Every field left empty means "ask the host".
struct ProgramFakes {
    // When set, called instead of starting a program.
    ProgramResult (*run)(const ProgramCall& call) = nullptr;
    std::optional<std::vector<std::string>> searchFolders;
};
extern ProgramFakes ProgramFake;

namespace host {
// Streams the program's output to `show` as it arrives when the call asks for Shown.
ProgramResult RunProgram(const ProgramCall& call, void (*show)(const std::string& bytes));
std::string ProgramIn(const std::string& folder, const std::string& name);
std::vector<std::string> ProgramSearchFolders();
std::string HostFileName(const std::string& path);
}  // namespace host

}  // namespace platform
