/*
 * Tests the help screens and the usage line by comparing the exact console text a fake shell
 * captures. The Screen helper builds a FakeShell, fills the shared Identity, Command.OptionsText
 * and Console.LogExtension globals, runs one screen function and returns what it printed. Only
 * Identity is reset afterwards, so every call sets the options text and log extension again rather
 * than relying on earlier values. Tests either compare a whole screen built with Crlf or search it
 * for fragments whose line ends are already "\r\n".
 */
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using testing_support::Crlf;
using testing_support::FakeShell;

namespace {

// The first line of every screen: the product name and version text that Screen stores in
// Identity, joined as "name ( version )".
const char* const Banner = "Tavrix Industries LCC Bytecode Generator for the Propeller ( 1.10 #0387 )";

// The console text of one help screen of Compile, with the given options and log extension.
std::string Screen(void (*screen)(), const std::string& options, const std::string& logExtension = ".Lcc",
                   const std::string& executable = "C:\\Tools\\Compile.Exe") {
    // The executable path decides the program name on the screens: upper case in the usage line
    // (COMPILE, GEN), and as written in 'Compile.Cmd' or 'Gen.Log'.
    FakeShell fake("C:\\Work\\", executable);
    Identity.productName = "Tavrix Industries LCC Bytecode Generator for the Propeller";
    Identity.versionText = "1.10 #0387";
    shell::Command.OptionsText = options;
    shell::Console.LogExtension = logExtension;
    screen();
    // Identity is put back to a default ProgramIdentity so this product name does not leak into
    // tests that build their own shell.
    Identity = ProgramIdentity();
    // The captured text is copied out here, before the FakeShell goes out of scope.
    return fake.console;
}

}  // namespace

// Both expected lines come to 73 characters. COMPILE gives a 41-character left part plus two
// spaces, and "( or" starts at 43 before a 30-character tail. GEN gives 37 characters padded to 47
// before a 26-character tail. The last block checks that a name too long to fit still leaves one
// space before "( or".
TEST(UsageLine, PaddedByTheProgramName) {
    {
        FakeShell fake("C:\\Work\\", "C:\\Tools\\Compile.Exe");
        EXPECT_EQ(UsageLine(), "Usage : COMPILE filename{.$gn} {/options}  ( or COMPILE @filename{.cmd} )");
    }
    {
        FakeShell fake("C:\\Work\\", "C:\\Tools\\Gen.Exe");
        EXPECT_EQ(UsageLine(), PadColumn("Usage : GEN filename{.$gn} {/options}", 47) + "( or GEN @filename{.cmd} )");
        EXPECT_EQ(UsageLine().find("( or"), 47u);
    }
    {
        FakeShell fake("C:\\Work\\", "C:\\Tools\\AVeryLongProgramNameIndeed.Exe");
        EXPECT_NE(UsageLine().find("{/options} ( or AVERYLONGPROGRAMNAMEINDEED"), std::string::npos);
    }
}

TEST(ShowUsage, WholeScreen) {
    EXPECT_EQ(Screen(ShowUsage, "/?"),
              Crlf(std::string(Banner) + "\n"
                   "\n"
                   "Usage : COMPILE filename{.$gn} {/options}  ( or COMPILE @filename{.cmd} )\n"
                   "\n"
                   "        /SPIN           Create a '*.Lcc.Spin' file as a self-contained program\n"
                   "        /OBJECT         Create a '*.Lcc.Spin' file as a callable object\n"
                   "        /XTALn          Set Crystal Type ( eg, /XTAL1, /RCFAST, /XINPUT )\n"
                   "        /nMHZ           Set Clock or System Speed ( eg, /5MHz, /10MHz, /80MHz )\n"
                   "        /PLLnX          Set PLL ( eg, /PLL8x, /PLL16x )\n"
                   "\n"
                   "        /ADVANCED       Display advanced generator options\n"
                   "\n"
                   "Note : Use \"COMPILE filename /NOTIDY\" to create a .$gn file for TOLVAR use\n"));
    // When the options hold /SHELL, the screen stops after the banner.
    EXPECT_EQ(Screen(ShowUsage, "/?/SHELL"), Crlf(std::string(Banner) + "\n"));
    // With an empty log extension, the output file is named '*.Spin' rather than '*.Lcc.Spin'.
    EXPECT_NE(Screen(ShowUsage, "/?", "").find(
                  "        /SPIN           Create a '*.Spin' file as a self-contained program\r\n"),
              std::string::npos);
}

