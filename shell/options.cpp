// The build options: checked once, before any input file is touched.
//
// Most options are not stored: the code that acts on one tests OptionsText with
// OptionPresent when it needs to. Here the combinations that cannot go together and the
// options not supported yet are refused, and the pins, alignment switches, NoPack,
// Verbose and the kernel template are settled.
#include "shell/platform/platform.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Options of which at most one may be given. Columns: the options counted (up to six,
// unused entries null), the message when more than one is present.
struct ExclusiveGroup {
    const char* options[6];
    const char* message;
};

const ExclusiveGroup GroupsBeforeObjectCheck[] = {
    {{"/SPIN", "/BINARY", "/EEPROM"}, "Conflicting /SPIN, /BINARY or /EEPROM options"},
    {{"/OBJECT", "/TEST", "/DEBUG"}, "Conflicting /OBJECT, /TEST or /DEBUG options"},
};

const ExclusiveGroup GroupsAfterObjectCheck[] = {
    {{"/BYTE", "/THREAD", "/LMM", "/PASM"}, "Conflicting /BYTECODE, /THREADED, /LMM or /PASM options"},
    {{"/PROTO", "/DEMO", "/HYDRA", "/STAMP", "/TAVRIX"},
     "Conflicting /PROTO, /DEMO, /HYDRA, /STAMP or /TAVRIX options"},
    {{"/NOLIST", "/LIST"}, "Conflicting /LIST and /NOLIST options"},
    {{"/SHELL", "/BATCH"}, "Conflicting /SHELL and /BATCH options"},
    {{"/XTAL1", "/XTAL2", "/XTAL3", "/XINPUT", "/RCSLOW", "/RCFAST"},
     "Conflicting /XTALn, /XINPUT, /RCSLOW or /RCFAST options"},
};

// Options that are recognised but not built yet. Columns: the option as searched, the
// message. Tested in this order.
struct UnsupportedOption {
    const char* option;
    const char* message;
};

const UnsupportedOption UnsupportedOptions[] = {
    {"/BINARY", "/BINARY is not currently supported"}, {"/EEPROM", "/EEPROM is not currently supported"},
    {"/NORAM", "/NORAM is not currently supported"},   {"/ROM", "/ROM is not currently supported"},
    {"/THREAD", "/THREADED is not currently supported"}, {"/LMM", "/LMM is not currently supported"},
    {"/PASM", "/PASM is not currently supported"},     {"/NOENV", "/NOENV is not currently supported"},
};

// Pins a board gives when the command line names none. Columns: board option, TV, TX, RX.
struct BoardPins {
    const char* board;
    const char* tv;
    const char* tx;
    const char* rx;
};

const BoardPins Boards[] = {
    {"/PROTO", "-1", "30", "31"}, {"/DEMO", "-1", "30", "31"},  {"/HYDRA", "24", "30", "31"},
    {"/STAMP", "-1", "30", "31"}, {"/TAVRIX", "12", "9", "8"},
};

int CountPresent(const ExclusiveGroup& group) {
    int count = 0;
    for (const char* option : group.options)
        if (option && OptionPresent(option)) ++count;
    return count;
}

void RefuseConflicts(const ExclusiveGroup* groups, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (CountPresent(groups[i]) > 1) FatalError(groups[i].message);
}

// "/PLL16" contains "/PLL1", so the two count as one.
int PllOptionsPresent() {
    int count = (OptionPresent("/PLL16") || OptionPresent("/PLL1")) ? 1 : 0;
    for (const char* option : {"/PLL2", "/PLL4", "/PLL8"})
        if (OptionPresent(option)) ++count;
    return count;
}

void CheckExclusiveGroups() {
    RefuseConflicts(GroupsBeforeObjectCheck, sizeof GroupsBeforeObjectCheck / sizeof GroupsBeforeObjectCheck[0]);
    if (OptionPresent("/OBJECT") && (OptionPresent("/BINARY") || OptionPresent("/EEPROM")))
        FatalError("Conflict with /OBJECT and /BINARY or /EEPROM option");
    RefuseConflicts(GroupsAfterObjectCheck, sizeof GroupsAfterObjectCheck / sizeof GroupsAfterObjectCheck[0]);
    std::string upper = UpperCase(Run.OptionsText);
    size_t frequency = upper.find("MHZ");
    if (frequency != std::string::npos && upper.find("MHZ", frequency + 1) != std::string::npos)
        FatalError("Conflicting /nMHz options");
    if (PllOptionsPresent() > 1) FatalError("Conflicting /PLLn options");
}

void RefuseUnsupported() {
    for (const UnsupportedOption& row : UnsupportedOptions)
        if (OptionPresent(row.option)) FatalError(row.message);
}

bool IsPinResult(const std::string& pin) { return !pin.empty() && (pin[0] == '-' || pin[0] == '+'); }

