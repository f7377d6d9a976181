#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/front.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace builder;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::TextLines;

namespace {

struct Source {
    std::string name, lcc;
};

std::vector<LccUnit> Units(const std::vector<Source>& sources) {
    std::vector<LccUnit> units;
    for (const Source& source : sources) units.push_back(LccUnitFromText(source.name, TextLines(source.lcc)));
    return units;
}

std::string Rewritten(const std::vector<LccUnit>& units, const ProgramFacts& program, size_t u) {
    std::string text;
    for (const OutputLine& line : RewrittenLines(units[u], program, u)) text += line.text + "\n";
    return text;
}

const std::string Main = "code\nexport main\nproc main 0 0\nLABELV $1\nendproc main 0 0\n";

}  // namespace

// A static name another file also has gets a name of its own in its file; the exported
// one keeps its name, and every use in the file follows.
TEST(FrontProgram, StaticsOfTheSameNameAreKeptApart) {
    FakeShell fake;
    shell::Status.ErrorCount = 0;
    const std::vector<LccUnit> units = Units({
        {"a.lcc",
         "data\nalign 4\nLABELV local\nbyte 4 1\ncode\nproc helper 0 0\nADDRGP4 local+4\nINDIRI4\nRETI4\n"
         "endproc helper 0 0\nexport main\nproc main 0 0\nADDRGP4 helper\nCALLI4\nLABELV $1\nendproc main 0 0\n"},
        {"b.lcc",
         "data\nexport local\nalign 4\nLABELV local\nbyte 4 2\ncode\nproc helper 0 0\nADDRGP4 local\nINDIRI4\n"
         "RETI4\nendproc helper 0 0\n"},
        {"c.lcc", "code\nproc only 0 0\nCNSTI4 0\nRETI4\nendproc only 0 0\n"},
    });
    const ProgramFacts program = JoinUnits(units);
    EXPECT_EQ(fake.console, "");
    EXPECT_EQ(Rewritten(units, program, 0),
              "data\nalign 4\nLABELV local@1\nbyte 4 1\ncode\nproc helper@1 0 0\nADDRGP4 local@1\nCNSTI4 4\nADDP4\n"
              "INDIRI4\nRETI4\nendproc helper@1 0 0\nexport main\nproc main 0 0\nADDRGP4 helper@1\nCALLI4\npop\n"
              "LABELV $1\nendproc main 0 0\n");
    EXPECT_EQ(Rewritten(units, program, 1),
              "data\nexport local\nalign 4\nLABELV local\nbyte 4 2\ncode\nproc helper@2 0 0\nADDRGP4 local\nINDIRI4\n"
              "RETI4\nendproc helper@2 0 0\n");
    EXPECT_TRUE(program.renames[2].empty());  // a static no other file names keeps its name
    EXPECT_EQ(StoreName("local", "@", program.renames[0]), "local@1");
    EXPECT_EQ(StoreName("$7", "@1_", program.renames[1]), "@1_7");
    EXPECT_EQ(StoreName("local", "@1_", program.renames[1]), "local");
}

// An import of a name another file defines goes; of the rest, the first of each name
// stays, for the kernel's library to supply.
TEST(FrontProgram, ImportsBindToTheDefiningFileOrTheLibrary) {
    FakeShell fake;
    shell::Status.ErrorCount = 0;
    const std::vector<LccUnit> units = Units({
        {"a.lcc", Main + "proc f 0 0\nADDRGP4 shared\nINDIRI4\nARGI4\nADDRGP4 putchar\nCALLI4\nendproc f 0 0\n"
                         "import putchar\nimport shared\n"},
        {"b.lcc",
         "data\nexport shared\nalign 4\nLABELV shared\nbyte 4 7\ncode\nproc g 0 0\nADDRGP4 putchar\n"
         "CALLI4\nADDRGP4 abs\nCALLI4\nendproc g 0 0\nimport abs\nimport putchar\n"},
    });
    const ProgramFacts program = JoinUnits(units);
    EXPECT_EQ(fake.console, "");
    EXPECT_EQ(program.libraryImports, (std::vector<std::string>{"putchar", "abs"}));
    EXPECT_EQ(program.droppedImports[0], (std::unordered_set<std::string>{"shared"}));
    EXPECT_EQ(program.droppedImports[1], (std::unordered_set<std::string>{"putchar"}));
    EXPECT_NE(Rewritten(units, program, 0).find("import putchar\n"), std::string::npos);
    EXPECT_EQ(Rewritten(units, program, 0).find("import shared"), std::string::npos);
}