TEST(ShowAdvancedHelp, OneSection) {
    EXPECT_EQ(Screen(ShowAdvancedHelp, "/ADVANCED:3"),
              Crlf(std::string(Banner) + "\n"
                   "\n"
                   "Usage : COMPILE filename{.$gn} {/options}  ( or COMPILE @filename{.cmd} )\n"
                   "\n"
                   "Advanced code generation options ...\n"
                   "\n"
                   "        /BYTECODE       Generate bytecode executable   ( smallest, slowest )\n"
                   "        /LMM:16         Generate LMM 16-bit executable ( larger  , faster  )\n"
                   "        /LMM:32         Generate LMM 32-bit executable ( largest , fastest )\n"));
    // The log file name in section 4 follows the executable name ('Gen.Log' for Gen.exe), and the
    // usage line is padded as for GEN.
    EXPECT_EQ(Screen(ShowAdvancedHelp, "/ADVANCED:4", "", "C:\\Tools\\Gen.exe"),
              Crlf(std::string(Banner) + "\n"
                   "\n"
                   "Usage : GEN filename{.$gn} {/options}          ( or GEN @filename{.cmd} )\n"
                   "\n"
                   "Advanced control options ...\n"
                   "\n"
                   "        /NOERROR        Do not give an error report\n"
                   "        /LOG            Log code generation process as 'Gen.Log'\n"
                   "        /SHELL          Use when called from another program\n"
                   "        /BATCH          Use when called from within a .Bat file\n"));
    // The lower-case "/advanced:5" still selects section 5, and nothing follows that section's
    // last line.
    std::string five = Screen(ShowAdvancedHelp, "/advanced:5");
    EXPECT_NE(five.find("Command line control options ...\r\n\r\n"
                        "        COMPILE                Repeat last code generation\r\n"
                        "        COMPILE @              Use command line in 'Compile.Cmd'\r\n"
                        "        COMPILE @file{.cmd}    Use command line in '*.Cmd'\r\n"),
              std::string::npos);
    EXPECT_TRUE(EndsWith(five, "'*.Cmd'\r\n"));
}

// Plain /ADVANCED and an unknown section number such as 9 both give the same index of sections 1
// to 5.
TEST(ShowAdvancedHelp, IndexForPlainAdvancedOrAnUnknownNumber) {
    const std::string expected =
        Crlf(std::string(Banner) + "\n"
             "\n"
             "Usage : COMPILE filename{.$gn} {/options}  ( or COMPILE @filename{.cmd} )\n"
             "\n"
             "        /ADVANCED:1     Show advanced output options\n"
             "        /ADVANCED:2     Show advanced configuration options\n"
             "        /ADVANCED:3     Show advanced code generation options\n"
             "        /ADVANCED:4     Show advanced control options\n"
             "        /ADVANCED:5     Show command line control options\n"
             "\n"
             "Note : Use 'Compile /ADVANCED:* > filename.ext' to create a text file\n"
             "       list of all options\n");
    EXPECT_EQ(Screen(ShowAdvancedHelp, "/ADVANCED"), expected);
    EXPECT_EQ(Screen(ShowAdvancedHelp, "/ADVANCED:9"), expected);
}

TEST(ShowAdvancedHelp, AllSectionsWithTitleBox) {
    std::string all = Screen(ShowAdvancedHelp, "/ADVANCED:*");
    // The manual opens with an 80-column box of asterisks around a centred title, then a blank
    // line and the usual banner.
    const std::string box =
        Crlf(std::string(80, '*') + "\n*" + std::string(78, ' ') + "*\n" +
             "*  Manual for the Tavrix Industries LCC Bytecode Generator for the Propeller   *\n" + "*" +
             std::string(78, ' ') + "*\n" + std::string(80, '*') + "\n\n" + Banner + "\n\n");
    EXPECT_EQ(all.substr(0, box.size()), box);
    // Before the numbered sections, the manual lists the help options and then leads straight into
    // the command line control section.
    EXPECT_NE(all.find(Crlf("\nCommand line help options ...\n\n"
                            "        COMPILE /?             Show most common options\n"
                            "        COMPILE /ADVANCED      Show list of advanced options\n"
                            "        COMPILE /ADVANCED:n    Show specific advanced options\n"
                            "        COMPILE /ADVANCED:*    Show all advanced options\n"
                            "\nCommand line control options ...\n")),
              std::string::npos);
    // Each title must be found after the previous one, so the sections print in the order 5, 1, 2,
    // 3, 4. Starting at 0 also requires the first title to come after the box.
    size_t last = 0;
    for (const char* title : {"Command line control options", "Advanced output options",
                              "Advanced configuration options", "Advanced code generation options",
                              "Advanced control options"}) {
        size_t at = all.find(title);
        EXPECT_NE(at, std::string::npos) << title;
        EXPECT_GT(at, last) << title;
        last = at;
    }
    EXPECT_NE(all.find("        /SPIN           Create a '*.Lcc.Spin' file'\r\n"), std::string::npos);
    // The full manual does not include the /ADVANCED:n index.
    EXPECT_EQ(all.find("/ADVANCED:1     Show"), std::string::npos);
    // The manual ends with the last line of section 4, the control options.
    EXPECT_TRUE(EndsWith(all, "        /BATCH          Use when called from within a .Bat file\r\n"));
}
