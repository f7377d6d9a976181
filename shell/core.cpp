// The run's status, the console, the log, the three error operations and the single exit.
#include <cmath>
#include <cstdlib>
#include <new>

#include "shell/platform/platform.h"
#include "shell/shell.h"

namespace shell {

ProgramIdentity Identity;
RunStatus Status;
ConsoleState Console;

namespace {

// Values computed on first use and then fixed for the run.
struct CachedValues {
    bool haveName = false, haveDirectory = false, haveCurrent = false, haveStamp = false;
    bool haveDevelopment = false;
    std::string programName, programDirectory, currentDirectory, timeStamp;
    bool developmentMode = false;
};
CachedValues Cache;

const char* const LineEnd = "\r\n";

void WriteConsoleLine(const std::string& text) { platform::WriteConsole(text + LineEnd); }

std::string ErrorPrefix(const char* kind) {
    return "** " + UpperCase(ProgramName()) + " " + kind + " ** : ";
}

// ---------------------------------------------------------------------------------
// The side files at the end of the run, and running out of memory.

void CloseLog() {
    if (!IsOpen(Console.LogFile)) return;
    WriteTextLine(Console.LogFile, "");
    if (FinishTextOutput(Console.LogFile) != 0) Warning(CannotWriteText(Console.LogFile));
}

// An IDE reads this file as the outcome of the run, so one that could not be written whole
// must not leave an older one standing.
void WriteIdeResult() {
    TextOutput ide;
    std::string name = ProgramDirectory() + ProgramName() + Console.LogExtension + ".Ide";
    if (!CreateTextOutput(ide, name)) {
        Warning(CannotCreateText(ide));
    } else {
        WriteTextLine(ide, NumberText(Status.ErrorCount));
        if (FinishTextOutput(ide) == 0) return;
        Warning(CannotWriteText(ide));
    }
    platform::DeleteFile(name);
}

// Room given back when memory runs out, so that the fatal message can still be made.
char* MemoryReserve = nullptr;
const size_t MemoryReserveBytes = 1 << 20;

void OutOfMemory() {
    delete[] MemoryReserve;
    MemoryReserve = nullptr;
    std::set_new_handler(nullptr);  // should even the message find no memory, the run ends
    std::string file = FileBeingRead();
    if (!file.empty()) FatalError("Out of memory reading '" + file + "'");
    if (!Current.InputFile.empty()) FatalError("Out of memory working on '" + Current.InputFile + "'");
    FatalError("Out of memory");
}

}  // namespace

void InstallOutOfMemoryHandler() {
    if (!MemoryReserve) MemoryReserve = new char[MemoryReserveBytes];
    std::set_new_handler(OutOfMemory);
}

std::string BannerLine() { return Identity.productName + " ( " + Identity.versionText + " )"; }

void ResetStatus() { Status = RunStatus(); }

void ResetConsole() {
    if (IsOpen(Console.LogFile)) FinishTextOutput(Console.LogFile);
    Console = ConsoleState();
}

void ResetRunState() {
    DiscardPendingOutputs();
    ResetCommandLine();
    ResetStatus();
    ResetConsole();
    ResetBuildOptions();
    ResetCurrentInput();
    ResetFileWalk();
    Cache = CachedValues();
}

// ---------------------------------------------------------------------------------
// Console and log.

void PrintLine(const std::string& text) {
    if (text.empty()) {
        Console.PendingBlankLines += 1;
        Console.OutputStarted = true;
        return;
    }
    if (Console.PendingBlankLines > 0) platform::WriteConsole(LineEnd);
    WriteConsoleLine(text);
    Console.PendingBlankLines = 0;
    Console.OutputStarted = true;
}

void FinalNewline() {
    if (!Console.OutputStarted) return;
    platform::WriteConsole(LineEnd);
    Console.PendingBlankLines = 0;
}

bool OptionPresent(const std::string& option) {
    return UpperCase(Command.OptionsText).find(option) != std::string::npos;
}

void LogMessage(const std::string& text) {
    if (IsOpen(Console.LogFile)) WriteTextLine(Console.LogFile, text);
    if (Options.Verbose) PrintLine(text);
}

// ---------------------------------------------------------------------------------
// Errors and the exit.

void ReportError(const std::string& text) {
    Status.ErrorCount += 1;
    if (Status.ErrorCount < 10) {
        PrintLine(Options.Verbose ? ErrorPrefix("ERROR") + text : text);
    } else if (Status.ErrorCount == 10) {
        const std::string tooMany = "Too many errors to display";
        PrintLine(Options.Verbose ? ErrorPrefix("ERROR") + tooMany : tooMany);
    }
}

void Warning(const std::string& text) { PrintLine(Options.Verbose ? ErrorPrefix("WARNING") + text : text); }

void FatalError(const std::string& text) { FatalErrorWithHint(text, ""); }

// The hint follows the message it explains, on a line of its own without the prefix.
void FatalErrorWithHint(const std::string& text, const std::string& hint) {
    PrintLine("");
    PrintLine(Options.Verbose ? ErrorPrefix("FATAL ERROR") + text : text);
    if (!hint.empty()) PrintLine(hint);
    Status.ErrorCount = -1;
    Status.EndedFatally = true;
    Finish("");
}

void InternalError(const std::string& text) {
    FatalError("Internal Error in " + ProgramName() + " : " + text);
}

void ErrorSummary(const std::string& message) {
    if (Status.ErrorCount < 0) return;
    PrintLine("");
    if (Status.ErrorCount == 0)
        PrintLine(message.empty() ? "No errors detected" : "No errors detected - " + message);
    else if (Status.ErrorCount == 1)
        PrintLine("1 error detected");
    else
        PrintLine(NumberText(Status.ErrorCount) + " errors detected");
}

// Only a damaged file holds a negative count: added, it would cancel this run's own errors
// (an error reported, then "No errors detected") or turn the count into the fatal state,
// which prints no summary at all; so it adds nothing. The total is held well below the top
// of the count, so the errors this run still reports cannot overflow it.
void AddCarriedErrors(int32_t errors) {
    const int64_t MaxCarriedErrors = 1000000000;
    if (errors <= 0) return;
    int64_t total = static_cast<int64_t>(Status.ErrorCount) + errors;
    Status.ErrorCount = static_cast<int32_t>(total < MaxCarriedErrors ? total : MaxCarriedErrors);
}

// IDE users and batch files read the outcome from the result file and the console, and
// get 0 always; make files and scripts ask for a status they can test. A help screen
// ends the run with the count still -1, but it is no failure.
int ExitStatus() {
    bool failed = Status.EndedFatally || Status.ErrorCount > 0;
    return failed && (Command.ExitCodeWanted || Identity.failureExitStatus) ? 1 : 0;
}

// The log and the IDE result file are finished before the summary, so that a failure of
// either is shown above it; nothing else reaches the log after "Finished".
void Finish(const std::string& message) {
    bool shellCaller = OptionPresent(Option::Shell);
    if (shellCaller) {
        LogMessage("Finished");
        LogMessage("");
    }
    CloseLog();
    if (Status.ErrorCount >= 0 && OptionPresent(Option::Ide) && !OptionPresent(Option::NoError)) WriteIdeResult();
    if (!OptionPresent(Option::NoError)) ErrorSummary(message);
    if (!shellCaller && (OptionPresent(Option::Batch) || !platform::StdoutIsConsole())) FinalNewline();
    DiscardPendingOutputs();
    platform::ExitProcess(ExitStatus());
}

// ---------------------------------------------------------------------------------
// Identity of the installation.

std::string ProgramName() {
    if (!Cache.haveName) {
        std::string name = platform::ExecutablePath();
        size_t slash = name.find_last_of('\\');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        size_t dot = name.find_last_of('.');
        if (dot != std::string::npos) name = name.substr(0, dot);
        Cache.programName = name;
        Cache.haveName = true;
    }
    return Cache.programName;
}

std::string ProgramDirectory() {
    if (!Cache.haveDirectory) {
        std::string path = platform::ExecutablePath();
        size_t slash = path.find_last_of('\\');
        std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        std::string current = CurrentDirectory();
        if (directory.size() >= current.size() &&
            SameWithoutCase(directory.substr(0, current.size()), current))
            directory = directory.substr(current.size());
        Cache.programDirectory = directory;
        Cache.haveDirectory = true;
    }
    return Cache.programDirectory;
}

std::string CurrentDirectory() {
    if (!Cache.haveCurrent) {
        std::string directory = platform::CurrentDirectoryText();
        if (directory.empty() || directory.back() != '\\') directory += "\\";
        Cache.currentDirectory = directory;
        Cache.haveCurrent = true;
    }
    return Cache.currentDirectory;
}

std::string TimeStamp() {
    if (!Cache.haveStamp) {
        platform::DateTime now = platform::LocalDateTime();
        platform::DateTime again = platform::LocalDateTime();
        // Read again when the clock passed midnight between the two readings.
        if (again.year != now.year || again.month != now.month || again.day != now.day) now = again;
        Cache.timeStamp = ZeroPad(now.year, 4) + "-" + ZeroPad(now.month, 2) + "-" +
                          ZeroPad(now.day, 2) + " " + ZeroPad(now.hour, 2) + ":" +
                          ZeroPad(now.minute, 2) + ":" + ZeroPad(now.second, 2);
        Cache.haveStamp = true;
    }
    return Cache.timeStamp;
}

bool DevelopmentMode() {
    if (!Cache.haveDevelopment) {
        // The maker's build directory holds the executable, the backup script, the
        // program's source and the version file, and no "NotRandD.$$$" marker.
        std::string name = ProgramName();
        Cache.developmentMode = platform::FileExists(name + ".Exe") &&
                                platform::FileExists("Backup.Bat") &&
                                platform::FileExists(name + ".cpp") &&
                                platform::FileExists("Version.Baz") &&
                                !platform::FileExists("NotRandD.$$$");
        Cache.haveDevelopment = true;
    }
    return Cache.developmentMode;
}

// ---------------------------------------------------------------------------------
// The host system, handed through from the platform layer.

bool FileExists(const std::string& path) { return platform::FileExists(path); }
std::string ErrorReason(int error) { return platform::ErrorReason(error); }
void EchoToConsole(const std::string& text) { WriteConsoleLine(text); }
bool RemoveFile(const std::string& path) { return platform::DeleteFile(path); }
std::vector<std::string> FindFiles(const std::string& pattern) { return platform::FindFiles(pattern); }
std::string ExecutablePath() { return platform::ExecutablePath(); }
std::string HostFileName(const std::string& path) { return platform::HostFileName(path); }
ProgramResult RunProgram(const ProgramCall& call) { return platform::RunProgram(call); }
void FlushConsole() { platform::FlushConsole(); }
std::string ProgramIn(const std::string& folder, const std::string& name) { return platform::ProgramIn(folder, name); }
std::vector<std::string> ProgramSearchFolders() { return platform::ProgramSearchFolders(); }
std::string QuotedCommandLine(const std::vector<std::string>& words) { return platform::QuotedCommandLine(words); }

}  // namespace shell
