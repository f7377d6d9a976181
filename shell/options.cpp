// The build options: checked once, before any input file is touched.
//
// Most options are not stored: the code that acts on one tests OptionsText with
// OptionPresent when it needs to. Here the combinations that cannot go together and the
// options not supported yet are refused, and the pins, alignment switches, NoPack,
// Verbose and the kernel template are settled.
//
// The names of all options and the table of boards live here too, so that the parser,
// the help screens and the other subsystems read each from one place.
#include <cassert>

#include "shell/shell.h"

namespace shell {

BuildOptions Options;

namespace {

// The option names. Columns: the option, its name as OptionPresent searches it, its name
// as messages write it (null: the same). ORDER Option: one row per option, in its order.
struct OptionRow {
    Option option;
    const char* name;
    const char* written;
};

constexpr OptionRow OptionNames[] = {
    {Option::Spin, "/SPIN", nullptr},
    {Option::Binary, "/BINARY", nullptr},
    {Option::Eeprom, "/EEPROM", nullptr},
    {Option::Object, "/OBJECT", nullptr},
    {Option::Test, "/TEST", nullptr},
    {Option::Debug, "/DEBUG", nullptr},
    {Option::Bytecode, "/BYTE", "/BYTECODE"},
    {Option::Threaded, "/THREAD", "/THREADED"},
    {Option::Lmm, "/LMM", nullptr},
    {Option::Pasm, "/PASM", nullptr},
    {Option::Proto, "/PROTO", nullptr},
    {Option::Demo, "/DEMO", nullptr},
    {Option::Hydra, "/HYDRA", nullptr},
    {Option::Stamp, "/STAMP", nullptr},
    {Option::Tavrix, "/TAVRIX", nullptr},
    {Option::Xtal1, "/XTAL1", nullptr},
    {Option::Xtal2, "/XTAL2", nullptr},
    {Option::Xtal3, "/XTAL3", nullptr},
    {Option::XInput, "/XINPUT", nullptr},
    {Option::RcSlow, "/RCSLOW", nullptr},
    {Option::RcFast, "/RCFAST", nullptr},
    {Option::Pll1, "/PLL1", nullptr},
    {Option::Pll2, "/PLL2", nullptr},
    {Option::Pll4, "/PLL4", nullptr},
    {Option::Pll8, "/PLL8", nullptr},
    {Option::Pll16, "/PLL16", nullptr},
    {Option::Tv, "/TV", nullptr},
    {Option::Tx, "/TX", nullptr},
    {Option::Rx, "/RX", nullptr},
    {Option::NoRam, "/NORAM", nullptr},
    {Option::Rom, "/ROM", nullptr},
    {Option::NoEnv, "/NOENV", nullptr},
    {Option::Align, "/ALIGN", nullptr},
    {Option::AlignVariables, "/ALIGN:VAR", nullptr},
    {Option::AlignNumbers, "/ALIGN:NUM", nullptr},
    {Option::NoPack, "/NOPACK", nullptr},
    {Option::Kernel, "/KERNEL", nullptr},
    {Option::Kernal, "/KERNAL", nullptr},  // the accepted misspelling
    {Option::List, "/LIST", nullptr},
    {Option::NoList, "/NOLIST", nullptr},
    {Option::ListAll, "/LIST:ALL", nullptr},
    {Option::NoMake, "/NOMAKE", nullptr},
    {Option::Shell, "/SHELL", nullptr},
    {Option::Batch, "/BATCH", nullptr},
    {Option::Verbose, "/VERBOSE", nullptr},
    {Option::Log, "/LOG", nullptr},
    {Option::LogAppend, "/LOG:APPEND", nullptr},
    {Option::Ide, "/IDE", nullptr},
    {Option::NoError, "/NOERROR", nullptr},
    {Option::ExitCode, "/EXITCODE", nullptr},
    {Option::Help, "/?", nullptr},
    {Option::Advanced, "/ADVANCED", nullptr},
    {Option::AdvancedAll, "/ADVANCED:*", nullptr},
    {Option::Run, "/RUN", nullptr},
    {Option::NoTidy, "/NOTIDY", nullptr},
    {Option::Steps, "/STEPS", nullptr},
    {Option::Tools, "/TOOLS", nullptr},
    {Option::Clib, "/CLIB", nullptr},
};

constexpr bool InOptionOrder() {
    for (size_t i = 0; i < sizeof OptionNames / sizeof OptionNames[0]; ++i)
        if (OptionNames[i].option != static_cast<Option>(i)) return false;
    return true;
}
static_assert(InOptionOrder(), "the option names must follow the order of Option");
static_assert(sizeof OptionNames / sizeof OptionNames[0] == static_cast<size_t>(Option::End),
              "every option has its row");

const OptionRow& OptionRowOf(Option option) {
    size_t index = static_cast<size_t>(option);
    assert(index < sizeof OptionNames / sizeof OptionNames[0]);
    return OptionNames[index];
}

// The boards, in the order the conflict message names them; the columns are Board's. A
// preset's "/TV:12" is seen only by the kernel template's conditions and the header (the
// TV pin comes from the pin columns). The Spin Stamp runs a 10 MHz crystal through the
// 8-times PLL (80 MHz, as the Proto and Demo boards) and has no TV output, so its preset
// names only the clock.
const std::vector<Board> BoardTable = {
    {Option::Proto, "-1", "30", "31", "/XTAL1/PLL16/80MHZ/TV:12", 2, "Build for Parallax Proto Board", 2},
    {Option::Demo, "-1", "30", "31", "/XTAL1/PLL16/80MHZ/TV:12", 3, "Build for Parallax Demo Board", 1},
    {Option::Hydra, "24", "30", "31", "/XTAL1/PLL8/10MHZ/TV:12", 4, "Build for Hydra Games System", 3},
    {Option::Stamp, "-1", "30", "31", "/XTAL1/PLL8/10MHZ", 5, nullptr, 0},
    {Option::Tavrix, "12", "9", "8", "/XTAL1/PLL16/118MHZ/TV:12", 1, "Build for Tavrix Development Board", 4},
};

std::vector<Option> BoardOptions() {
    std::vector<Option> options;
    for (const Board& board : BoardTable) options.push_back(board.option);
    return options;
}

// Options of which at most one may be given. Columns: the options counted, the message
// when more than one is present (null: ConflictMessage names them).
struct ExclusiveGroup {
    std::vector<Option> options;
    const char* message;
};

const ExclusiveGroup GroupsBeforeObjectCheck[] = {
    {{Option::Spin, Option::Binary, Option::Eeprom}, nullptr},
    {{Option::Object, Option::Test, Option::Debug}, nullptr},
};

const ExclusiveGroup GroupsAfterObjectCheck[] = {
    {{Option::Bytecode, Option::Threaded, Option::Lmm, Option::Pasm}, nullptr},
    {BoardOptions(), nullptr},
    {{Option::List, Option::NoList}, nullptr},
    {{Option::Shell, Option::Batch}, nullptr},
    {{Option::Xtal1, Option::Xtal2, Option::Xtal3, Option::XInput, Option::RcSlow, Option::RcFast},
     "Conflicting /XTALn, /XINPUT, /RCSLOW or /RCFAST options"},
};

// Options that are recognised but not built yet, in the order they are tested; each is
// refused with its name and " is not currently supported".
const Option UnsupportedOptions[] = {Option::Binary,   Option::Eeprom, Option::NoRam, Option::Rom,
                                     Option::Threaded, Option::Lmm,    Option::Pasm,  Option::NoEnv};

// "Conflicting /A, /B or /C options", and "Conflicting /A and /B options" for two.
std::string ConflictMessage(const ExclusiveGroup& group) {
    if (group.message) return group.message;
    std::string names;
    size_t count = group.options.size();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) names += i + 1 < count ? ", " : count == 2 ? " and " : " or ";
        names += OptionWritten(group.options[i]);
    }
    return "Conflicting " + names + " options";
}

