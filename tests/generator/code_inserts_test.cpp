/*
 * Tests the inserts that write generated sections into the Spin file: the LCC byte image read from
 * the generator file's CODE section, the library, opcode and variable tables taken from Tables,
 * and the PRI method stubs. Each test fills Tables or writes a generator file into the scratch
 * folder, calls one Insert function, and compares the Spin file, trace, console and error count.
 * The LibPtrTable and OpcPtrTable lines pass through the checker, so they are traced and can raise
 * kernel mistakes. InsertLccCode consumes the section up to its ending blank line and leaves the
 * next line for section reading. InsertMethods reads the kernel template named by
 * Input.TemplateName to learn which names a C function must not take.
 */
#include <gtest/gtest.h>

#include "generator/checker.h"
#include "generator/inserts.h"
#include "generator/spin_output.h"
#include "generator/tables.h"
#include "shell/shell.h"
#include "tests/generator/expansion_fixture.h"
#include "tests/support/test_support.h"

using namespace generator;
using testing_support::Crlf;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// One expansion's Spin and trace files in a scratch folder, and the generator file open
// at the first line of its CODE section.
class InsertTest : public ExpansionTest {
protected:
    // Writes the lines with CRLF endings as demo.$gn and opens it as the generator input. The CODE
    // header is left out, so reading starts on the section's first line.
    void OpenCode(const std::string& lines) {
        scratch.Write("demo.$gn", Crlf(lines));
        ASSERT_TRUE(shell::OpenTextInput(Input.GeneratorFile, "demo.$gn"));
    }
    // Returns "<end>" once the file is exhausted, so a row can tell a consumed file from a
    // following section header such as VARS.
    std::string NextGeneratorLine() {
        std::string line;
        return shell::ReadTextLine(Input.GeneratorFile, line) ? line : "<end>";
    }
};

// Column where the ' comment begins on every LCC line, so a line without bytes is 48 spaces
// followed by the comment.
const std::string Spaces48(48, ' ');

// One CODE section case. Lines are written with "\n" and compared after Crlf, so the rows stay
// readable.
struct LccRow {
    std::string name;
    std::string code;      // the CODE section's lines ("\n" ends)
    std::string spin;      // the Spin file ("\n" ends)
    std::string nextLine;  // what section reading meets next
};

}  // namespace