void SettlePins() {
    Run.TvPin = PinOption("/TV");
    Run.TxPin = PinOption("/TX");
    Run.RxPin = PinOption("/RX");
    if (!IsPinResult(Run.TvPin)) FatalError("/TV pin " + Run.TvPin);
    if (!IsPinResult(Run.TxPin)) FatalError("/TX pin " + Run.TxPin);
    if (!IsPinResult(Run.RxPin)) FatalError("/RX pin " + Run.RxPin);

    const BoardPins* board = nullptr;
    for (const BoardPins& row : Boards)
        if (OptionPresent(row.board)) board = &row;
    if (board && Run.TvPin == "-0") Run.TvPin = board->tv;
    // The TV driver uses four pins from a multiple of four.
    if (Run.TvPin[0] != '-' && (RoundedValue(Run.TvPin) & 3) != 0) FatalError("/TV pin is not on a 4-pin boundary");
    if (board && Run.TxPin == "-0") Run.TxPin = board->tx;
    if (board && Run.RxPin == "-0") Run.RxPin = board->rx;
}

void SettleAlignment() {
    if (!OptionPresent("/ALIGN")) {
        Run.AlignVariables = Run.AlignNumbers = false;
    } else if (!OptionPresent("/ALIGN:")) {
        Run.AlignVariables = Run.AlignNumbers = true;
    } else {
        Run.AlignVariables = OptionPresent("/ALIGN:VAR");
        Run.AlignNumbers = OptionPresent("/ALIGN:NUM");
    }
}

// The kernel option is searched as typed: only the capitalised "/KERNEL:" (or the
// accepted misspelling "/KERNAL:") introduces a name.
void SettleKernel() {
    const std::string& options = Run.OptionsText;
    size_t at = options.find("/KERNEL:");
    if (at == std::string::npos) at = options.find("/KERNAL:");
    if (at == std::string::npos) {
        if (OptionPresent("/KERNEL") || OptionPresent("/KERNAL"))
            FatalError("Incorrect use of /KERNEL - Needs filename or version");
        Run.KernelName = FindLatestVersion("Kernel", ".Spin");
        if (Run.KernelName.empty()) Run.KernelName = "Kernel";
        return;
    }
    size_t start = at + 8;
    size_t end = options.find('/', start);
    std::string name = options.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (name.empty()) FatalError("No /KERNEL: filename specified");
    if (name.find_first_of("*?") != std::string::npos) FatalError("Wildcards not allowed in /KERNEL: filename");
    if (platform::FileExists(name + ".Spin"))
        Run.KernelName = name;
    else if (platform::FileExists("Kernel_" + name + ".Spin"))
        Run.KernelName = "Kernel_" + name;
    else
        FatalError("Cannot find kernel '" + name + "'");
}

bool OnlyZeros(const std::string& text) { return !text.empty() && text.find_first_not_of('0') == std::string::npos; }

// The pin options, whose value runs to the next "/" and may follow the name after a space
// ("/TV 12" reads the pin 12).
const char* const PinOptions[] = {"/TV", "/TX", "/RX"};

bool IsBarePinOption(const std::string& name) {
    std::string upper = UpperCase(name);
    for (const char* pin : PinOptions)
        if (upper == pin || upper == std::string(pin) + ":") return true;
    return false;
}

// A kernel name runs to the next "/", spaces included (see SettleKernel).
bool IsKernelOption(const std::string& name) { return StartsWith(name, "/KERNEL:") || StartsWith(name, "/KERNAL:"); }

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

void ParseBuildOptions() {
    CheckExclusiveGroups();
    RefuseUnsupported();
    SettlePins();
    SettleAlignment();
    Run.NoPack = OptionPresent("/NOPACK");
    Run.Verbose = OptionPresent("/VERBOSE");
    SettleKernel();
}

// The pin result for "/TV", "/TX" or "/RX": "-0" absent, "-1" no pin, "+n" a pin, or an
// error phrase that the caller puts after "/TV pin ".
std::string PinOption(const std::string& name) {
    std::string upper = UpperCase(Run.OptionsText);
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
    const std::string& options = Run.OptionsText;
    for (size_t start = 0; start < options.size();) {
        size_t end = options.find('/', start + 1);
        if (end == std::string::npos) end = options.size();
        AddWordsAfter(options.substr(start, end - start), words);
        start = end;
    }
    return words;
}

void AddOption(const std::string& text) { Run.OptionsText += text; }

// Cuts out every occurrence of the option together with its value, up to the next "/".
void RemoveOption(const std::string& name) {
    if (name.empty()) return;
    for (;;) {
        size_t at = UpperCase(Run.OptionsText).find(name);
        if (at == std::string::npos) return;
        size_t end = Run.OptionsText.find('/', at + name.size());
        Run.OptionsText.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
}

}  // namespace shell