int CountPresent(const ExclusiveGroup& group) {
    int count = 0;
    for (Option option : group.options)
        if (OptionPresent(option)) ++count;
    return count;
}

template <size_t N>
void RefuseConflicts(const ExclusiveGroup (&groups)[N]) {
    for (const ExclusiveGroup& group : groups)
        if (CountPresent(group) > 1) FatalError(ConflictMessage(group));
}

// "/PLL16" contains "/PLL1", so the two count as one.
int PllOptionsPresent() {
    int count = (OptionPresent(Option::Pll16) || OptionPresent(Option::Pll1)) ? 1 : 0;
    for (Option option : {Option::Pll2, Option::Pll4, Option::Pll8})
        if (OptionPresent(option)) ++count;
    return count;
}

void CheckExclusiveGroups() {
    RefuseConflicts(GroupsBeforeObjectCheck);
    if (OptionPresent(Option::Object) && (OptionPresent(Option::Binary) || OptionPresent(Option::Eeprom)))
        FatalError("Conflict with /OBJECT and /BINARY or /EEPROM option");
    RefuseConflicts(GroupsAfterObjectCheck);
    // Every frequency option ("/80MHZ") ends in "MHZ".
    std::string upper = UpperCase(Command.OptionsText);
    size_t frequency = upper.find("MHZ");
    if (frequency != std::string::npos && upper.find("MHZ", frequency + 1) != std::string::npos)
        FatalError("Conflicting /nMHz options");
    if (PllOptionsPresent() > 1) FatalError("Conflicting /PLLn options");
}

