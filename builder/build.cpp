// The Build driver: the chain's stages in order, each stopping the run when it reports an
// error, then the tidy-up and the summary.
#include "builder/build.h"

#include <unordered_set>

#include "builder/builder.h"
#include "shell/shell.h"

namespace builder {

BuildRun Driver;

void ResetBuild() {
    Driver = BuildRun();
    Install = Installation();
}

namespace {

// Build's own options, which reach no stage. /RUN, /NOTIDY, /STEPS:n, /TOOLS:folder and
// /CLIB:folder steer the driver. /IDE, /NOERROR, /SHELL, /BATCH and /EXITCODE tell the
// tool shell how to report to whoever runs Build; the stages report to Build, which reads
// each stage's console summary (/NOERROR would hide it, /SHELL would make Compile ignore
// the generator file's options) and has no use for their IDE result files or exit codes.
// None of these names holds another option's name, nor is held in one.
const shell::Option BuildOnlyOptions[] = {shell::Option::Run,   shell::Option::NoTidy,  shell::Option::Steps,
                                          shell::Option::Tools, shell::Option::Clib,    shell::Option::Ide,
                                          shell::Option::NoError, shell::Option::Shell, shell::Option::Batch,
                                          shell::Option::ExitCode};

// Every file name Build writes for a program, beside the first input file. Tested in this
// order when old outputs are removed.
const char* const OutputExtensions[] = {".$bi", ".$sy", ".$al", ".$bo",  ".$gn",
                                        ".Lst", ".Spin", ".$pi", ".$sp", ".binary"};

enum class Outcome { Next, Done, Failed };

// ---------------------------------------------------------------------------------
// Options.

// The text after "name:" (or right after the name) up to the next option, as typed; ""
// when the option is absent or has no value.
std::string OptionValue(shell::Option option) {
    const std::string& options = shell::Command.OptionsText;
    const std::string name = shell::OptionName(option);
    size_t at = shell::UpperCase(options).find(name);
    if (at == std::string::npos) return "";
    size_t start = at + name.size();
    size_t end = options.find('/', start);
    std::string value = options.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (shell::StartsWith(value, ":")) value.erase(0, 1);
    return shell::Trim(value);
}

std::string FolderOption(shell::Option option, const std::string& example) {
    if (!shell::OptionPresent(option)) return "";
    const std::string name = shell::OptionName(option);
    std::string folder = OptionValue(option);
    if (folder.empty()) shell::FatalError(name + " needs a folder ( eg " + name + ":" + example + " )");
    return folder.back() == '\\' ? folder : folder + "\\";
}

// spinsim reads its step limit as a 32-bit signed number.
std::string StepsOption() {
    if (!shell::OptionPresent(shell::Option::Steps)) return "";
    std::string steps = OptionValue(shell::Option::Steps);
    bool digits = !steps.empty() && steps.size() <= 10 && steps.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoll(steps) < 1 || std::stoll(steps) > 2147483647)
        shell::FatalError("/STEPS needs a number of steps from 1 to 2147483647 ( eg /STEPS:20000000 )");
    return steps;
}

// The options text without Build's own options, cut out by the tool shell's own rule.
std::string ChainOptions(const std::string& options) {
    std::string chain = options;
    for (shell::Option option : BuildOnlyOptions) chain = shell::WithoutOption(chain, option);
    return chain;
}

// ---------------------------------------------------------------------------------
// Child processes.

std::vector<std::string> NonBlankLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        std::string line = text.substr(start, i - start);
        if (!shell::Trim(line).empty()) lines.push_back(line);
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

std::string CommandText(const shell::ProgramCall& call) {
    std::vector<std::string> words{call.program};
    words.insert(words.end(), call.arguments.begin(), call.arguments.end());
    std::string text = shell::QuotedCommandLine(words);
    return call.outputFile.empty() ? text : text + " > " + call.outputFile;
}

// Runs a program, the command shown in the log (and on the console with /VERBOSE).
shell::ProgramResult RunTool(const shell::ProgramCall& call) {
    shell::LogMessage("   " + CommandText(call));
    shell::ProgramResult result = shell::RunProgram(call);
    if (!result.started)
        shell::ReportError(call.outputFile.empty()
                               ? "Cannot run '" + call.program + "'"
                               : "Cannot run '" + call.program + "' into '" + call.outputFile + "'");
    return result;
}

// The messages of a stage that succeeded go to the log; those of a stage that failed are
// shown, as the reason for stopping.
void PassOnMessages(const std::vector<std::string>& messages, bool succeeded) {
    for (const std::string& message : messages) {
        if (succeeded)
            shell::LogMessage("   " + message);
        else
            shell::PrintLine(message);
    }
}

// Lines of a tool's output that contain the marker; at least 1, for a tool that failed
// without saying why.
int32_t CountErrors(const std::vector<std::string>& messages, const std::string& marker, bool markerIsError) {
    int32_t count = 0;
    for (const std::string& message : messages)
        if ((message.find(marker) != std::string::npos) == markerIsError) ++count;
    return count > 0 ? count : 1;
}

// Runs Optimise or Compile on the file with the chain's options, as a user would type it,
// and judges the run by its console summary: both programs always exit with status 0, a
// fatal error prints no summary at all, and the summary is the one report that every run
// makes for its own input (the IDE result file lies beside the program, where two builds
// at once would share it and an installation may not let it be written; the error counts
// inside the output files are not written when a stage stops early). The output file must
// exist as well: a stale one was removed before the run.
bool RunChainProgram(const std::string& program, const std::string& input, const std::string& output) {
    shell::ProgramCall call;
    call.program = program;
    call.arguments.push_back(input);
    if (!Driver.chainOptions.empty()) call.arguments.push_back(Driver.chainOptions);
    shell::ProgramResult result = RunTool(call);
    if (!result.started) return false;
    StageReport report = ReadStageSummary(result.output);
    bool written = report.succeeded && result.exitCode == 0 && shell::FileExists(output);
    PassOnMessages(report.messages, written);
    if (written) return true;
    if (report.succeeded)
        shell::ReportError(shell::FileNameOf(program) + " did not write '" + output + "'");
    else
        shell::AddCarriedErrors(report.errors);
    return false;
}

// ---------------------------------------------------------------------------------
// The stages.

// One line per stage, shown before the stage's work, so that a slow stage is seen. A
// calling program (/SHELL) gets no progress lines, as from the other programs; the log
// has them.
void Progress(const std::string& text) {
    if (shell::OptionPresent(shell::Option::Shell)) {
        shell::LogMessage(text);
        return;
    }
    shell::PrintLine(text);
    shell::FlushConsole();
}

// lcc's front end, once per C file, its output beside the C file. Its warnings are shown
// even when it succeeds: they are about the user's C.
Outcome CompileCFiles() {
    for (const InputFile& input : Driver.inputs) {
        if (!input.isC) {
            Driver.programLcc.push_back(input.path);
            continue;
        }
        std::string lccFile = shell::PathAndBase(input.path) + ".lcc";
        Progress("Compiling '" + input.path + "'");
        shell::ProgramCall call;
        call.program = Install.lcc;
        call.arguments.push_back("-g");  // file and line directives, so later messages can name the C line
        if (!Install.runtime.empty() && !shell::FindFiles(Install.runtime + "include\\*.h").empty())
            call.arguments.push_back("-I" + shell::HostFileName(Install.runtime + "include"));
        call.arguments.push_back(shell::HostFileName(input.path));
        call.outputFile = lccFile;
        Driver.madeFiles.push_back(lccFile);
        shell::ProgramResult result = RunTool(call);
        if (!result.started) return Outcome::Failed;
        std::vector<std::string> messages = NonBlankLines(result.output);
        for (const std::string& message : messages) shell::PrintLine(message);
        if (result.exitCode != 0) {
            shell::RemoveFile(lccFile);  // never a partial file left for the next stage
            shell::AddCarriedErrors(CountErrors(messages, ": warning", false));
            return Outcome::Failed;
        }
        Driver.programLcc.push_back(lccFile);
    }
    return Outcome::Next;
}

LccNames NamesInFile(const std::string& file) {
    shell::TextInput input;
    std::vector<std::string> lines;
    if (shell::OpenTextInput(input, file)) {
        lines = input.lines;
        shell::CloseTextInput(input);
    }
    return ReadLccNames(shell::FileNameOf(file), lines);
}

// The runtime files the program uses, after its own files.
bool AddRuntimeFiles(std::vector<std::string>& files) {
    if (Install.runtime.empty()) return true;
    std::vector<std::string> runtimeFiles;
    for (const std::string& name : shell::FindFiles(Install.runtime + "*.lcc"))
        runtimeFiles.push_back(Install.runtime + name);
    std::vector<LccNames> program, runtime;
    for (const std::string& file : files) program.push_back(NamesInFile(file));
    for (const std::string& file : runtimeFiles) runtime.push_back(NamesInFile(file));
    RuntimeChoice choice = ChooseRuntimeFiles(program, runtime);
    if (!choice.conflict.empty()) {
        shell::ReportError(choice.conflict);
        return false;
    }
    for (size_t index : choice.files) {
        shell::LogMessage("   Using the C runtime's '" + runtimeFiles[index] + "'");
        files.push_back(runtimeFiles[index]);
    }
    return true;
}

// The in-process stages see the chain's options, as the children do: the generator
// file's FLAG line is written from them.
bool WithChainOptions(bool (*stage)(const std::vector<std::string>&, const std::string&),
                      const std::vector<std::string>& files, const std::string& base) {
    std::string saved = shell::Command.OptionsText;
    shell::Command.OptionsText = Driver.chainOptions;
    bool done = stage(files, base);
    shell::Command.OptionsText = saved;
    return done && shell::Status.ErrorCount == 0;
}

bool ConvertFiles(const std::vector<std::string>& files, const std::string& base) { return FrontStage(files, base); }

bool LinkFiles(const std::vector<std::string>& files, const std::string& base) {
    return LinkStage(base, shell::OptionPresent(shell::Option::List));
}

Outcome ConvertProgram() {
    Progress("Converting to '" + Driver.base + ".$bi'");
    std::vector<std::string> files = Driver.programLcc;
    if (!AddRuntimeFiles(files)) return Outcome::Failed;
    for (const char* extension : {".$bi", ".$sy", ".$al"}) Driver.madeFiles.push_back(Driver.base + extension);
    return WithChainOptions(ConvertFiles, files, Driver.base) ? Outcome::Next : Outcome::Failed;
}

Outcome OptimiseProgram() {
    Progress("Optimising '" + Driver.base + ".$bi'");
    Driver.madeFiles.push_back(Driver.base + ".$bo");
    return RunChainProgram(Install.optimise, Driver.base + ".$bi", Driver.base + ".$bo") ? Outcome::Next
                                                                                         : Outcome::Failed;
}

// The listing stays when it was asked for.
Outcome LinkProgram() {
    Progress("Linking '" + Driver.base + ".$gn'");
    Driver.madeFiles.push_back(Driver.base + ".$gn");
    if (!shell::OptionPresent(shell::Option::List)) Driver.madeFiles.push_back(Driver.base + ".Lst");
    return WithChainOptions(LinkFiles, {}, Driver.base) ? Outcome::Next : Outcome::Failed;
}

Outcome GenerateSpin() {
    Progress("Generating '" + Driver.base + ".Spin'");
    for (const char* extension : {".$pi", ".$sp"}) Driver.madeFiles.push_back(Driver.base + extension);
    if (!RunChainProgram(Install.compile, Driver.base + ".$gn", Driver.base + ".Spin")) return Outcome::Failed;
    Driver.createdFile = Driver.base + ".Spin";
    return Outcome::Next;
}

// openspin takes only a lower-case ".spin" name unless the output is named with -o.
Outcome AssembleProgram() {
    const std::string spin = Driver.base + ".Spin", binary = Driver.base + ".binary";
    if (Install.openspin.empty()) {
        shell::PrintLine("");
        shell::PrintLine("No Spin compiler ( openspin ) found - '" + spin + "' is not assembled");
        return Outcome::Done;
    }
    Progress("Assembling '" + binary + "'");
    shell::ProgramCall call;
    call.program = Install.openspin;
    call.arguments = {"-q", "-o", shell::HostFileName(binary), shell::HostFileName(spin)};
    shell::ProgramResult result = RunTool(call);
    if (!result.started) return Outcome::Failed;
    std::vector<std::string> messages = NonBlankLines(result.output);
    bool assembled = result.exitCode == 0 && shell::FileExists(binary);
    PassOnMessages(messages, assembled);
    if (!assembled) {
        shell::AddCarriedErrors(CountErrors(messages, " : error : ", true));
        return Outcome::Failed;
    }
    Driver.createdFile = binary;
    return Outcome::Next;
}

// The simulator's serial port is pins 30 and 31 at the program's own baud rate; standard
// input reaches the program's serial input, and its output is shown as it arrives.
Outcome RunInSimulator() {
    if (!Driver.runProgram) return Outcome::Done;
    const std::string binary = Driver.base + ".binary";
    SerialSettings serial = ReadSerialSettings(Driver.base + ".Spin");
    if (serial.outputPin != 30)
        shell::PrintLine("The simulator shows the serial output of pin 30 only; this program sends on pin " +
                         shell::NumberText(serial.outputPin));
    Progress("Running '" + binary + "'");
    shell::ProgramCall call;
    call.program = Install.spinsim;
    call.arguments.push_back("-b" + shell::NumberText(serial.baud));
    if (!Driver.steps.empty()) call.arguments.push_back("-" + Driver.steps);
    call.arguments.push_back(shell::HostFileName(binary));
    call.streams = shell::ProgramStreams::Shown;
    shell::ProgramResult result = RunTool(call);
    if (!result.started) return Outcome::Failed;
    if (result.lineOpen) shell::EchoToConsole("");  // the summary starts on a line of its own
    if (result.exitCode != 0) {
        shell::ReportError("The simulator ended with status " + shell::NumberText(result.exitCode));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// The stages in order. Columns: the stage as the closing message names it, what runs it.
struct Stage {
    const char* name;
    Outcome (*run)();
};

const Stage Stages[] = {
    {"the C front end ( lcc-bytecode )", CompileCFiles},
    {"the front stage", ConvertProgram},
    {"Optimise", OptimiseProgram},
    {"the link stage", LinkProgram},
    {"Compile", GenerateSpin},
    {"the Spin compiler ( openspin )", AssembleProgram},
    {"the simulator ( spinsim )", RunInSimulator},
};

// A run that stops early must not leave an older build's files that look like its own.
void RemoveOldOutputs() {
    for (const char* extension : OutputExtensions) shell::DeleteFileOrFail(Driver.base + extension);
    for (const InputFile& input : Driver.inputs)
        if (input.isC) shell::DeleteFileOrFail(shell::PathAndBase(input.path) + ".lcc");
}

// Only the Spin file, the binary (and a listing asked for) stay. A file that cannot be
// deleted stays too: the program is built all the same.
void Tidy() {
    if (!Driver.tidy) return;
    for (const std::string& file : Driver.madeFiles) shell::RemoveFile(file);
}

}  // namespace

// ---------------------------------------------------------------------------------

void ReadBuildOptions() {
    Driver.runProgram = shell::OptionPresent(shell::Option::Run);
    Driver.tidy = !shell::OptionPresent(shell::Option::NoTidy);
    Driver.steps = StepsOption();
    Driver.toolsOption = FolderOption(shell::Option::Tools, "C:\\Propeller\\Tools");
    Driver.runtimeOption = FolderOption(shell::Option::Clib, "C:\\Propeller\\Runtime");
    Driver.chainOptions = ChainOptions(shell::Command.OptionsText);
}

// An lcc file beside a C file of the same name is that C file's own output (kept by
// /NOTIDY, or found by a name given without an extension), not more of the program.
void CollectInputs() {
    std::vector<InputFile> listed;
    std::unordered_set<std::string> cBases;
    for (std::string file = shell::FirstInputFile(); !file.empty(); file = shell::NextInputFile()) {
        std::string extension = shell::UpperCase(shell::ExtensionOf(file));
        if (extension != ".C" && extension != ".LCC")
            shell::FatalError("Build takes C files ( .c ) and lcc output ( .lcc ), not '" + file + "'");
        listed.push_back({file, extension == ".C"});
        if (listed.back().isC) cBases.insert(shell::UpperCase(shell::PathAndBase(file)));
    }
    Driver.inputs.clear();
    for (const InputFile& input : listed)
        if (input.isC || !cBases.count(shell::UpperCase(shell::PathAndBase(input.path))))
            Driver.inputs.push_back(input);
    if (Driver.inputs.empty()) shell::FatalError("No input files");
    Driver.base = shell::PathAndBase(Driver.inputs.front().path);
}

StageReport ReadStageSummary(const std::string& console) {
    StageReport report;
    std::vector<std::string> lines = NonBlankLines(console);
    std::string summary = lines.empty() ? "" : shell::Trim(lines.back());
    if (shell::StartsWith(summary, "No errors detected")) {
        report.succeeded = true;
        lines.pop_back();
    } else if (shell::EndsWith(summary, " error detected") || shell::EndsWith(summary, " errors detected")) {
        report.errors = shell::RoundedValue(summary);
        lines.pop_back();
    }
    if (!report.succeeded && report.errors < 1) report.errors = 1;  // a fatal error prints no summary
    report.messages = lines;
    return report;
}

SerialSettings ReadSerialSettings(const std::string& spinFile) {
    SerialSettings serial;
    shell::TextInput input;
    if (!shell::OpenTextInput(input, spinFile)) return serial;
    std::string line;
    while (shell::ReadTextLine(input, line)) {
        std::string text = shell::Trim(line);
        size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        std::string name = shell::Trim(text.substr(0, equals));
        int32_t value = shell::RoundedValue(text.substr(equals + 1));
        if (name == "SX_BAUDRATE" && value > 0) serial.baud = value;
        if (name == "SO_PIN") serial.outputPin = value;
    }
    shell::CloseTextInput(input);
    return serial;
}

void BuildProgram() {
    ReadBuildOptions();
    CollectInputs();
    FindInstallation();
    RemoveOldOutputs();
    const Stage* stopped = nullptr;
    for (const Stage& stage : Stages) {
        Outcome outcome = stage.run();
        if (outcome == Outcome::Failed || shell::Status.ErrorCount != 0) stopped = &stage;
        if (outcome != Outcome::Next || stopped) break;
    }
    Tidy();
    if (stopped) {
        // A stage that stops the chain without a message is still a failure.
        if (shell::Status.ErrorCount == 0)
            shell::ReportError("No output from " + std::string(stopped->name) + ", which reported no error");
        shell::PrintLine("");
        shell::PrintLine("Build stopped at " + std::string(stopped->name));
        shell::Finish("");
    }
    shell::Finish("Created '" + Driver.createdFile + "'");
}

}  // namespace builder
