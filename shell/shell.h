// The tool shell: everything both programs share from start to exit.
//
// It holds the program's identity and the one run state, prints to the console with
// blank-line coalescing, keeps the log, reports errors (counted, fatal, internal) and
// owns the single exit path. It also reads the command line, walks the input files,
// parses the build options, shows the help screens, formats dates and provides the
// small text and file helpers that every reader and writer uses.
//
// Texts are 8-bit byte strings; every line written ends in CR LF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/program_run.h"

namespace shell {

// ---------------------------------------------------------------------------------
// Program identity: set by each main routine before anything else.
struct ProgramIdentity {
    std::string productName;        // "Tavrix Industries LCC Bytecode Generator for the Propeller"
    std::string versionText;        // "1.10 #0387"
    std::string defaultExtensions;  // ".$gn", or ".$gi .$pi .$bi"
    void (*showUsage)() = nullptr;         // the "/?" screen
    void (*showAdvancedHelp)() = nullptr;  // the "/ADVANCED" screen
    // A program written for make files and scripts (Build) exits with status 1 after a
    // failed run by default; the others only when the command line asks ("/EXITCODE").
    bool failureExitStatus = false;
};
extern ProgramIdentity Identity;

// The banner line: product name + " ( " + version text + " )".
std::string BannerLine();

// ---------------------------------------------------------------------------------
// Text files. Input is read whole and handed out by lines (a line ends at CR LF, LF or a
// lone CR; a last line without an end counts). Output lines end in CR LF.
//
// Reading tells a missing file from one that cannot be read whole. The latter is a counted
// error "Cannot read 'name': <the system's reason>" (fatal while the command line is
// processed), reported by OpenTextInput itself; nothing may be written from such a file.
// A file larger than any program can need ends the run with a fatal error before it is read.
const int64_t MaxTextInputBytes = 16 * 1024 * 1024;
struct TextInput {
    std::vector<std::string> lines;
    size_t next = 0;
    bool isOpen = false;
    bool failed = false;  // the file exists but could not be read whole; the error is counted
};
// True when the whole file was read; false when it is missing or (`failed`) unreadable.
bool OpenTextInput(TextInput& input, const std::string& path);
// Reads like OpenTextInput but reports nothing and never ends the run: 0 when read, else
// the error number (ENOENT when missing, EFBIG when too large). For the program's own side
// files, whose failures are shown with Warning.
int ReadSideFile(TextInput& input, const std::string& path);
bool ReadTextLine(TextInput& input, std::string& line);  // false at the end
void CloseTextInput(TextInput& input);
// The file OpenTextInput is reading at the moment ("" when none).
std::string FileBeingRead();

// An output is written under a temporary name beside its file (the name + TemporarySuffix)
// and takes the file's name only when CloseTextOutput has written, flushed and closed all of
// it: a file is replaced whole or left as it was. Every write, the flush, the close and the
// renaming are checked; after the first failure nothing more is written, and
// CloseTextOutput reports it as a counted error "Cannot write 'name': <the system's
// reason>" (fatal while the command line is processed) and removes the temporary file.
// DiscardTextOutput drops an output that must not be used, leaving the old file as it was.
// Outputs still open when the run ends (Finish, FatalError) are discarded.
constexpr const char* TemporarySuffix = ".$$$";
struct TextOutput {
    std::FILE* file = nullptr;
    std::string name;       // the file's own name
    std::string temporary;  // the name it is written under until closed; "" when in place
    int error = 0;          // the first failure's error number (errno), 0 while none
};
// False when the file cannot be created (nothing reported; CannotCreateText says why).
bool CreateTextOutput(TextOutput& output, const std::string& path);
// The log's ways: written in place as it goes (created or emptied, or appended to), so
// that what was written before a failure stays readable.
bool CreateTextInPlace(TextOutput& output, const std::string& path);
bool AppendTextOutput(TextOutput& output, const std::string& path);  // created when missing
bool IsOpen(const TextOutput& output);
void WriteTextLine(TextOutput& output, const std::string& text);  // nothing when closed
// True when the whole file stands under its name; false after a reported failure.
bool CloseTextOutput(TextOutput& output);
void DiscardTextOutput(TextOutput& output);
// Closes like CloseTextOutput but reports nothing: the failure's error number, 0 when
// none. For the program's own side files (log, ".Ini", ".Ide"), whose failures are shown
// once with Warning and never counted.
int FinishTextOutput(TextOutput& output);
// "Cannot write 'name': reason" and "Cannot create 'name': reason" for an output's error.
std::string CannotWriteText(const TextOutput& output);
std::string CannotCreateText(const TextOutput& output);
// Closes and removes every output still under its temporary name (the run is ending).
void DiscardPendingOutputs();

// ---------------------------------------------------------------------------------
// The run state: one record per lifetime, each emptied by one named reset called where
// its lifetime starts. The file walk keeps its cursor to itself (filespec.cpp).

// The command line as the run settled it (ReadCommandLine; commandline.cpp).
struct CommandLine {
    std::string OptionsText;        // option tokens written together: "/SPIN/XTAL1/LOG"
    std::string FileListText;       // file names separated by single spaces
    std::string DefaultExtensions;  // the program's default input extensions
    bool Wild = false;              // FileListText holds "*" or "?"
    bool ExitCodeWanted = false;    // "/EXITCODE" on the command line (not one an input file adds)
    bool HelpWordGiven = false;     // "-h", "--help", "-?" or "--version" typed as a file name
    bool VersionWanted = false;     // "--version": the banner line alone
};
extern CommandLine Command;
void ResetCommandLine();  // called by ReadCommandLine

// How the run is going, for the summary and the exit status (the whole process; core.cpp).
struct RunStatus {
    int32_t ErrorCount = 0;     // -1 during command-line processing and after a fatal error
    bool EndedFatally = false;  // set by FatalError: the run ends without a summary
};
extern RunStatus Status;
void ResetStatus();

// The console's blank-line coalescing and the log (the whole process; core.cpp).
struct ConsoleState {
    TextOutput LogFile;             // open when "/LOG" is given
    std::string LogExtension;       // ".Lcc" or empty
    int32_t PendingBlankLines = 0;  // blank lines requested but not yet written
    bool OutputStarted = false;     // set by the first PrintLine, never cleared
};
extern ConsoleState Console;
void ResetConsole();  // the log is closed first

// The build options (settled once by ParseBuildOptions; options.cpp).
struct BuildOptions {
    std::string TvPin = "-0", TxPin = "-0", RxPin = "-0";  // pin results: "-0", "-1", "+n" or "n"
    bool AlignVariables = false;
    bool AlignNumbers = false;
    bool NoPack = false;
    bool Verbose = false;  // "/VERBOSE"
    std::string KernelName;
};
extern BuildOptions Options;
void ResetBuildOptions();  // called by ParseBuildOptions

// The current input file, set by FirstInputFile and NextInputFile (filespec.cpp).
struct CurrentInput {
    std::string InputFile;       // sub\Demo.$gn
    std::string InputDirectory;  // sub\ .
    std::string InputPathBase;   // sub\Demo
    std::string InputName;       // Demo
    std::string InputExtension;  // .$gn
};
extern CurrentInput Current;
void ResetCurrentInput();  // called for each file the walk hands out

// Forgets the file walk's place (FirstInputFile starts a new walk).
void ResetFileWalk();

// Calls every reset above and empties the cached values (for tests; a process runs once).
void ResetRunState();

// ---------------------------------------------------------------------------------
// The options the programs read, each named once: the table in options.cpp spells them
// (ORDER Option). OptionPresent finds a name in any case and inside a longer option that
// begins with it ("/BYTE" in "/BYTECODE", "/TV" in "/TV:12", "/PLL1" in "/PLL16").
enum class Option {
    // What is built: the output, the program kind, the code style.
    Spin, Binary, Eeprom, Object, Test, Debug, Bytecode, Threaded, Lmm, Pasm,
    // The board, the clock and the pins.
    Proto, Demo, Hydra, Stamp, Tavrix,
    Xtal1, Xtal2, Xtal3, XInput, RcSlow, RcFast,
    Pll1, Pll2, Pll4, Pll8, Pll16,
    Tv, Tx, Rx,
    // Recognised, not built yet.
    NoRam, Rom, NoEnv,
    // The code and the files written.
    Align, AlignVariables, AlignNumbers, NoPack, Kernel, Kernal, List, NoList, ListAll, NoMake,
    // How the run reports, and to whom.
    Shell, Batch, Verbose, Log, LogAppend, Ide, NoError, ExitCode,
    // The help screens.
    Help, Advanced, AdvancedAll,
    // Build's own.
    Run, NoTidy, Steps, Tools, Clib,
    // Not an option: one more than the last, the number of options.
    End,
};
// The number of options (the table's rows).
extern const int OptionCount;
// The name as searched ("/BYTE"), and as messages write it ("/BYTECODE").
std::string OptionName(Option option);
std::string OptionWritten(Option option);

// ---------------------------------------------------------------------------------
// Console, log and errors.
void PrintLine(const std::string& text);  // empty text: a blank-line request
void FinalNewline();
bool OptionPresent(const std::string& option);  // option in upper case
bool OptionPresent(Option option);
void LogMessage(const std::string& text);
void ReportError(const std::string& text);
[[noreturn]] void FatalError(const std::string& text);
// FatalError with a line of advice after the message (none when the hint is empty).
[[noreturn]] void FatalErrorWithHint(const std::string& text, const std::string& hint);
[[noreturn]] void InternalError(const std::string& text);
[[noreturn]] void Finish(const std::string& message);
void ErrorSummary(const std::string& message);
// A problem with one of the program's own side files (log, ".Ini", ".Ide"): shown once,
// never counted, so it never stops the work ("** NAME WARNING ** : " before it with
// "/VERBOSE").
void Warning(const std::string& text);
// Ends the run when memory runs out: a fatal error naming the file being read or worked
// on, never an uncaught exception. Installed by ProcessCommandLine.
void InstallOutOfMemoryHandler();
// The process's exit status: 1 after a failed run (errors counted, or a fatal end) when the
// command line holds "/EXITCODE" or the program asks for it always; 0 otherwise.
int ExitStatus();
// Adds the errors an earlier stage of the tool chain counted (the ERROR line of a bytecode
// file, the ERRS section of a generator file).
void AddCarriedErrors(int32_t errors);

// ---------------------------------------------------------------------------------
// The host system as the programs see it: the other subsystems reach the platform layer
// only through the shell.
bool FileExists(const std::string& path);
// The system's text for an error number ("No space left on device").
std::string ErrorReason(int error);
// A line written to the console alone (not the log), ended with CR LF, for a developer's
// trace; it does not take part in blank-line coalescing.
void EchoToConsole(const std::string& text);
// Deletes an ordinary file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);
// Names (without directory) of the ordinary, non-hidden files that match the file-name
// part of the pattern ("*" and "?", without regard to case) in the pattern's directory,
// sorted by name without regard to case.
std::vector<std::string> FindFiles(const std::string& pattern);
// Full path of the running executable ("\usr\bin\Build").
std::string ExecutablePath();
// A path text in the host's own spelling, for the arguments of programs that know only
// the host's names (POSIX: "/" separators, each component found without regard to case).
std::string HostFileName(const std::string& path);

// Running other programs: the Build driver starts the chain's stages and the external
// tools (lcc's front end, the Spin compiler, the simulator) and waits for each.
// The records of a run, ProgramStreams, ProgramCall and ProgramResult, are in
// shell/program_run.h, which the platform layer shares.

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
// The command line that a Windows program's C runtime splits back into these words (the
// form a log shows a command in).
std::string QuotedCommandLine(const std::vector<std::string>& words);

// ---------------------------------------------------------------------------------
// Identity of the host installation, cached on first use.
std::string ProgramName();       // executable's file name without its extension
std::string ProgramDirectory();  // executable's directory, ending in "\", relative when possible
std::string CurrentDirectory();  // current directory, ending in "\"
std::string TimeStamp();         // "2008-03-14 09:05:07", fixed for the run
bool DevelopmentMode();          // running inside the maker's build directory

// ---------------------------------------------------------------------------------
// Text helpers.
std::string NumberText(int64_t number);                // "12", "-1"
std::string ZeroPad(int64_t number, int width);        // "007"
std::string PadColumn(const std::string& text, int width);
std::string FindLatestVersion(const std::string& base, const std::string& extension);
std::string UpperCase(const std::string& text);        // the ANSI code page's rules
bool SameWithoutCase(const std::string& a, const std::string& b);
std::string TrimLeft(const std::string& text);         // spaces only
std::string TrimRight(const std::string& text);        // spaces only
std::string Trim(const std::string& text);             // spaces only
bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
// The decimal value function: leading spaces, an optional sign, digits with an optional
// fraction; stops at anything else. Text that is not a number reads as 0.
double Value(const std::string& text);
// Value rounded to the nearest whole number, halves away from zero, clamped to 32 bits.
int32_t RoundedValue(const std::string& text);
// Leading hexadecimal digits as a number (either case); none gives 0.
int64_t HexValue(const std::string& text);
// Upper-case hexadecimal digits, at least the given width with leading zeros.
std::string HexText(uint64_t number, int width = 0);
// A byte as two hexadecimal digits: the low eight bits of the number ("C0"), as opcode
// numbers and image bytes are written.
std::string ByteText(int64_t number);
// Characters from a 1-based column ("" past the end); all the rest when no count is given.
std::string FromColumn(const std::string& text, size_t column, size_t count = std::string::npos);
// Appends spaces so that the next item starts at the next multiple of the step
// (items at columns 1, 15, 29 ... for a step of 14).
std::string NextTab(const std::string& text, int step);

// ---------------------------------------------------------------------------------
// Command line.
void ProcessCommandLine(const std::string& defaultExtensions);
void ReadCommandLine(const std::string& defaultExtensions, bool remember);
void SplitCommandLine(const std::string& text);
void DeleteFileOrFail(const std::string& name);

// ---------------------------------------------------------------------------------
// File specifications and paths.
std::string FirstInputFile();
std::string NextInputFile();
std::string DriveOf(const std::string& text);
std::string DirectoryOf(const std::string& text);
std::string FileNameOf(const std::string& text);
std::string BaseNameOf(const std::string& text);
std::string ExtensionOf(const std::string& text);
std::string NormaliseDirectory(const std::string& text, bool absolute);
std::string PathAndBase(const std::string& text);
std::string FullFileName(const std::string& text);

// ---------------------------------------------------------------------------------
// Build options.
void ParseBuildOptions();
std::string PinOption(const std::string& name);
void AddOption(const std::string& text);
// The words typed after the last option ("/HYDRA demo"), which the options text holds but
// no option reads as its value ("/TV 12" and "/KERNEL:My Kernel" read theirs).
std::vector<std::string> WordsAfterOptions();
void RemoveOption(const std::string& name);
void RemoveOption(Option option);
// The options text less every occurrence of the option with its value, as RemoveOption
// cuts them; the run's options stay as they are.
std::string WithoutOption(const std::string& options, const std::string& name);
std::string WithoutOption(const std::string& options, Option option);

// The boards: at most one may be given. Each gives the pins the command line leaves out,
// adds the options of its clock to an input file's options, and has a line in the help.
struct Board {
    Option option;
    const char* tvPin;        // the pins it gives: "-1" none, else a pin number without sign
    const char* txPin;
    const char* rxPin;
    const char* clockPreset;  // options naming its clock
    int presetRank;           // when an input file's options name two boards, the lower rank's preset is taken
    const char* helpText;     // its line of the configuration help (null: not listed)
    int helpRank;             // the line's place among the boards' lines
};
const std::vector<Board>& Boards();
// The clock preset of the board the options name ("" when none).
std::string BoardClockPreset();

// ---------------------------------------------------------------------------------
// The help screens of Compile (Optimise has its own, in the optimiser).
void ShowUsage();
void ShowAdvancedHelp();
// "Usage : " + UPPER name + " filename{.$gn} {/options}" padded, "( or NAME @filename{.cmd} )".
std::string UsageLine();
// A help screen's line with its markers replaced: {NAME} the upper-cased program name,
// {Name} the program name as spelled, {EXT} the log extension (".Lcc" or empty).
std::string HelpLine(const std::string& text);
// One option's line of a help screen: the option in a column of its own, then what it does.
std::string OptionHelpLine(const std::string& option, const std::string& text);

// ---------------------------------------------------------------------------------
// Date and time formatting.
std::string FormatDateTime(const std::string& pattern, const std::string& value);
bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t month, int32_t year);
int32_t DaysBeforeMonth(bool leap, int32_t month);
int64_t SecondsSince1970(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second);

}  // namespace shell