TEST_F(InsertTest, LccCodeWritesTheImage) {
    // Byte lines give a four-digit hex address, the bytes, then the listing text, which lands in
    // the comment after the address. A running byte count is compared with each address. At "0000
    // 01" then "0004 02" the count is 1, so three $00 filler bytes are written. After "00 [10]"
    // the count is 10, so address 000C needs two. An address below the count writes no filler. A
    // run that cannot be parsed is still written, capped at 2147483647, and a negative one frees
    // nothing.
    const std::vector<LccRow> rows = {
        {"byte line with its description",
         "0000    01 02 03        main    ENT\n\nVARS\n",
         "LccCode Byte    $01, $02, $03                   ' 0000  main    ENT\n", "VARS"},
        {"label line of its own waits for the next byte line",
         "0000                    @verylonglabel\n0000    07                      ENT\n\n",
         Spaces48 + "' 0000  @verylonglabel\n" +
             "LccCode Byte    $07                             ' 0000          ENT\n",
         "<end>"},
        {"DATA labels the first byte after it",
         "0000    01 02\nDATA\n0002    05\n0003    06\n\n",
         "LccCode Byte    $01, $02                        ' 0000  \n"
         "LccData Byte    $05                             ' 0002  \n"
         "        Byte    $06                             ' 0003  \n",
         "<end>"},
        {"zero run advances the byte count by its length",
         "0000    00 [10]         @buf    SKIP    LONG[3]\n000A    01\n\n",
         "LccCode Byte    $00 [10]                        ' 0000  @buf    SKIP    LONG[3]\n"
         "        Byte    $01                             ' 000A  \n",
         "<end>"},
        {"gap is filled with zero bytes",
         "0000    01\n0004    02\n\n",
         "LccCode Byte    $01                             ' 0000  \n"
         "        Byte    $00, $00, $00\n"
         "        Byte    $02                             ' 0004  \n",
         "<end>"},
        {"gap after a zero run",
         "0000    00 [10]\n000C    01\n\n",
         "LccCode Byte    $00 [10]                        ' 0000  \n"
         "        Byte    $00, $00\n"
         "        Byte    $01                             ' 000C  \n",
         "<end>"},
        {"gap before the image's first byte: the filler carries LccCode",
         "0000                    main\n0002    01                      ENT\n\n",
         Spaces48 + "' 0000  main\n" + "LccCode Byte    $00, $00\n" +
             "        Byte    $01                             ' 0002          ENT\n",
         "<end>"},
        {"gap before the data part's first byte: the filler carries LccData",
         "0000    01\nDATA\n0003    02\n\n",
         "LccCode Byte    $01                             ' 0000  \n"
         "LccData Byte    $00, $00\n"
         "        Byte    $02                             ' 0003  \n",
         "<end>"},
        {"bytes reaching the end of the line",
         "0000    01 02 03 04 05\n\n",
         "LccCode Byte    $01, $02, $03, $04, $05         ' 0000  \n", "<end>"},
        {"trailing spaces and the END item",
         "0000    09      \n0001                            END     \n\n",
         "LccCode Byte    $09                             ' 0000  \n" + Spaces48 + "' 0001          END\n",
         "<end>"},
        {"a line of spaces ends the section", "0000    01\n    \nCODE\n",
         "LccCode Byte    $01                             ' 0000  \n", "CODE"},
        {"end of file without the empty line", "0000    01", "LccCode Byte    $01                             ' 0000  \n",
         "<end>"},
        {"empty section", "\nSUBS\n", "", "SUBS"},
        {"address behind the byte count writes no filler",
         "0000    01 02\n0001    03\n0003    04\n\n",
         "LccCode Byte    $01, $02                        ' 0000  \n"
         "        Byte    $03                             ' 0001  \n"
         "        Byte    $04                             ' 0003  \n",
         "<end>"},
        // Damaged lines: written as far as they go, never read past their end.
        {"short lines have no bytes", "00\n0000    \n0001\n\n",
         Spaces48 + "' 00  \n" + Spaces48 + "' 0000  \n" + Spaces48 + "' 0001  \n", "<end>"},
        {"non-hexadecimal address reads as 0", "ZZZZ    01\n\n",
         "LccCode Byte    $01                             ' ZZZZ  \n", "<end>"},
        {"odd byte groups are copied", "0000    0\n0001    AB CD\n\n",
         "LccCode Byte    $0                              ' 0000  \n"
         "        Byte    $AB, $CD                        ' 0001  \n",
         "<end>"},
        {"zero run without its bracket", "0000    00 [7\n0007    01\n\n",
         "LccCode Byte    $00 [7]                         ' 0000  \n"
         "        Byte    $01                             ' 0007  \n",
         "<end>"},
        {"negative zero run frees no addresses", "0000    00 [-5]\n0000    01\n\n",
         "LccCode Byte    $00 [-5]                        ' 0000  \n"
         "        Byte    $01                             ' 0000  \n",
         "<end>"},
        {"huge zero run", "0000    00 [99999999999]\nFFFF    01\n\n",
         "LccCode Byte    $00 [2147483647]                ' 0000  \n"
         "        Byte    $01                             ' FFFF  \n",
         "<end>"},
    };
    // Every row starts with BlankPending set and must end with it cleared, even for an empty
    // section, and must print nothing to the console, damaged lines included.
    for (const LccRow& row : rows) {
        SCOPED_TRACE(row.name);
        StartExpansion();
        OpenCode(row.code);
        SpinOutput.BlankPending = true;
        InsertLccCode();
        EXPECT_FALSE(SpinOutput.BlankPending);
        EXPECT_EQ(SpinText(), Crlf(row.spin));
        EXPECT_EQ(NextGeneratorLine(), row.nextLine);
        EXPECT_EQ(fake.console, "");
    }
}

