// The help screens of Build: "/?" shows the options most runs need, "/ADVANCED" every
// option Build reads itself and how the others reach the stages. They only print; the
// caller ends the run.
//
// The screens are tables of lines. An empty line is a blank-line request; "{NAME}" stands
// for the upper-cased program name, "{Name}" for the name as spelled and "{EXT}" for the
// log extension (".Lcc" or empty) (shell::HelpLine). A line "{BOARDS}" stands for one line
// naming the boards of the tool shell's board table.
#include "builder/build.h"
#include "shell/shell.h"

namespace builder {

namespace {

const char* const UsageOptions[] = {
    "        /RUN            Run the program in the simulator ( spinsim )",
    "        /STEPS:n        Stop the simulator after n steps",
    "        /NOTIDY         Keep every intermediate file",
    "        /LIST           Write a listing as '*.Lst'",
    "",
    "{BOARDS}",
    "        /XTALn          Set Crystal Type ( eg, /XTAL1, /RCFAST, /XINPUT )",
    "        /nMHZ           Set Clock or System Speed ( eg, /5MHz, /10MHz, /80MHz )",
    "        /PLLnX          Set PLL ( eg, /PLL8x, /PLL16x )",
    "",
    "        /ADVANCED       Display advanced build options",
    "",
    "Note : '{NAME} hello /RUN' makes hello.Spin and hello.binary from hello.c and runs it",
};

const char* const AdvancedOptions[] = {
    "Build options ...",
    "",
    "        /RUN            Run the program in the simulator ( spinsim )",
    "        /STEPS:n        Stop the simulator after n steps",
    "        /NOTIDY         Keep every intermediate file ( .lcc .$bi .$bo .$gn ... )",
    "        /TOOLS:folder   Look for the programs {NAME} runs in this folder first",
    "        /CLIB:folder    Take the C runtime from this folder",
    "",
    "Options for every stage ...",
    "",
    "        /KERNEL:name    Use this kernel template ( eg /KERNEL:110 )",
    "        /LIST           Write a listing as '*.Lst'",
    "        /LOG            Log each program's work as 'Program{EXT}.Log'",
    "        /VERBOSE        Detail each stage and show the commands run",
    "        ( and every option that 'COMPILE /ADVANCED:*' lists )",
    "",
    "Control options ...",
    "",
    "        /NOERROR        Do not give an error report",
    "        /IDE            Write the error count as '{Name}{EXT}.Ide' beside {NAME}",
    "        /SHELL          Use when called from another program",
    "        /BATCH          Use when called from within a .Bat file",
    "",
    "Note : {NAME} exits with status 1 when the program was not built",
};

// The first board of the table that has a help text, with the others after it in the
// table's order (the order of Build's line, which is not that of Compile's help list).
std::string BoardsLine() {
    std::vector<const shell::Board*> listed;
    for (const shell::Board& board : shell::Boards())
        if (board.helpText) listed.push_back(&board);
    if (listed.empty()) return "";
    std::string others;
    for (size_t i = 1; i < listed.size(); ++i)
        others += (i > 1 ? ", " : "") + shell::OptionName(listed[i]->option);
    std::string line = shell::OptionHelpLine(shell::OptionName(listed[0]->option), listed[0]->helpText);
    return others.empty() ? line : line + " ( or " + others + " )";
}

template <size_t N>
void PrintHelpLines(const char* const (&lines)[N]) {
    for (const char* text : lines)
        shell::PrintLine(std::string(text) == "{BOARDS}" ? BoardsLine() : shell::HelpLine(text));
}

// The banner and the usage line; false for a calling program, which gets the banner only.
bool PrintHeading() {
    shell::PrintLine(shell::BannerLine());
    if (shell::OptionPresent(shell::Option::Shell)) return false;
    std::string name = shell::UpperCase(shell::ProgramName());
    int width = 50 - static_cast<int>(name.size());
    shell::PrintLine("");
    shell::PrintLine(shell::PadColumn("Usage : " + name + " filename{.c|.lcc} {/options}", width) + "( or " + name +
                     " @filename{.cmd} )");
    shell::PrintLine("");
    return true;
}

}  // namespace

void ShowBuildUsage() {
    if (PrintHeading()) PrintHelpLines(UsageOptions);
}

void ShowBuildAdvancedHelp() {
    if (PrintHeading()) PrintHelpLines(AdvancedOptions);
}

}  // namespace builder
