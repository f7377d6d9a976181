// The help screens of Build.
#include <gtest/gtest.h>

#include "builder/build.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using testing_support::Crlf;
using testing_support::FakeShell;

namespace {

// Runs one help screen under a faked shell and returns what it wrote to the console. The product
// name, version text, options text and log extension are set first, so every screen's banner and
// file names are fixed.
std::string Screen(void (*screen)(), const std::string& options) {
    FakeShell fake("C:\\Work\\", "C:\\Tools\\Build.Exe");
    shell::Identity.productName = "Tavrix Industries LCC Tool Chain Driver for the Propeller";
    shell::Identity.versionText = "1.10 #0001";
    shell::Command.OptionsText = options;
    // The advanced screen's /LOG and /IDE lines checked below show this extension in their file
    // names, as 'Program.Lcc.Log' and 'Build.Lcc.Ide'.
    shell::Console.LogExtension = ".Lcc";
    screen();
    // Restores the default identity so that later tests do not see the product name and version
    // set here.
    shell::Identity = shell::ProgramIdentity();
    return fake.console;
}

// The product name and version text that Screen sets, joined as "name ( version )".
const char* const Banner = "Tavrix Industries LCC Tool Chain Driver for the Propeller ( 1.10 #0001 )\n";

}  // namespace

// The boards' line comes from the tool shell's board table.
TEST(ShowBuildUsage, WholeScreen) {
    EXPECT_EQ(Screen(builder::ShowBuildUsage, "/?"),
              Crlf(std::string(Banner) +
                   "\n"
                   "Usage : BUILD filename{.c|.lcc} {/options}   ( or BUILD @filename{.cmd} )\n"
                   "\n"
                   "        /RUN            Run the program in the simulator ( spinsim )\n"
                   "        /STEPS:n        Stop the simulator after n steps\n"
                   "        /NOTIDY         Keep every intermediate file\n"
                   "        /LIST           Write a listing as '*.Lst'\n"
                   "\n"
                   "        /PROTO          Build for Parallax Proto Board ( or /DEMO, /HYDRA, /TAVRIX )\n"
                   "        /XTALn          Set Crystal Type ( eg, /XTAL1, /RCFAST, /XINPUT )\n"
                   "        /nMHZ           Set Clock or System Speed ( eg, /5MHz, /10MHz, /80MHz )\n"
                   "        /PLLnX          Set PLL ( eg, /PLL8x, /PLL16x )\n"
                   "\n"
                   "        /ADVANCED       Display advanced build options\n"
                   "\n"
                   "Note : 'BUILD hello /RUN' makes hello.Spin and hello.binary from hello.c and runs it\n"));
    // When the options also hold /SHELL, only the banner is written and the usage text is left
    // out.
    EXPECT_EQ(Screen(builder::ShowBuildUsage, "/?/SHELL"), Crlf(Banner));
}

TEST(ShowBuildAdvancedHelp, MarkersReplaced) {
    // Only chosen lines are looked for, each ending in "\r\n" as the console holds them.
    std::string screen = Screen(builder::ShowBuildAdvancedHelp, "/ADVANCED");
    EXPECT_NE(screen.find("        /TOOLS:folder   Look for the programs BUILD runs in this folder first\r\n"),
              std::string::npos);
    EXPECT_NE(screen.find("        /LOG            Log each program's work as 'Program.Lcc.Log'\r\n"), std::string::npos);
    EXPECT_NE(screen.find("        /IDE            Write the error count as 'Build.Lcc.Ide' beside BUILD\r\n"),
              std::string::npos);
}