// CODE as the last section: a second LCCCODE insert finds nothing more to write.
TEST_F(InsertTest, LccCodeTwiceAtTheEndOfTheFile) {
    // The first call reads up to the end of the file, so the second finds no line and adds nothing
    // to the Spin file.
    OpenCode("0000    01\n\n");
    InsertLccCode();
    InsertLccCode();
    EXPECT_EQ(SpinText(), Crlf("LccCode Byte    $01                             ' 0000  \n"));
}

// The widest gap four address digits allow is written in full.
TEST_F(InsertTest, LccCodeWidestGap) {
    OpenCode("FFFF    01\n\n");
    InsertLccCode();
    std::string filler = "LccCode Byte    $00";
    for (int i = 1; i < 0xFFFF; ++i) filler += ", $00";
    EXPECT_EQ(SpinText(), filler + "\r\n        Byte    $01                             ' FFFF  \r\n");
}

TEST_F(InsertTest, LibraryTables) {
    // Each entry gives the C name, the linked symbol and an argument count. The names table writes
    // the count, the name and a comment with the index and one "int" per argument; a count of 0 or
    // -1 gets the bare name. The pointer table appends "| n" for any count but 0.
    Tables.LibraryTable = {{"putchar", "_putchar", 1}, {"getc", "_getc", 0}, {"memcpy", "_memcpy", 3},
                           {"neg", "_neg", -1}};
    InsertLibNames();
    EXPECT_EQ(SpinText(), Crlf("LibNames        byte    1, \"putchar\", 0         ' +0    putchar(int)\n"
                               "                byte    0, \"getc\", 0            ' +1    getc\n"
                               "                byte    3, \"memcpy\", 0          ' +2    memcpy(int,int,int)\n"
                               "                byte    -1, \"neg\", 0            ' +3    neg\n"));
    // A fresh expansion empties the files so the pointer table is compared on its own, and the
    // table is filled again before the second insert.
    StartExpansion();
    Tables.LibraryTable = {{"putchar", "_putchar", 1}, {"getc", "_getc", 0}, {"memcpy", "_memcpy", 3},
                           {"neg", "_neg", -1}};
    Mistakes.MarkerWritten = true;
    InsertLibPtrTable();
    EXPECT_EQ(SpinText(), Crlf("LibPtrTable     long    @_putchar       | 1     ' +0    putchar(int)\n"
                               "                long    @_getc                  ' +1    getc\n"
                               "                long    @_memcpy        | 3     ' +2    memcpy(int,int,int)\n"
                               "                long    @_neg           |-1     ' +3    neg\n"));
    // The lines went through the checker: traced, and the table's label is now the last one.
    EXPECT_EQ(TraceText(), Crlf("00000   LibPtrTable\n"
                                "00000                   long    @_putchar       | 1     ' +0    putchar(int)<<<<<<<<<<\n"
                                "00000                   long    @_getc                  ' +1    getc<<<<<<<<<<\n"
                                "00000                   long    @_memcpy        | 3     ' +2    memcpy(int,int,int)<<<<<<<<<<\n"
                                "00000                   long    @_neg           |-1     ' +3    neg<<<<<<<<<<\n"));
    // The table's label is a global label, so the checker now names LibPtrTable in any later
    // finding.
    EXPECT_EQ(Checker.LastGlobalLabel, "LibPtrTable");
    EXPECT_EQ(shell::Status.ErrorCount, 0);
}