void RefuseUnsupported() {
    for (Option option : UnsupportedOptions)
        if (OptionPresent(option)) FatalError(OptionWritten(option) + " is not currently supported");
}

bool IsPinResult(const std::string& pin) { return !pin.empty() && (pin[0] == '-' || pin[0] == '+'); }

// The board the options name; the command line names at most one (CheckExclusiveGroups).
const Board* BoardGiven() {
    const Board* given = nullptr;
    for (const Board& board : BoardTable)
        if (OptionPresent(board.option)) given = &board;
    return given;
}

void SettlePins() {
    Options.TvPin = PinOption(OptionName(Option::Tv));
    Options.TxPin = PinOption(OptionName(Option::Tx));
    Options.RxPin = PinOption(OptionName(Option::Rx));
    if (!IsPinResult(Options.TvPin)) FatalError("/TV pin " + Options.TvPin);
    if (!IsPinResult(Options.TxPin)) FatalError("/TX pin " + Options.TxPin);
    if (!IsPinResult(Options.RxPin)) FatalError("/RX pin " + Options.RxPin);

    const Board* board = BoardGiven();
    if (board && Options.TvPin == "-0") Options.TvPin = board->tvPin;
    // The TV driver uses four pins from a multiple of four.
    if (Options.TvPin[0] != '-' && (RoundedValue(Options.TvPin) & 3) != 0)
        FatalError("/TV pin is not on a 4-pin boundary");
    if (board && Options.TxPin == "-0") Options.TxPin = board->txPin;
    if (board && Options.RxPin == "-0") Options.RxPin = board->rxPin;
}

void SettleAlignment() {
    if (!OptionPresent(Option::Align)) {
        Options.AlignVariables = Options.AlignNumbers = false;
    } else if (!OptionPresent(OptionName(Option::Align) + ":")) {
        Options.AlignVariables = Options.AlignNumbers = true;
    } else {
        Options.AlignVariables = OptionPresent(Option::AlignVariables);
        Options.AlignNumbers = OptionPresent(Option::AlignNumbers);
    }
}

// The kernel option is searched as typed: only the capitalised "/KERNEL:" (or the
// accepted misspelling "/KERNAL:") introduces a name.
void SettleKernel() {
    const std::string& options = Command.OptionsText;
    const std::string named = OptionName(Option::Kernel) + ":";
    size_t at = options.find(named);
    if (at == std::string::npos) at = options.find(OptionName(Option::Kernal) + ":");
    if (at == std::string::npos) {
        if (OptionPresent(Option::Kernel) || OptionPresent(Option::Kernal))
            FatalError("Incorrect use of /KERNEL - Needs filename or version");
        Options.KernelName = FindLatestVersion("Kernel", ".Spin");
        if (Options.KernelName.empty()) Options.KernelName = "Kernel";
        return;
    }
    size_t start = at + named.size();
    size_t end = options.find('/', start);
    std::string name = options.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (name.empty()) FatalError("No /KERNEL: filename specified");
    if (name.find_first_of("*?") != std::string::npos) FatalError("Wildcards not allowed in /KERNEL: filename");
    if (FileExists(name + ".Spin"))
        Options.KernelName = name;
    else if (FileExists("Kernel_" + name + ".Spin"))
        Options.KernelName = "Kernel_" + name;
    else
        FatalError("Cannot find kernel '" + name + "'");
}

bool OnlyZeros(const std::string& text) { return !text.empty() && text.find_first_not_of('0') == std::string::npos; }

// The pin options, whose value runs to the next "/" and may follow the name after a space
// ("/TV 12" reads the pin 12).
bool IsBarePinOption(const std::string& name) {
    std::string upper = UpperCase(name);
    for (Option pin : {Option::Tv, Option::Tx, Option::Rx})
        if (upper == OptionName(pin) || upper == OptionName(pin) + ":") return true;
    return false;
}

