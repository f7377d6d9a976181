// Command-line processing: where the command line comes from (typed, a command file, or
// the one remembered from the last run), how it splits into file names and options, and
// the checks that end the run before any input file is processed.
#include "shell/platform/platform.h"
#include "shell/shell.h"

namespace shell {

CommandLine Command;

namespace {

std::string RememberedCommandLineFile() { return ProgramDirectory() + ProgramName() + ".Ini"; }

std::string IdeResultFile() { return ProgramDirectory() + ProgramName() + ".Lcc" + ".Ide"; }

std::string LogFileName() { return ProgramName() + Console.LogExtension + ".Log"; }

// One token off the front of a command-line text: a quoted name, or the text up to the
// next option's "/" or the next space, whichever the table of cases gives.
size_t TokenLength(const std::string& text) {
    if (text[0] == '"') {
        size_t close = text.find('"', 1);
        return close == std::string::npos ? text.size() : close + 1;
    }
    size_t space = text.find(' ', 1);
    size_t slash = text.find('/', 1);
    if (slash != std::string::npos && (space == std::string::npos || slash < space)) return slash;
    if (space != std::string::npos && slash != std::string::npos) return space;
    return text.size();  // no "/" after the first character: the whole rest, spaces included
}

// Expands "@name" (or "@" alone) from the command file; the options typed on the real
// command line follow those of the file.
void ExpandCommandFile() {
    std::string name = TrimLeft(Command.FileListText.substr(1));
    // "@" alone reads ProgramName + ".Cmd" (on hosts without ".Exe" the program file
    // itself may carry the bare name, and must not be read as a command file).
    if (name.empty()) {
        name = ProgramName() + ".Cmd";
        if (!FileExists(name)) FatalError("Cannot find '" + name + "'");
    } else if (!FileExists(name)) {
        if (!FileExists(name + ".Cmd")) FatalError("Cannot find '" + name + ".Cmd'");
        name += ".Cmd";
    }
    TextInput input;
    OpenTextInput(input, name);
    std::string text, line;
    while (ReadTextLine(input, line)) text += " " + line;
    CloseTextInput(input);
    SplitCommandLine(text + Command.OptionsText);
}

// Without file names, the last run's command line is repeated with the new options after
// its own.
bool RepeatRememberedCommandLine() {
    std::string file = RememberedCommandLineFile();
    if (!FileExists(file)) return false;
    TextInput input;
    std::string line;
    if (int error = ReadSideFile(input, file)) {
        Warning("Cannot read '" + file + "': " + ErrorReason(error));
        return false;
    }
    ReadTextLine(input, line);
    CloseTextInput(input);
    SplitCommandLine(line + Command.OptionsText);
    return true;
}

// Lines 2 to 4 are for the reader's benefit only. A program installed where it cannot
// create files simply does not remember; one whose file could not be written whole says
// so, and the last run's file stays as it was.
void RememberCommandLine() {
    TextOutput output;
    if (!CreateTextOutput(output, RememberedCommandLineFile())) return;
    WriteTextLine(output, Command.FileListText + (Command.OptionsText.empty() ? "" : " " + Command.OptionsText));
    WriteTextLine(output, TimeStamp());
    WriteTextLine(output, Identity.productName);
    WriteTextLine(output, Identity.versionText);
    if (FinishTextOutput(output) != 0) Warning(CannotWriteText(output));
}

// An IDE must never read a stale result: the result file goes before anything of this
// run can fail, and is written again only by a run that reaches its summary.
void RemoveStaleIdeResult() {
    if (OptionPresent(Option::Ide)) DeleteFileOrFail(IdeResultFile());
}

void NoFileNamed() { FatalError("No filename specified - Use '" + UpperCase(ProgramName()) + " /?' for help"); }

// Every input file is checked before the first is processed. A list that names no file
// after all (only empty quotes) is refused like an empty one, never reported as success.
void CheckInputFiles() {
    std::string file = FirstInputFile();
    if (file.empty()) NoFileNamed();
    for (; !file.empty(); file = NextInputFile()) {
        if (!FileExists(file)) FatalError("Cannot find '" + file + "'");
        // Kernel templates lie beside the input files and must never be taken for one.
        if (UpperCase(file.substr(0, 6)) == "KERNEL") FatalError("Cannot use '" + file + "'");
    }
}

void OpenOrRemoveLog() {
    std::string name = LogFileName();
    if (!OptionPresent(Option::Log)) {
        if (FileExists(name)) RemoveFile(name);  // a failure is of no concern
        return;
    }
    bool opened = OptionPresent(Option::LogAppend) && FileExists(name) ? AppendTextOutput(Console.LogFile, name)
                                                                        : CreateTextInPlace(Console.LogFile, name);
    if (!opened) Warning(CannotCreateText(Console.LogFile));  // the work goes on without a log
    WriteTextLine(Console.LogFile, "");
}

void ShowHelpAndFinish(void (*screen)()) {
    if (screen) screen();
    Finish("");
}

void ShowBannerLine() { PrintLine(BannerLine()); }

// Words with which users of other tools ask for help. Typed as a file name or after the
// options, each is answered and the run ends; a command file and the remembered command
// line are not read, and the command line is not remembered. Columns: the word (compared
// without regard to case), true when it asks for the banner line alone.
struct HelpWord {
    const char* word;
    bool bannerOnly;
};

const HelpWord HelpWords[] = {{"-h", false}, {"--help", false}, {"-?", false}, {"--version", true}};

// The unquoted words of the file list (a quoted name is a name whatever it holds).
std::vector<std::string> FileListWords() {
    std::vector<std::string> words;
    std::string rest = Command.FileListText;
    while (!rest.empty()) {
        size_t end = rest[0] == '"' ? rest.find('"', 1) : rest.find(' ');
        if (rest[0] != '"') words.push_back(rest.substr(0, end));
        rest = end == std::string::npos ? "" : TrimLeft(rest.substr(end + 1));
    }
    return words;
}

void TakeHelpWords() {
    std::vector<std::string> words = FileListWords();
    for (const std::string& word : WordsAfterOptions()) words.push_back(word);
    bool usage = false;
    for (const std::string& word : words) {
        for (const HelpWord& row : HelpWords) {
            if (!SameWithoutCase(word, row.word)) continue;
            Command.HelpWordGiven = true;
            if (row.bannerOnly)
                Command.VersionWanted = true;
            else
                usage = true;
        }
    }
    if (!Command.HelpWordGiven) return;
    if (usage) AddOption(OptionName(Option::Help));
    Command.FileListText.clear();
}

// Names typed after the options ("COMPILE /HYDRA demo") are part of the last option, and
// the run goes on without them (with the remembered command line when no name came
// first); the warning says why.
void WarnOfWordsAfterOptions() {
    for (const std::string& word : WordsAfterOptions())
        PrintLine("Warning : '" + word + "' is not a file name here - file names come before the options");
}

}  // namespace

void SplitCommandLine(const std::string& text) {
    Command.FileListText.clear();
    Command.OptionsText.clear();
    std::string rest = Trim(text);
    while (!rest.empty()) {
        size_t length = TokenLength(rest);
        std::string token = rest.substr(0, length);
        rest = TrimLeft(rest.substr(length));
        if (token[0] == '/') {
            Command.OptionsText += token;
        } else {
            if (!Command.FileListText.empty()) Command.FileListText += " ";
            Command.FileListText += token;
        }
    }
    // Settled with the command line, so that options an input file adds cannot change it.
    Command.ExitCodeWanted = OptionPresent(Option::ExitCode);
}

void ResetCommandLine() { Command = CommandLine(); }

void ReadCommandLine(const std::string& defaultExtensions, bool remember) {
    ResetCommandLine();
    Command.DefaultExtensions = defaultExtensions;
    SplitCommandLine(platform::CommandLineText());
    TakeHelpWords();
    RemoveStaleIdeResult();
    bool repeated = false;
    if (StartsWith(Command.FileListText, "@")) ExpandCommandFile();
    if (Command.FileListText.empty() && !Command.HelpWordGiven) repeated = RepeatRememberedCommandLine();
    if (!repeated && !Command.FileListText.empty() && remember && !OptionPresent(Option::Shell) &&
        !OptionPresent(Option::Help) && !OptionPresent(Option::Advanced))
        RememberCommandLine();
    Command.Wild = Command.FileListText.find_first_of("*?") != std::string::npos;
}

void DeleteFileOrFail(const std::string& name) {
    if (!FileExists(name)) return;
    RemoveFile(name);
    if (FileExists(name)) FatalError("Failed to delete '" + name + "'");
}

void ProcessCommandLine(const std::string& defaultExtensions) {
    Status.ErrorCount = -1;
    InstallOutOfMemoryHandler();
    ReadCommandLine(defaultExtensions, true);
    // The release step of the maker's build directory is not part of this build.
    RemoveStaleIdeResult();  // "/IDE" may have come from a command file or the remembered line
    ParseBuildOptions();
    if (OptionPresent(Option::Ide))
        Console.LogExtension = ".Lcc";
    else
        Console.LogExtension = DevelopmentMode() ? "" : ".Lcc";
    if (!OptionPresent(Option::Shell)) PrintLine("");
    if (OptionPresent(Option::Help)) ShowHelpAndFinish(Identity.showUsage);
    if (OptionPresent(Option::Advanced)) ShowHelpAndFinish(Identity.showAdvancedHelp);
    if (Command.VersionWanted) ShowHelpAndFinish(ShowBannerLine);
    WarnOfWordsAfterOptions();
    if (Command.FileListText.empty()) NoFileNamed();
    CheckInputFiles();
    OpenOrRemoveLog();
    if (Options.Verbose) {
        LogMessage("");
        LogMessage(BannerLine());
        LogMessage("");
    }
}

}  // namespace shell