// The table lines go through the checker like template lines: an opcode that a damaged
// OPCS line left without a name gives a pointer table word without operand.
TEST_F(InsertTest, TableLinesAreChecked) {
    // An opcode of $C6 with an empty name gives "word" with no operand. Since MarkerWritten stays
    // false, the finding also marks the Spin file and prints the console hint.
    Tables.OpcodeTable = {{0xC6, ""}};
    InsertOpcPtrTable();
    const std::string line = "OpcPtrTable     word                            ' C6";
    EXPECT_EQ(fake.console, "Kernel Mistake : WORD without operand after OpcPtrTable\r\n" + std::string(17, ' ') +
                                line + "\r\n" +
                                "                 Check generated demo.Spin file for error marker\r\n");
    EXPECT_EQ(shell::Status.ErrorCount, 1);
    EXPECT_EQ(SpinText(), Crlf(line + "\n***** ERROR : WORD without operand after OpcPtrTable\n"));
}

TEST_F(InsertTest, MethodStubs) {
    // Each entry gives a hex address, a name and a C signature. A "----" address writes only the
    // header. A void result calls Kernel_Run, any other result returns Kernel_Call. Parameters are
    // named _1, _2… and pushed in order; "(void)" gives none, while "()" and "(char*)" each give
    // one. The output ends with a blank line, so BlankPending is left true.
    Tables.MethodTable = {{"0123", "f", "void(void)"},
                          {"0040", "sum", "int(int,int)"},
                          {"----", "decl", "int(char*)"},
                          {"0050", "g", "int()"},
                          {"0060", "h", "void(int)"}};
    InsertMethods();
    EXPECT_TRUE(SpinOutput.BlankPending);
    EXPECT_EQ(SpinText(), Crlf("PRI f                                           ' void(void)\n"
                               "\n"
                               "  Kernel_Run( @LccCode + $0123 )\n"
                               "\n"
                               "PRI sum( _1, _2 )                               ' int(int,int)\n"
                               "\n"
                               "  Kernel_Push( _1 )\n"
                               "  Kernel_Push( _2 )\n"
                               "  return Kernel_Call( @LccCode + $0040 )\n"
                               "\n"
                               "PRI decl( _1 )                                  ' int(char*)\n"
                               "\n"
                               "PRI g( _1 )                                     ' int()\n"
                               "\n"
                               "  Kernel_Push( _1 )\n"
                               "  return Kernel_Call( @LccCode + $0050 )\n"
                               "\n"
                               "PRI h( _1 )                                     ' void(int)\n"
                               "\n"
                               "  Kernel_Push( _1 )\n"
                               "  Kernel_Run( @LccCode + $0060 )\n"
                               "\n"));
}

// A C function named like a Spin word ("mul", "next", "result") or like an earlier method
// in another case would make the Spin compiler refuse the whole file: it gets no method,
// a comment in its place and a warning naming it; the other methods are written as ever.
TEST_F(InsertTest, MethodsTheSpinCompilerWouldRefuseAreLeftOut) {
    // mul, next, Result and _clkmode match Spin reserved words whatever their case. SQUARE repeats
    // square in another case, and the first spelling keeps its method. muls2 is kept, so only
    // whole names are matched. No finding counts as an error.
    Tables.MethodTable = {{"0010", "mul", "int(int,int)"},   {"0020", "next", "void(void)"},
                          {"0030", "Result", "int(void)"},  {"0040", "main", "void(void)"},
                          {"0050", "square", "int(int)"},   {"0060", "SQUARE", "int(int)"},
                          {"0070", "_clkmode", "int(void)"}, {"0080", "muls2", "int(void)"}};
    InsertMethods();
    const std::string spin = SpinText();
    EXPECT_EQ(spin.find("PRI mul("), std::string::npos);
    EXPECT_EQ(spin.find("PRI next"), std::string::npos);
    EXPECT_EQ(spin.find("PRI Result"), std::string::npos);
    EXPECT_EQ(spin.find("PRI SQUARE"), std::string::npos);
    EXPECT_EQ(spin.find("PRI _clkmode"), std::string::npos);
    EXPECT_NE(spin.find("PRI main"), std::string::npos);
    EXPECT_NE(spin.find("PRI square( _1 )"), std::string::npos);
    EXPECT_NE(spin.find("PRI muls2"), std::string::npos);
    // A left-out method is replaced by a comment that gives the reason and the signature, followed
    // by the usual blank line.
    EXPECT_NE(spin.find(Crlf("' mul: no method, its name is a Spin reserved word ' int(int,int)\n\n")),
              std::string::npos);
    EXPECT_EQ(fake.console,
              Crlf("Warning : no Spin method for the C function 'mul', its name is a Spin reserved word\n"
                   "Warning : no Spin method for the C function 'next', its name is a Spin reserved word\n"
                   "Warning : no Spin method for the C function 'Result', its name is a Spin reserved word\n"
                   "Warning : no Spin method for the C function 'SQUARE', Spin names ignore case, and the "
                   "name is taken\n"
                   "Warning : no Spin method for the C function '_clkmode', its name is a Spin reserved word\n"));
    EXPECT_EQ(shell::Status.ErrorCount, 0);
    EXPECT_TRUE(SpinOutput.BlankPending);
}

