/*
 * Checks the insert routines that write configuration lines into the open Spin output: clock mode
 * and crystal frequency, serial and TV pins, a debugger reference, the kernel version string and
 * the source name. Each case builds a SpinFileFixture, sets shell options or generator globals,
 * calls one Insert routine, and compares the text in out.Spin and the faked console with the
 * expected text in CRLF form. Most cases set SpinOutput.BlankPending beforehand and check it
 * afterwards, showing whether the insert cleared that flag. The fixture resets the generator when
 * it is built and when it is destroyed, so each row uses a fresh fixture.
 */
#include <gtest/gtest.h>

#include "generator/inserts.h"
#include "generator/reader.h"
#include "generator/spin_output.h"
#include "generator/tables.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace generator;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// A faked shell, a scratch folder as the current directory and an open Spin file in it.
struct SpinFileFixture {
    FakeShell fake;
    ScratchFolder folder;
    // The reset runs before the file opens, so each row starts from run-start records. The Spin
    // file handle lives in the global SpinOutput, so two live fixtures would share it.
    SpinFileFixture() {
        ResetGenerator();
        shell::CreateTextOutput(SpinOutput.SpinFile, "out.Spin");
    }
    // Closes the Spin file and resets the generator again, so globals set by one row or test do
    // not carry into the next.
    ~SpinFileFixture() {
        shell::CloseTextOutput(SpinOutput.SpinFile);
        ResetGenerator();
    }
    // Closes the output before reading, so everything the insert wrote is in the file when it is
    // read.
    std::string Written() {
        shell::CloseTextOutput(SpinOutput.SpinFile);
        return folder.Read("out.Spin");
    }
};

}  // namespace