// A kernel name runs to the next "/", spaces included (see SettleKernel).
bool IsKernelOption(const std::string& name) {
    return StartsWith(name, OptionName(Option::Kernel) + ":") || StartsWith(name, OptionName(Option::Kernal) + ":");
}

// The words after the first space of one option, less those its value reads.
void AddWordsAfter(const std::string& option, std::vector<std::string>& words) {
    size_t space = option.find(' ');
    if (space == std::string::npos) return;
    std::string name = option.substr(0, space);
    if (IsKernelOption(name)) return;
    bool valueWord = IsBarePinOption(name);
    std::string rest = TrimLeft(option.substr(space));
    while (!rest.empty()) {
        size_t end = rest.find(' ');
        if (!valueWord) words.push_back(rest.substr(0, end));
        valueWord = false;
        rest = end == std::string::npos ? "" : TrimLeft(rest.substr(end));
    }
}

}  // namespace

const int OptionCount = sizeof OptionNames / sizeof OptionNames[0];

std::string OptionName(Option option) { return OptionRowOf(option).name; }

std::string OptionWritten(Option option) {
    const OptionRow& row = OptionRowOf(option);
    return row.written ? row.written : row.name;
}

bool OptionPresent(Option option) { return OptionPresent(OptionName(option)); }

void RemoveOption(Option option) { RemoveOption(OptionName(option)); }

const std::vector<Board>& Boards() { return BoardTable; }

std::string BoardClockPreset() {
    const Board* chosen = nullptr;
    for (const Board& board : BoardTable)
        if (OptionPresent(board.option) && (!chosen || board.presetRank < chosen->presetRank)) chosen = &board;
    return chosen ? chosen->clockPreset : "";
}

void ResetBuildOptions() { Options = BuildOptions(); }

void ParseBuildOptions() {
    ResetBuildOptions();
    CheckExclusiveGroups();
    RefuseUnsupported();
    SettlePins();
    SettleAlignment();
    Options.NoPack = OptionPresent(Option::NoPack);
    Options.Verbose = OptionPresent(Option::Verbose);
    SettleKernel();
}

// The pin result for "/TV", "/TX" or "/RX": "-0" absent, "-1" no pin, "+n" a pin, or an
// error phrase that the caller puts after "/TV pin ".
std::string PinOption(const std::string& name) {
    std::string upper = UpperCase(Command.OptionsText);
    size_t at = upper.find(name);
    if (at != std::string::npos && upper.find(name, at + 1) != std::string::npos) return "is multiply defined";
    if (at == std::string::npos) return "-0";
    size_t start = at + name.size();
    size_t end = upper.find('/', start);
    std::string value = upper.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (StartsWith(value, ":")) value.erase(0, 1);
    if (value.empty()) return "is not provided";
    if (value == "NO" || value == "NONE") return "-1";
    // Pin 0 is a real pin; its value is told apart from text that reads as 0.
    if (OnlyZeros(value)) return "+0";
    int32_t pin = RoundedValue(value);
    if (pin < -1 || pin == 0) return "has an illegal value";
    if (pin > 31) return "is out of range";
    // -1 says "no pin", as NONE does; "+-1" would be no pin result at all.
    if (pin == -1) return "-1";
    return "+" + NumberText(pin);
}

// An option token ends at the next "/" or, when no "/" follows, at the end of the command
// line, spaces included: so words typed after the last option land in it.
std::vector<std::string> WordsAfterOptions() {
    std::vector<std::string> words;
    const std::string& options = Command.OptionsText;
    for (size_t start = 0; start < options.size();) {
        size_t end = options.find('/', start + 1);
        if (end == std::string::npos) end = options.size();
        AddWordsAfter(options.substr(start, end - start), words);
        start = end;
    }
    return words;
}

void AddOption(const std::string& text) { Command.OptionsText += text; }

// Cuts out every occurrence of the option together with its value, up to the next "/".
std::string WithoutOption(const std::string& options, const std::string& name) {
    std::string rest = options;
    if (name.empty()) return rest;
    for (;;) {
        size_t at = UpperCase(rest).find(name);
        if (at == std::string::npos) return rest;
        size_t end = rest.find('/', at + name.size());
        rest.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
}

std::string WithoutOption(const std::string& options, Option option) {
    return WithoutOption(options, OptionName(option));
}

void RemoveOption(const std::string& name) { Command.OptionsText = WithoutOption(Command.OptionsText, name); }

}  // namespace shell