TEST(FrontProgram, Refusals) {
    FakeShell fake;
    struct Row {
        std::vector<Source> sources;
        std::string errors;
    };
    const std::string variable =
        "' is an external variable that no input file defines; define it (without extern) in one of them\n";
    const std::vector<Row> rows = {
        {{{"a.lcc", Main + "data\nexport count\nalign 4\nLABELV count\nbyte 4 1\n"},
          {"b.lcc", "file \"b.c\"\nline 1\ndata\nexport count\nalign 4\nLABELV count\nbyte 4 2\n"}},
         "b.c:1: 'count' is defined in a.lcc too; define it in one input file (extern elsewhere), or make it static\n"},
        // a variable no file defines, by its first use; also when its address is data
        {{{"a.lcc", Main + "proc f 0 0\nfile \"a.c\"\nline 9\nADDRGP4 ticks\nINDIRI4\nRETI4\nendproc f 0 0\n"
                           "import ticks\n"}},
         "a.c:9: 'ticks" + variable},
        {{{"a.lcc", Main + "data\nalign 4\nLABELV p\naddress ticks\nimport ticks\n"}}, "a.lcc:9: 'ticks" + variable},
        // a routine no file defines is known by a call, in any file
        {{{"a.lcc", Main + "data\nalign 4\nLABELV p\naddress abs\nimport abs\n"},
          {"b.lcc", "code\nproc g 0 0\nADDRGP4 abs\nCALLV\nendproc g 0 0\nimport abs\n"}},
         ""},
        {{{"a.lcc", "code\nexport f\nproc f 0 0\nendproc f 0 0\n"}}, "No function main in the input files\n"},
        {{{"a.lcc", "code\nproc main 0 0\nendproc main 0 0\n"}, {"b.lcc", Main}}, ""},
    };
    for (const Row& row : rows) {
        fake.console.clear();
        shell::Status.ErrorCount = 0;
        JoinUnits(Units(row.sources));
        EXPECT_EQ(fake.console, Crlf(row.errors)) << row.sources[0].lcc;
    }
}

// A signature from what the stack code shows: the return type of the function's value
// returns (else of its calls, else void); a parameter per 4-byte slot up to the last one
// read or passed, typed by its first load or store (else by a call's argument, else int).
TEST(FrontProgram, Signatures) {
    FakeShell fake;
    shell::Status.ErrorCount = 0;
    const std::vector<LccUnit> units = Units({
        {"a.lcc",
         "code\nexport add\nproc add 0 0\nADDRFP4 0\nINDIRI4\nADDRFP4 4\nINDIRU4\nADDI4\nRETI4\nendproc add 0 0\n"
         // a char parameter: narrowed in place after the promoted load
         "export narrow\nproc narrow 0 0\nADDRFP4 0\nADDRFP4 0\nINDIRI4\nCVII1 4\nASGNI1\nADDRFP4 0\nINDIRI1\n"
         "CVII4 1\nRETI4\nendproc narrow 0 0\n"
         // never returns a value itself; unused second parameter
         "export loop\nproc loop 0 0\nLABELV $1\nADDRGP4 $1\nJUMPV\nendproc loop 0 0\n"
         "export text\nproc text 0 0\nADDRFP4 0\nINDIRP4\nRETP4\nendproc text 0 0\n"
         "export half\nproc half 0 0\nADDRFP4 0\nINDIRF4\nRETF4\nendproc half 0 0\n"
         "export none\nproc none 0 0\nendproc none 0 0\n"
         "proc hidden 0 0\nendproc hidden 0 0\n"
         "export main\nproc main 0 0\nCNSTI4 1\nARGI4\nCNSTI4 2\nARGI4\nADDRLP4 0\nADDRGP4 loop\nCALLI4\nASGNI4\n"
         "CNSTI4 65\nARGI4\nADDRGP4 putchar\nCALLI4\nADDRGP4 none\nCALLV\nendproc main 0 0\nimport putchar\n"},
    });
    const ProgramFacts program = JoinUnits(units);
    EXPECT_EQ(fake.console, "");
    EXPECT_EQ(SignatureLines(units, program),
              (std::vector<std::string>{
                  "function add = int function(int,unsigned int)", "function narrow = int function(int)",
                  "function loop = int function(int,int)", "function text = char * function(char *)",
                  "function half = float function(float)", "function none = void function(void)",
                  "function main = void function(void)", "function putchar = int function(int)"}));
}