// The table shows how a large MHZ value maps to a crystal of one sixteenth of it, whatever the PLL
// option: 96MHZ with PLL2 gives 6_000_000 and 100MHZ gives 6_250_000, while 118MHZ gives 7_372_800
// rather than 7_375_000. Values of 5, 6 and 10 MHZ are written as the crystal itself. RC sources
// write only _CLKMODE and drop the PLL and frequency options.
TEST(InsertClkMode, ClockSourcesPllsAndFrequencies) {
    struct Row {
        std::string options;
        // A nonzero count suppresses the defaulting notes but not the written lines, as the first
        // two rows show.
        int32_t errors;
        std::string file, console;
    };
    const std::vector<Row> rows = {
        {"", 0, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 5_000_000\n",
         "Defaulting to XTAL1\nDefaulting to PLL16X\nDefaulting to 5MHz (80MHz)\n"},
        {"", 1, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 5_000_000\n", ""},
        {"/HYDRA", 0, "  _CLKMODE      = XTAL1+PLL8X\n  _XINFREQ      = 10_000_000\n", ""},
        {"/PROTO", 0, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 5_000_000\n", ""},
        {"/DEMO", 0, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 5_000_000\n", ""},
        {"/TAVRIX", 0, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 7_372_800\n", ""},
        // The Spin Stamp's 10 MHz crystal with the 8-times PLL: 80 MHz, not the 160 MHz the
        // defaults would drive it at.
        {"/STAMP", 0, "  _CLKMODE      = XTAL1+PLL8X\n  _XINFREQ      = 10_000_000\n", ""},
        {"/RCFAST", 0, "  _CLKMODE      = RCFAST\n", ""},
        {"/RCSLOW/PLL8/80MHZ", 0, "  _CLKMODE      = RCSLOW\n", ""},
        {"/XTAL1/PLL4/6MHZ", 0, "  _CLKMODE      = XTAL1+PLL4X\n  _XINFREQ      = 6_000_000\n", ""},
        {"/XTAL2/PLL2/96MHZ", 0, "  _CLKMODE      = XTAL2+PLL2X\n  _XINFREQ      = 6_000_000\n", ""},
        {"/XTAL3/PLL8/118MHZ", 0, "  _CLKMODE      = XTAL3+PLL8X\n  _XINFREQ      = 7_372_800\n", ""},
        {"/XINPUT/PLL1/80MHZ", 0, "  _CLKMODE      = XINPUT+PLL1X\n  _XINFREQ      = 5_000_000\n", ""},
        {"/XTAL1/PLL16/100MHZ", 0, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 6_250_000\n", ""},
        {"/XTAL1/PLL16/10MHZ", 0, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 10_000_000\n", ""},
        {"/XTAL1/PLL16/5MHZ", 0, "  _CLKMODE      = XTAL1+PLL16X\n  _XINFREQ      = 5_000_000\n", ""},
        {"/xtal2/pll8x", 0, "  _CLKMODE      = XTAL2+PLL8X\n  _XINFREQ      = 5_000_000\n",
         "Defaulting to 5MHz (80MHz)\n"},
        {"/PLL4", 0, "  _CLKMODE      = XTAL1+PLL4X\n  _XINFREQ      = 5_000_000\n",
         "Defaulting to XTAL1\nDefaulting to 5MHz (80MHz)\n"},
    };
    for (const Row& row : rows) {
        SpinFileFixture fixture;
        // Set after the fixture is built, so the fixture's reset has already run when these values
        // are applied.
        shell::Command.OptionsText = row.options;
        shell::Status.ErrorCount = row.errors;
        SpinOutput.BlankPending = true;
        InsertClkMode();
        EXPECT_EQ(fixture.Written(), Crlf(row.file)) << row.options;
        EXPECT_EQ(fixture.fake.console, Crlf(row.console)) << row.options;
        // Every row writes at least one line, so the pending blank is always consumed.
        EXPECT_FALSE(SpinOutput.BlankPending);
    }
}

// A board preset is expanded in place: the explicit clock, PLL, frequency and TV options are
// appended to OptionsText, so later lookups such as OptionPresent see them.
TEST(InsertClkMode, BoardPresetJoinsTheOptions) {
    SpinFileFixture fixture;
    shell::Command.OptionsText = "/HYDRA";
    InsertClkMode();
    EXPECT_EQ(shell::Command.OptionsText, "/HYDRA/XTAL1/PLL8/10MHZ/TV:12");
    EXPECT_TRUE(shell::OptionPresent("/TV:12"));
}

// "-0" is taken as an unset pin and gets the default of 31 with a note. "+5" is written as given,
// sign included.
TEST(InsertSxPin, DefaultsShowOncePerRun) {
    SpinFileFixture fixture;
    shell::Options.TxPin = "+5";
    shell::Options.RxPin = "-0";
    shell::Status.ErrorCount = 3;  // the pin messages show whatever the error count
    SpinOutput.BlankPending = true;
    InsertSxPin();
    InsertSxPin();  // as for the second input file of the run
    const std::string lines =
        "  SO_PIN        = +5\n  SI_PIN        = 31\n  SX_BAUDRATE   = 9600\n  SX_INVERT     = false\n";
    // Both calls write the same four lines, and the baud rate and invert lines are fixed.
    EXPECT_EQ(fixture.Written(), Crlf(lines + lines));
    EXPECT_EQ(fixture.fake.console, Crlf("Defaulting RX Pin to 31 ( PropPlug Serial In )\n"));
    EXPECT_FALSE(SpinOutput.BlankPending);
    // The default is stored back into Options.RxPin, so the second call finds a set pin and prints
    // no second note.
    EXPECT_EQ(shell::Options.RxPin, "31");
}

// Only "-0" is defaulted, and each defaulted pin gets its own note. "-1" and a signed "+12" are
// written as given, with no note.
TEST(InsertSxPin, BothPinsDefaultedOrGiven) {
    struct Row {
        std::string tx, rx, file, console;
    };
    const std::vector<Row> rows = {
        {"-0", "-0",
         "  SO_PIN        = 30\n  SI_PIN        = 31\n  SX_BAUDRATE   = 9600\n  SX_INVERT     = false\n",
         "Defaulting TX Pin to 30 ( PropPlug Serial Out )\nDefaulting RX Pin to 31 ( PropPlug Serial In )\n"},
        {"9", "8", "  SO_PIN        = 9\n  SI_PIN        = 8\n  SX_BAUDRATE   = 9600\n  SX_INVERT     = false\n", ""},
        {"-1", "+12",
         "  SO_PIN        = -1\n  SI_PIN        = +12\n  SX_BAUDRATE   = 9600\n  SX_INVERT     = false\n", ""},
    };
    for (const Row& row : rows) {
        SpinFileFixture fixture;
        shell::Options.TxPin = row.tx;
        shell::Options.RxPin = row.rx;
        InsertSxPin();
        EXPECT_EQ(fixture.Written(), Crlf(row.file)) << row.tx << " " << row.rx;
        EXPECT_EQ(fixture.fake.console, Crlf(row.console)) << row.tx << " " << row.rx;
    }
}

// "-0" becomes -1 with a note naming no pin. Any other text, including "-1", is written unchanged.
TEST(InsertTvPin, DefaultIsNoPin) {
    struct Row {
        std::string pin, file, console;
    };
    const std::vector<Row> rows = {
        {"-0", "  TV_PIN        = -1\n  TV_PIN        = -1\n", "Defaulting TV Pin to 'None'\n"},
        {"24", "  TV_PIN        = 24\n  TV_PIN        = 24\n", ""},
        {"+12", "  TV_PIN        = +12\n  TV_PIN        = +12\n", ""},
        {"-1", "  TV_PIN        = -1\n  TV_PIN        = -1\n", ""},
    };
    for (const Row& row : rows) {
        SpinFileFixture fixture;
        shell::Options.TvPin = row.pin;
        shell::Command.OptionsText = "/HYDRA/XTAL1/PLL8/10MHZ/TV:12";  // a preset never changes the pin
        SpinOutput.BlankPending = true;
        InsertTvPin();
        // The second call writes the line again but adds no second note, since the console holds
        // one line.
        InsertTvPin();
        EXPECT_EQ(fixture.Written(), Crlf(row.file)) << row.pin;
        EXPECT_EQ(fixture.fake.console, Crlf(row.console)) << row.pin;
        EXPECT_FALSE(SpinOutput.BlankPending);
    }
}

// The newest numbered debugger file wins over lower numbers and over the unnumbered one, so 105
// beats 102. The unnumbered file is used when it is the only match. A lowercase file name still
// yields the capitalised name. With no match, nothing is written and BlankPending stays set.
TEST(InsertCogDebug, NewestDebuggerPresent) {
    struct Row {
        std::vector<std::string> files;
        std::string written;
        bool blankAfter;
    };
    const std::vector<Row> rows = {
        {{"Tavrix_CogDebug_102.Spin", "Tavrix_CogDebug_105.Spin", "Tavrix_CogDebug.Spin"},
         "  debug         : \"Tavrix_CogDebug_105\"\n", false},
        {{"Tavrix_CogDebug.Spin"}, "  debug         : \"Tavrix_CogDebug\"\n", false},
        {{"tavrix_cogdebug_099.spin"}, "  debug         : \"Tavrix_CogDebug_099\"\n", false},
        {{"Other.Spin"}, "", true},
        {{}, "", true},
    };
    for (const Row& row : rows) {
        SpinFileFixture fixture;
        // Files are created empty in the scratch folder, which is the current directory, so only
        // their names matter to the scan.
        for (const std::string& name : row.files) fixture.folder.Write(name, "");
        SpinOutput.BlankPending = true;
        InsertCogDebug();
        EXPECT_EQ(fixture.Written(), Crlf(row.written)) << row.files.size();
        EXPECT_EQ(SpinOutput.BlankPending, row.blankAfter) << row.files.size();
    }
}

// The version is the text after an underscore in the kernel name's last path part, kept as text
// such as "2b7". A one-character suffix, as in "K_1", yields no version, and so do an empty name
// and a name with no underscore.
TEST(InsertKernelVersion, VersionedAndPlainKernels) {
    struct Row {
        std::string kernel, written;
    };
    const std::vector<Row> rows = {
        {"Kernel_110", "  return String( \"Tavrix LccVm 110\" )\n"},
        {"Kernel", "  return String( \"Tavrix LccVm\" )\n"},
        {"kernels\\MyKernel_2b7", "  return String( \"Tavrix LccVm 2b7\" )\n"},
        {"K_1", "  return String( \"Tavrix LccVm\" )\n"},
        {"_123", "  return String( \"Tavrix LccVm 123\" )\n"},
        {"", "  return String( \"Tavrix LccVm\" )\n"},
    };
    for (const Row& row : rows) {
        SpinFileFixture fixture;
        shell::Options.KernelName = row.kernel;
        Input.TemplateName = "Kernel_099";  // the generator file's template does not count
        SpinOutput.BlankPending = true;
        InsertKernelVersion();
        EXPECT_EQ(fixture.Written(), Crlf(row.written)) << row.kernel;
        EXPECT_FALSE(SpinOutput.BlankPending);
    }
}

// Appends ".c" to InputPathBase and keeps the subfolder's backslash as given.
TEST(InsertSourceFile, NamesTheCSource) {
    SpinFileFixture fixture;
    shell::Current.InputPathBase = "sub\\demo";
    SpinOutput.BlankPending = true;
    InsertSourceFile();
    EXPECT_EQ(fixture.Written(), Crlf("  return String( \"sub\\demo.c\" )\n"));
    EXPECT_FALSE(SpinOutput.BlankPending);
}