// A C function named like a name the kernel template defines would clash with it in the
// Spin file (Spin ignores case): it gets no method, as a Spin word does. The template's
// names are its constants, variables, objects, methods with their parameters, results
// and locals, DAT labels, the names in the inserts' placeholders and the labels the table
// inserts write; not what its preamble, comments, strings, local labels and the METHODS
// placeholder hold.
TEST_F(InsertTest, MethodsNamedLikeTheKernelTemplatesNamesAreLeftOut) {
    // The template holds names in CON, VAR, OBJ, PUB, DAT and in the SXPIN placeholder's body. It
    // also holds decoys the insert must ignore: the preamble above the KERNEL FOR LCC line, '
    // comments, a { } block comment spanning a CON header, strings, a local label and the METHODS
    // placeholder's body.
    scratch.Write("Names.Spin", Crlf("'' A preamble: Preface = 1\n"
                                     "'' <<KERNEL FOR LCC>>\n"
                                     "CON\n"
                                     "  Speed = 3, Limit = 4                ' Quoted = 5\n"
                                     "  #0, Red, Green[2]\n"
                                     "' <<INSERT SXPIN>>\n"
                                     "  SO_PIN = 30\n"
                                     "' <<FINISH SXPIN>>\n"
                                     "VAR\n"
                                     "  long  Command, Table[4]\n"
                                     "  byte  Flag\n"
                                     "OBJ\n"
                                     "  serial[2] : \"FullDuplex\"\n"
                                     "{ Hidden = 1\n"
                                     "CON\n"
                                     "  Covered = 2 }\n"
                                     "PUB Start( pin, Baud ) : ok | i, buffer[4]\n"
                                     "  i := pin { inline } + Baud\n"
                                     "' <<INSERT METHODS>>\n"
                                     "PRI main\n"
                                     "' <<FINISH METHODS>>\n"
                                     "PRI stop\n"
                                     "DAT\n"
                                     "                        org     0\n"
                                     "Entry                   mov     x, par\n"
                                     ":loop                   jmp     #:loop\n"
                                     "Message                 byte    \"Inside ' it\", 0\n"
                                     "x                       long    0\n"));
    // The template is named without its extension; the file written above is Names.Spin.
    Input.TemplateName = "Names";
    struct Clash {
        std::string function, defined;
    };
    // Each pair gives a C name and the template spelling the warning must quote. LccCode, LccData,
    // VarNames and OpcJmpTable are not in the template text, so they come from the labels the
    // table inserts write.
    const std::vector<Clash> clashing = {
        {"speed", "Speed"},     {"LIMIT", "Limit"},     {"red", "Red"},         {"green", "Green"},
        {"so_pin", "SO_PIN"},   {"command", "Command"}, {"table", "Table"},     {"flag", "Flag"},
        {"Serial", "serial"},   {"start", "Start"},     {"PIN", "pin"},         {"baud", "Baud"},
        {"ok", "ok"},           {"I", "i"},             {"buffer", "buffer"},   {"STOP", "stop"},
        {"entry", "Entry"},     {"message", "Message"}, {"X", "x"},             {"lcccode", "LccCode"},
        {"LccData", "LccData"}, {"varnames", "VarNames"}, {"opcjmptable", "OpcJmpTable"},
    };
    const std::vector<std::string> kept = {"preface", "quoted", "hidden", "covered", "inline",
                                           "main",    "loop",   "inside", "it"};
    // Clashing names get address 0010 and kept names 0020; only the names matter here.
    for (const Clash& clash : clashing) Tables.MethodTable.push_back({"0010", clash.function, "int(void)"});
    for (const std::string& name : kept) Tables.MethodTable.push_back({"0020", name, "int(void)"});
    InsertMethods();
    const std::string spin = SpinText();
    std::string warnings;
    for (const Clash& clash : clashing) {
        // The trailing space makes the search match the whole name. With an int(void) signature
        // the header has no parameter list, so "PRI i" cannot match the start of a longer name.
        EXPECT_EQ(spin.find("PRI " + clash.function + " "), std::string::npos) << clash.function;
        warnings += "Warning : no Spin method for the C function '" + clash.function +
                    "', the kernel template defines '" + clash.defined + "'\n";
    }
    for (const std::string& name : kept) EXPECT_NE(spin.find("PRI " + name + " "), std::string::npos) << name;
    EXPECT_EQ(fake.console, Crlf(warnings));
    EXPECT_NE(spin.find(Crlf("' so_pin: no method, the kernel template defines 'SO_PIN' ' int(void)\n\n")),
              std::string::npos);
    EXPECT_EQ(shell::Status.ErrorCount, 0);
}

