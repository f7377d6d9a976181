// The help screens of Compile: the usage screen ("/?") and the advanced help
// ("/ADVANCED", "/ADVANCED:n", "/ADVANCED:*"). They only print; the caller ends the run.
//
// The screens are tables of lines. An empty line is a blank-line request, and three
// markers stand for texts known only at run time: {NAME} the upper-cased program name,
// {Name} the program name as spelled, {EXT} the log extension (".Lcc" or empty). A line
// "{BOARDS}" stands for the boards' lines of the board table.
#include <algorithm>

#include "shell/shell.h"

namespace shell {

namespace {

// Pairs a line table with its length, so that sections of different sizes fit in one array and
// print through one routine.
struct HelpLines {
    const char* const* lines;
    size_t count;
};

// Takes the count from the array's own type, so it cannot drift from the table; a ten-line table
// gives count 10.
template <size_t N>
constexpr HelpLines Lines(const char* const (&lines)[N]) {
    return {lines, N};
}

const char* const UsageOptions[] = {
    "",
    "        /SPIN           Create a '*{EXT}.Spin' file as a self-contained program",
    "        /OBJECT         Create a '*{EXT}.Spin' file as a callable object",
    "        /XTALn          Set Crystal Type ( eg, /XTAL1, /RCFAST, /XINPUT )",
    "        /nMHZ           Set Clock or System Speed ( eg, /5MHz, /10MHz, /80MHz )",
    "        /PLLnX          Set PLL ( eg, /PLL8x, /PLL16x )",
    "",
    "        /ADVANCED       Display advanced generator options",
    "",
    "Note : Use \"COMPILE filename /NOTIDY\" to create a .$gn file for TOLVAR use",
};

const char* const CommandLineHelp[] = {
    "Command line help options ...",
    "",
    "        {NAME} /?             Show most common options",
    "        {NAME} /ADVANCED      Show list of advanced options",
    "        {NAME} /ADVANCED:n    Show specific advanced options",
    "        {NAME} /ADVANCED:*    Show all advanced options",
    "",
};

const char* const OutputOptions[] = {
    "Advanced output options ...",
    "",
    "        /BINARY         Create a '*{EXT}.Binary' file",
    "        /EEPROM         Create a '*{EXT}.Eeprom' file",
    "        /SPIN           Create a '*{EXT}.Spin' file'",
    "",
    "        /OBJECT         Create a callable object",
    "        /TEST           Create a self-contained testable program",
    "        /DEBUG          Create a self-contained kernel debugger",
    "",
};

// Its "{BOARDS}" line is not printed as text: PrintHelpLines puts the board lines in its place.
const char* const ConfigurationOptions[] = {
    "Advanced configuration options ...",
    "",
    "{BOARDS}",
    "",
    "        /XTALn          Set Crystal Type ( eg, /XTAL1, /RCFAST, /XINPUT )",
    "        /nMHZ           Set Clock or System Speed ( eg, /5MHz, /10MHz, /80MHz )",
    "        /PLLnnx         Set PLL ( eg, /PLL8x, /PLL16x )",
    "",
    "        /TV:pin         Set pin for TV display ( eg /TV:12, /TV12 )",
    "        /TX:pin         Set pin for Serial Out ( eg /TX:30, /TX30 )",
    "        /RX:pin         Set pin for Serial In  ( eg /RX:31, /RX31 )",
    "",
};

const char* const CodeGenerationOptions[] = {
    "Advanced code generation options ...",
    "",
    "        /BYTECODE       Generate bytecode executable   ( smallest, slowest )",
    "        /LMM:16         Generate LMM 16-bit executable ( larger  , faster  )",
    "        /LMM:32         Generate LMM 32-bit executable ( largest , fastest )",
    "",
};

const char* const ControlOptions[] = {
    "Advanced control options ...",
    "",
    "        /NOERROR        Do not give an error report",
    "        /LOG            Log code generation process as '{Name}{EXT}.Log'",
    "        /SHELL          Use when called from another program",
    "        /BATCH          Use when called from within a .Bat file",
    "",
};

const char* const CommandLineControlOptions[] = {
    "Command line control options ...",
    "",
    "        {NAME}                Repeat last code generation",
    "        {NAME} @              Use command line in '{Name}.Cmd'",
    "        {NAME} @file{.cmd}    Use command line in '*.Cmd'",
    "",
};

// The sections of the advanced help, in the order they are tested and shown. Columns:
// the section's "/ADVANCED:" number, its lines.
struct HelpSection {
    char number;
    HelpLines lines;
};

// In the partial help, the first section whose number was given is the only one shown. Because '5'
// is tested first, "/ADVANCED:1/ADVANCED:5" shows section 5 alone; with "/ADVANCED:*" every
// section prints in this order, so section 5 comes first.
const HelpSection AdvancedSections[] = {
    {'5', Lines(CommandLineControlOptions)}, {'1', Lines(OutputOptions)},         {'2', Lines(ConfigurationOptions)},
    {'3', Lines(CodeGenerationOptions)},     {'4', Lines(ControlOptions)},
};

const char* const AdvancedIndex[] = {
    "        /ADVANCED:1     Show advanced output options",
    "        /ADVANCED:2     Show advanced configuration options",
    "        /ADVANCED:3     Show advanced code generation options",
    "        /ADVANCED:4     Show advanced control options",
    "        /ADVANCED:5     Show command line control options",
    "",
    "Note : Use '{Name} /ADVANCED:* > filename.ext' to create a text file",
    "       list of all options",
};

// Each new search starts after the text just inserted, so a value that itself contains the marker
// is not replaced again and the loop ends. An empty value searches again from the same spot, which
// is also fine.
void ReplaceAll(std::string& text, const std::string& marker, const std::string& value) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
}

// Boards with no help text are left out. The others are ordered by helpRank, not by their place in
// the board table.
void PrintBoardLines() {
    std::vector<const Board*> listed;
    for (const Board& board : Boards())
        if (board.helpText) listed.push_back(&board);
    std::sort(listed.begin(), listed.end(), [](const Board* a, const Board* b) { return a->helpRank < b->helpRank; });
    for (const Board* board : listed) PrintLine(OptionHelpLine(OptionName(board->option), board->helpText));
}

// Only a line that is exactly "{BOARDS}" expands; any other line goes through HelpLine for its
// markers.
void PrintHelpLines(const HelpLines& help) {
    for (size_t i = 0; i < help.count; ++i) {
        if (std::string(help.lines[i]) == "{BOARDS}")
            PrintBoardLines();
        else
            PrintLine(HelpLine(help.lines[i]));
    }
}

// Printed only with "/ADVANCED:*", so the complete listing, for example one redirected to a file,
// opens with a titled box.
void PrintTitleBox() {
    const std::string stars(80, '*');
    const std::string side = PadColumn("*", 79) + "*";
    PrintLine(stars);
    PrintLine(side);
    PrintLine(PadColumn("*  Manual for the " + Identity.productName, 79) + "*");
    PrintLine(side);
    PrintLine(stars);
    PrintLine("");
}

}  // namespace

