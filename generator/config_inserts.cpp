// The configuration inserts: the parts of the Spin program that follow from the build
// options and names rather than from the compiled code (clock and pin constants, the cog
// debugger object, the header box, and the kernel and source identification methods).
// Each writes to the Spin file and leaves the blank state as after a line of text when it
// wrote.
#include "generator/header.h"
#include "generator/inserts.h"
#include "generator/spin_output.h"
#include "shell/shell.h"

namespace generator {

namespace {

// Clock sources in the order they are looked for.
const char* const ClockSources[] = {"RCSLOW", "RCFAST", "XTAL1", "XTAL2", "XTAL3", "XINPUT"};

// PLL factors: "/PLL1" is also found inside "/PLL16", so PLL16 is looked for first.
const char* const PllFactors[] = {"PLL16", "PLL1", "PLL2", "PLL4", "PLL8"};

// Speed options and the crystal behind them. The small speeds name the crystal itself;
// the large ones name the system clock reached with the 16-times PLL.
// Columns: speed option, _XINFREQ value.
struct CrystalSpeed {
    const char* option;
    const char* frequency;
};
const CrystalSpeed CrystalSpeeds[] = {
    {"5MHZ", "5_000_000"},    {"6MHZ", "6_000_000"},     {"10MHZ", "10_000_000"},
    {"80MHZ", "5_000_000"},   {"96MHZ", "6_000_000"},    {"100MHZ", "6_250_000"},
    {"118MHZ", "7_372_800"},
};

// The defaulting messages of the clock are information only, shown while nothing has
// gone wrong in this run.
void ClockNotice(const std::string& text) {
    if (shell::Status.ErrorCount == 0) shell::PrintLine(text);
}

// Boards whose clock the user need not give: the preset joins the options of this input
// file, so the lookups below, later template conditions and the header all see it.
void ApplyBoardPreset() { shell::AddOption(shell::BoardClockPreset()); }

std::string ClockSource() {
    for (const char* source : ClockSources)
        if (shell::OptionPresent(std::string("/") + source)) return source;
    ClockNotice("Defaulting to XTAL1");
    return "XTAL1";
}

std::string PllFactor() {
    for (const char* factor : PllFactors)
        if (shell::OptionPresent(std::string("/") + factor)) return factor;
    ClockNotice("Defaulting to PLL16X");
    return "PLL16";
}

std::string CrystalFrequency() {
    for (const CrystalSpeed& row : CrystalSpeeds)
        if (shell::OptionPresent(std::string("/") + row.option)) return row.frequency;
    ClockNotice("Defaulting to 5MHz (80MHz)");
    return "5_000_000";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// The internal oscillators have neither PLL nor crystal: a Spin compiler refuses any
// _XINFREQ beside RCSLOW or RCFAST, so for them only _CLKMODE is written.
void InsertClkMode() {
    ApplyBoardPreset();
    std::string source = ClockSource();
    bool internal = source == "RCSLOW" || source == "RCFAST";
    if (internal) {
        WriteSpinLine("  _CLKMODE      = " + source);
        return;
    }
    std::string pll = PllFactor();
    std::string frequency = CrystalFrequency();
    WriteSpinLine("  _CLKMODE      = " + source + "+" + pll + "X");
    WriteSpinLine("  _XINFREQ      = " + frequency);
}

// Defaults are stored back into the pin values, so each message shows once per run.
void InsertSxPin() {
    shell::BuildOptions& options = shell::Options;
    if (options.TxPin == "-0") {
        options.TxPin = "30";
        shell::PrintLine("Defaulting TX Pin to 30 ( PropPlug Serial Out )");
    }
    if (options.RxPin == "-0") {
        options.RxPin = "31";
        shell::PrintLine("Defaulting RX Pin to 31 ( PropPlug Serial In )");
    }
    WriteSpinLine("  SO_PIN        = " + options.TxPin);
    WriteSpinLine("  SI_PIN        = " + options.RxPin);
    WriteSpinLine("  SX_BAUDRATE   = 9600");
    WriteSpinLine("  SX_INVERT     = false");
}

void InsertTvPin() {
    if (shell::Options.TvPin == "-0") {
        shell::Options.TvPin = "-1";  // the value that stands for no pin
        shell::PrintLine("Defaulting TV Pin to 'None'");
    }
    WriteSpinLine("  TV_PIN        = " + shell::Options.TvPin);
}

// An OBJ declaration of the newest cog debugger present; nothing when there is none.
void InsertCogDebug() {
    std::string name = shell::FindLatestVersion("Tavrix_CogDebug", ".Spin");
    if (name.empty()) return;
    WriteSpinLine("  debug         : " + Quoted(name));
}

void InsertHeader() {
    HeaderBox(SpinOutput.SpinFile, "' *", "Created by ", shell::Current.InputPathBase + ".c");
    MarkLastLineText();
}

// The kernel this program's own options select (a versioned name ends "_" and three
// characters), not the template named by the generator file.
void InsertKernelVersion() {
    const std::string& kernel = shell::Options.KernelName;
    std::string identity = "Tavrix LccVm";
    if (kernel.size() >= 4 && kernel[kernel.size() - 4] == '_')
        identity += " " + kernel.substr(kernel.size() - 3);
    WriteSpinLine("  return String( " + Quoted(identity) + " )");
}

void InsertSourceFile() {
    WriteSpinLine("  return String( " + Quoted(shell::Current.InputPathBase + ".c") + " )");
}

}  // namespace generator