// The shipped kernel: the names its Spin code defines, read once for all the methods.
TEST_F(InsertTest, MethodsNamedLikeTheShippedKernelsNamesAreLeftOut) {
    // The example kernel shipped with the sources, found relative to the test source folder.
    Input.TemplateName = std::string(TESTS_SOURCE_DIR) + "/../examples/Kernel_110";
    const std::vector<std::string> clashing = {"command", "value",   "address",      "entry",   "fetch",
                                               "stack",   "lcccode", "kernel_start", "max_args"};
    for (const std::string& name : clashing) Tables.MethodTable.push_back({"0010", name, "int(void)"});
    const std::vector<std::string> kept = {"main", "square", "printf"};
    for (const std::string& name : kept) Tables.MethodTable.push_back({"0020", name, "int(void)"});
    InsertMethods();
    const std::string spin = SpinText();
    for (const std::string& name : clashing) {
        EXPECT_EQ(spin.find("PRI " + name + " "), std::string::npos) << name;
        EXPECT_NE(fake.console.find("C function '" + name + "', the kernel template defines"), std::string::npos)
            << name;
    }
    for (const std::string& name : kept) EXPECT_NE(spin.find("PRI " + name + " "), std::string::npos) << name;
}

TEST_F(InsertTest, OpcodeTables) {
    // Only opcodes of $C0 or more enter the three opcode tables, so $84 and $BF are dropped. In
    // OpcNames underscores print as dots (ADD_I32 becomes "ADD.I32"), and the table always ends
    // with a "$00, \"?\"" entry.
    const std::vector<OpcodeEntry> opcodes = {{0x84, "NUM_K1M"}, {0xC5, "ADD_I32"}, {0xC6, "NOP"}, {0xBF, "NUM_X"}};
    Tables.OpcodeTable = opcodes;
    InsertOpcJmpTable();
    EXPECT_EQ(SpinText(), Crlf("OpcJmpTable     jmp     #ADD_I32                ' C5\n"
                               "                jmp     #NOP                    ' C6\n"));
    EXPECT_EQ(shell::Status.ErrorCount, 0);

    // Each table gets a fresh expansion and the opcode list is set again, so every Spin file holds
    // one table only.
    StartExpansion();
    Tables.OpcodeTable = opcodes;
    InsertOpcNames();
    EXPECT_EQ(SpinText(), Crlf("OpcNames        byte    $C5, \"ADD.I32\", 0\n"
                               "                byte    $C6, \"NOP\", 0\n"
                               "                byte    $00, \"?\", 0\n"));

    StartExpansion();
    Tables.OpcodeTable = opcodes;
    InsertOpcPtrTable();
    EXPECT_EQ(SpinText(), Crlf("OpcPtrTable     word    ADD_I32                 ' C5\n"
                               "                word    NOP                     ' C6\n"));
    EXPECT_EQ(TraceText(), Crlf("00000   OpcPtrTable\n"
                                "00000                   word    ADD_I32                 ' C5<<<<<<<<<<\n"
                                "00000                   word    NOP                     ' C6<<<<<<<<<<\n"));
    EXPECT_EQ(shell::Status.ErrorCount, 0);
}