// Every occurrence of each marker is replaced. With an empty log extension "*{EXT}.Spin" reads
// "*.Spin".
std::string HelpLine(const std::string& text) {
    std::string line = text;
    ReplaceAll(line, "{NAME}", UpperCase(ProgramName()));
    ReplaceAll(line, "{Name}", ProgramName());
    ReplaceAll(line, "{EXT}", Console.LogExtension);
    return line;
}

// The eight-space indent and the 16-column option field match the hand-written table lines; for
// example, "/SPIN" is followed by eleven spaces.
std::string OptionHelpLine(const std::string& option, const std::string& text) {
    return "        " + PadColumn(option, 16) + text;
}

std::string UsageLine() {
    std::string name = UpperCase(ProgramName());
    // The name appears again after the padded part, so the pad width shrinks by the name's length.
    // For "Compile" the width is 43.
    int width = 50 - static_cast<int>(ProgramName().size());
    return PadColumn("Usage : " + name + " filename{.$gn} {/options}", width) + "( or " + name + " @filename{.cmd} )";
}

void ShowUsage() {
    PrintLine(BannerLine());
    // Under /SHELL the usage screen is cut down to the banner line.
    if (OptionPresent(Option::Shell)) return;
    PrintLine("");
    PrintLine(UsageLine());
    PrintHelpLines(Lines(UsageOptions));
}

void ShowAdvancedHelp() {
    bool all = OptionPresent(Option::AdvancedAll);
    if (all) PrintTitleBox();
    PrintLine(BannerLine());
    PrintLine("");
    PrintLine(UsageLine());
    PrintLine("");
    if (all) PrintHelpLines(Lines(CommandLineHelp));
    PrintLine("");
    for (const HelpSection& section : AdvancedSections) {
        // Tests the option text built from the section number, such as "/ADVANCED:3".
        if (!all && !OptionPresent(OptionName(Option::Advanced) + ":" + section.number)) continue;
        PrintHelpLines(section.lines);
        // Stops after the first requested section, so the index below is skipped.
        if (!all) return;
    }
    // Reached in the partial help only when no known section number was given, as with a bare
    // "/ADVANCED". The index then lists the numbers to ask for.
    if (!all) PrintHelpLines(Lines(AdvancedIndex));
}

}  // namespace shell