TEST_F(InsertTest, VariableNames) {
    // Each entry gives a size, an address and a name. The address is written as high byte then low
    // byte ($1234 becomes $12, $34). The name is cut at its first space and to at most eight
    // characters, so "@averylongname[4] = 1,2" becomes "@averylo". A closing "byte 0" ends the
    // table.
    Tables.VariableTable = {{4, 0x001C, "@count"}, {1, 0x1234, "@averylongname[4] = 1,2"}, {2, 0x0100, "@x = 5"},
                            {0, 0x0200, ""}};
    InsertVarNames();
    EXPECT_EQ(SpinText(), Crlf("VarNames        byte    4, $00, $1C, \"@count\", 0\n"
                               "                byte    1, $12, $34, \"@averylo\", 0\n"
                               "                byte    2, $01, $00, \"@x\", 0\n"
                               "                byte    0, $02, $00, \"\", 0\n"
                               "                byte    0\n"));
}

// Empty tables: the library and opcode jump and pointer tables vanish, the name tables
// keep their closing line with the label. Every insert but METHODS leaves BlankPending false.
TEST_F(InsertTest, EmptyTables) {
    struct Row {
        const char* name;
        void (*insert)();
        std::string spin;
        bool blankPending;
    };
    // With only $84 in OpcodeTable the jump and pointer tables have nothing to write, while
    // OpcNames still writes its closing entry under its label.
    const std::vector<Row> rows = {
        {"LIBNAMES", InsertLibNames, "", false},
        {"LIBPTRTABLE", InsertLibPtrTable, "", false},
        {"METHODS", InsertMethods, "", true},
        {"OPCJMPTABLE", InsertOpcJmpTable, "", false},
        {"OPCNAMES", InsertOpcNames, "OpcNames        byte    $00, \"?\", 0\n", false},
        {"OPCPTRTABLE", InsertOpcPtrTable, "", false},
        {"VARNAMES", InsertVarNames, "VarNames        byte    0\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Running each insert with BlankPending both false and true shows that the value
        // afterwards is set by the insert alone. An empty table writes no trace lines.
        for (bool before : {false, true}) {
            StartExpansion();
            Tables.OpcodeTable = {{0x84, "NUM_K1M"}};  // no opcode of $C0 or more
            SpinOutput.BlankPending = before;
            row.insert();
            EXPECT_EQ(SpinOutput.BlankPending, row.blankPending);
            EXPECT_EQ(SpinText(), Crlf(row.spin));
            EXPECT_EQ(TraceText(), "");
        }
    }
}
