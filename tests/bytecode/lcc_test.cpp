/*
 * Drives the lcc text converter through BytecodeLoad with "From Lcc". It checks the slots appended
 * to the bytecode store, the console messages, and the data records kept for lines that produce no
 * code. Convert writes each case to a scratch file with CRLF endings and reloads a fresh store, so
 * cases never see each other's slots. Each load begins with an opening jump to main, which Convert
 * skips. Later tests cover two loads sharing one store with separate label prefixes, the log
 * trace, a missing input file, and the quoting of printable CHAR values by AppendInstruction.
 */
#include <gtest/gtest.h>

#include "bytecode/store.h"
#include "shell/shell.h"
#include "tests/bytecode/store_fixture.h"
#include "tests/support/test_support.h"

using namespace bytecode;
using testing_support::Crlf;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;

namespace {

// Converts lcc lines ("\n" separated) in a fresh store; returns the slots after the
// opening jump to main as "opcode prefix|operand".
std::vector<std::string> Convert(const ScratchFolder& folder, const std::string& lcc) {
    // BytecodeLoad reads "t.lcc" for "t.c", replacing the extension.
    folder.Write("t.lcc", Crlf(lcc));
    store_fixture::ResetStore();
    BytecodeLoad("t.c", ".lcc", "From Lcc");
    std::vector<std::string> slots;
    // Slots are numbered from 1 and the first two hold the opening jump, so converted text starts
    // at slot 3; an empty result means the lines produced no code.
    for (int32_t n = 3; n <= Bytecode.codeCount; ++n)
        slots.push_back(Slot(n).opcode + " " + Slot(n).prefix + "|" + Slot(n).operand);
    return slots;
}

}  // namespace

TEST(LccConversion, Operators) {
    FakeShell fake;
    ScratchFolder folder;
    // Each case is one or more lcc lines, the slots they produce and the expected console text.
    // Unknown operators are still stored with their text and reported as an unknown LCC bytecode.
    struct Row {
        // A call whose result is dropped by a following pop becomes JSI, as CALLV does, and a lone
        // pop produces nothing. A comparison pushes its target label's address, then jumps on the
        // typed condition, with U4 compared as I32. Conversions name source and target types, so
        // CVIU4 gives S2I.I32 and CVFI4 gives F2S.S32.
        std::string lcc;
        std::vector<std::string> slots;
        // An unknown typed operator is reported with its mnemonic and type apart, as 'FOO .S32'.
        // An operator whose type has no suffix, such as F8 or B, is kept whole, and a conversion
        // with no type letters yields "S2" without a message.
        std::string errors;  // console text
    };
    // "$" labels become "@" operands, and global, local and argument addresses push pointers with
    // #MEM+, #LOC+ and #ARG+. A negative pointer constant becomes an SPR push of the special
    // register numbered by its magnitude, so -500 names OUTA. A value outside 496 to 514, or one
    // with a fraction, keeps its text and reports an invalid direct memory access. A positive
    // fraction stays a plain NUM push.
    const std::vector<Row> rows = {
        {"ADDRGP4 x", {"NUM.P32 #MEM+|x"}, ""},
        {"ADDRGP4 $3", {"NUM.P32 #MEM+|@3"}, ""},
        {"ADDRLP4 0", {"NUM.P32 #LOC+|0"}, ""},
        {"ADDRFP4 4", {"NUM.P32 #ARG+|4"}, ""},
        {"CNSTI4 5", {"NUM.S32 #|5"}, ""},
        {"CNSTU1 255", {"NUM.I08 #|255"}, ""},
        {"CNSTI2 -3", {"NUM.S16 #|-3"}, ""},
        {"CNSTF4 1.5", {"NUM.F32 #|1.5"}, ""},
        {"CNSTP4 0", {"NUM.P32 #|0"}, ""},
        {"CNSTP2 12", {"NUM.P16 #|12"}, ""},
        {"CNSTP4 -500", {"SPR.P32 #|OUTA"}, ""},
        {"CNSTP4 -496", {"SPR.P32 #|PAR"}, ""},
        {"CNSTP2 -514", {"SPR.P16 #|CHIPVER"}, ""},
        {"CNSTP4 -1", {"SPR.P32 #|-1"}, "Invalid direct memory access\n"},
        {"CNSTP4 -515", {"SPR.P32 #|-515"}, "Invalid direct memory access\n"},
        {"CNSTP4 -99999999999", {"SPR.P32 #|-99999999999"}, "Invalid direct memory access\n"},
        // The sign and the register are those of the value as written, not rounded.
        {"CNSTP4 -0.4", {"SPR.P32 #|-0.4"}, "Invalid direct memory access\n"},
        {"CNSTP4 -500.4", {"SPR.P32 #|-500.4"}, "Invalid direct memory access\n"},
        {"CNSTP4 -499.6", {"SPR.P32 #|-499.6"}, "Invalid direct memory access\n"},
        {"CNSTP4 0.4", {"NUM.P32 #|0.4"}, ""},
        {"INDIRI2", {"GTI.S16 |"}, ""},
        {"ASGNI4", {"PTI.S32 |"}, ""},
        {"ARGP4", {"ARG.P32 |"}, ""},
        {"CALLI4", {"JFI.S32 |"}, ""},
        {"CALLV", {"JSI |"}, ""},
        {"CALLI4\npop", {"JSI |"}, ""},
        {"CALLV\npop", {"JSI |"}, ""},
        {"ADDI4\npop", {"ADD.S32 |"}, ""},
        {"pop", {}, ""},
        {"JUMPV", {"JPI |"}, ""},
        {"LABELV $3", {"LAB |@3"}, ""},
        {"EQI4 $5", {"NUM.P32 #MEM+|@5", "JEQ.S32 |"}, ""},
        {"NEU4 $5", {"NUM.P32 #MEM+|@5", "JNE.I32 |"}, ""},
        {"GTF4 $5", {"NUM.P32 #MEM+|@5", "JGT.F32 |"}, ""},
        {"GEI2 $5", {"NUM.P32 #MEM+|@5", "JGE.S16 |"}, ""},
        {"LTI4 $5", {"NUM.P32 #MEM+|@5", "JLT.S32 |"}, ""},
        {"LEP4 $5", {"NUM.P32 #MEM+|@5", "JLE.P32 |"}, ""},
        {"RETI4", {"RET.S32 |"}, ""},
        {"RETV", {"RET.V00 |"}, ""},
        {"CVIU4 4", {"S2I.I32 |"}, ""},
        {"CVFI4 4", {"F2S.S32 |"}, ""},
        {"CVII1 4", {"S2S.S08 |"}, ""},
        {"CVUP4 4", {"I2P.P32 |"}, ""},
        {"CVPU4 4", {"P2I.I32 |"}, ""},
        {"CVIF4 4", {"S2F.F32 |"}, ""},
        {"NEGI4", {"NEG.S32 |"}, ""},
        {"ADDU4", {"ADD.I32 |"}, ""},
        {"SUBP4", {"SUB.P32 |"}, ""},
        {"DIVF4", {"DIV.F32 |"}, ""},
        {"MODI4", {"MOD.S32 |"}, ""},
        {"MULU4", {"MPY.I32 |"}, ""},
        {"LSHI4", {"SHL.S32 |"}, ""},
        {"RSHU4", {"SHR.I32 |"}, ""},
        {"BCOMU4", {"NOT.I32 |"}, ""},
        {"BANDI4", {"AND.S32 |"}, ""},
        {"BORU4", {"IOR.I32 |"}, ""},
        {"BXORI4", {"XOR.S32 |"}, ""},
        {"ASGNB 8", {"ASGNB |8"}, "Unknown LCC bytecode 'ASGNB'\n"},
        {"ADDF8", {"ADDF8 |"}, "Unknown LCC bytecode 'ADDF8'\n"},
        {"FOOI4 x", {"FOO.S32 |x"}, "Unknown LCC bytecode 'FOO .S32'\n"},
        {"CVI", {"S2 |"}, ""},  // no type letters: a conversion without a target
        {"CVIB", {"CVIB |"}, "Unknown LCC bytecode 'CVIB'\n"},
        {"CVUV", {"I2V.V00 |"}, ""},
        {"V", {".V00 |"}, "Unknown LCC bytecode '.V00'\n"},
    };
    for (const Row& row : rows) {
        // Console and error count are cleared before each case so that reported errors do not
        // carry into the next comparison.
        fake.console.clear();
        shell::Status.ErrorCount = 0;
        EXPECT_EQ(Convert(folder, row.lcc), row.slots) << row.lcc;
        EXPECT_EQ(fake.console, Crlf(row.errors)) << row.lcc;
    }
}

TEST(LccConversion, Directives) {
    FakeShell fake;
    ScratchFolder folder;
    // proc pushes its first number before ENT only when that number is nonzero, endproc becomes
    // EXT, and import defines a label whose body is LIB. export, the section names, line, file,
    // comment and ";" lines add no slot. An unknown directive is reported with its whitespace
    // collapsed.
    struct Row {
        std::string lcc;
        std::vector<std::string> slots;
        std::string errors;
    };
    // skip k after align n becomes a SKIP of k/n units when n is 1, 2 or 4 and divides k;
    // otherwise it counts bytes. A skip of exactly one unit becomes a single zero item such as
    // LONG 0, and byte 4 leaves a following skip 4 counted in longs. byte writes BYTE, WORD or
    // LONG for sizes 1, 2 and 4 and BYTE for size 8. After lit, byte values become CHAR.
    const std::vector<Row> rows = {
        {"align 4\nskip 4", {"LONG |0"}, ""},
        {"align 2\nskip 6", {"SKIP |WORD[3]"}, ""},
        {"align 4\nskip 20", {"SKIP |LONG[5]"}, ""},
        {"align 4\nskip 6", {"SKIP |BYTE[6]"}, ""},  // not a whole number of units: bytes
        {"skip 3", {"SKIP |BYTE[3]"}, ""},            // no unit yet: bytes
        {"skip 1", {"BYTE |0"}, ""},
        {"align 8\nskip 16", {"SKIP |BYTE[16]"}, ""},
        {"align 0\nskip 2", {"SKIP |BYTE[2]"}, ""},
        {"align x\nskip", {"SKIP |BYTE[0]"}, ""},
        {"byte 1 72", {"BYTE |72"}, ""},
        {"lit\nbyte 1 72", {"CHAR |'H'"}, ""},
        {"lit\nbyte 1 10", {"CHAR |10"}, ""},
        {"byte 2 300", {"WORD |300"}, ""},
        {"byte 4 -1", {"LONG |-1"}, ""},
        {"byte 4 7\nskip 4", {"LONG |7", "LONG |0"}, ""},
        {"byte 8 5\nskip 3", {"BYTE |5", "SKIP |BYTE[3]"}, ""},
        {"lit\nbyte 3 65", {"CHAR |'A'"}, ""},
        {"byte", {"BYTE |"}, ""},
        {"proc f 0 8", {"LAB |f", "ENT |"}, ""},
        {"proc f 12 0", {"LAB |f", "NUM.I32 #|12", "ENT |"}, ""},
        {"proc f", {"LAB |f", "ENT |"}, ""},
        {"endproc f 12 0", {"EXT |"}, ""},
        {"import printf", {"LAB |printf", "LIB |"}, ""},
        {"export main\ncode\ndata\nbss\nline 12", {}, ""},
        {"file \"x.c\"\ncomment hello\n; 3:int x;", {}, ""},
        {"weird  1 2 ", {}, "Unknown LCC bytecode 'weird 1 2'\n"},
        {"zzz", {}, "Unknown LCC bytecode 'zzz'\n"},
    };
    for (const Row& row : rows) {
        fake.console.clear();
        shell::Status.ErrorCount = 0;
        EXPECT_EQ(Convert(folder, row.lcc), row.slots) << row.lcc;
        EXPECT_EQ(fake.console, Crlf(row.errors)) << row.lcc;
    }
}

TEST(LccConversion, DataRecordsAndLines) {
    FakeShell fake;
    ScratchFolder folder;
    Convert(folder, "\n  file \"x.c\"\n\n; 3:int x;\nproc main 0 0\nLTI4 $5\ncomment  note \nweird 1\n");
    // Lines without code are kept as kind and text. Text after ";" keeps its leading space,
    // comment text is trimmed, and an unknown directive is recorded as well as reported.
    struct Record {
        int32_t line;
        std::string kind, text;
    };
    const std::vector<Record> expected = {
        {1, "file", "\"x.c\""}, {2, "comment", " 3:int x;"}, {5, "comment", "note"}, {6, "weird", "1"}};
    // Data records are numbered from 1.
    ASSERT_EQ(Bytecode.dataCount, 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(Bytecode.data[n].line, expected[n - 1].line);
        EXPECT_EQ(Bytecode.data[n].kind, expected[n - 1].kind);
        EXPECT_EQ(Bytecode.data[n].text, expected[n - 1].text);
    }
    // lccLine is left at the last counted line.
    EXPECT_EQ(Bytecode.lccLine, 6);
    EXPECT_EQ(store_fixture::StoreText(),
              (std::vector<std::string>{"0 NUM.P32 #MEM+|main", "0 JPI |", "3 LAB |main", "3 ENT |",
                                        "4 NUM.P32 #MEM+|@5", "4 JLT.S32 |"}));
}

TEST(LccConversion, TwoFilesShareOneStore) {
    FakeShell fake;
    ScratchFolder folder;
    // The lit in a.lcc does not carry into b.lcc, whose byte 1 65 stays a BYTE.
    folder.Write("a.lcc", Crlf("lit\nLABELV $7\nJUMPV\n"));
    folder.Write("b.lcc", Crlf("LABELV $7\nbyte 1 65\n"));
    store_fixture::ResetStore();
    BytecodeLoad("a.lcc", ".lcc", "From Lcc");
    BytecodeLoad("b", ".lcc", "From Lcc");
    EXPECT_EQ(store_fixture::StoreText(),
              (std::vector<std::string>{"0 NUM.P32 #MEM+|main", "0 JPI |", "2 LAB |@7", "3 JPI |",
                                        "3 NUM.P32 #MEM+|main", "3 JPI |", "4 LAB |@1_7", "5 BYTE |65"}));
    EXPECT_EQ(Bytecode.loadCount, 2);
    EXPECT_EQ(Bytecode.labelPrefix, "@1_");
    // CloseProgram appends END at slot 9 with the last line, 5. dataStart is 7, the slot of the
    // label just before the first data item.
    CloseProgram();
    EXPECT_EQ(store_fixture::SlotText(9), "5 END |");
    EXPECT_EQ(Bytecode.dataStart, 7);
}

TEST(LccConversion, LogAndTrace) {
    FakeShell fake;
    ScratchFolder folder;
    folder.Write("t.lcc", Crlf("CNSTI4 5\n"));
    store_fixture::ResetStore();
    ASSERT_TRUE(shell::CreateTextOutput(shell::Console.LogFile, "test.log"));
    BytecodeLoad("t.c", ".lcc", "From Lcc");
    shell::CloseTextOutput(shell::Console.LogFile);
    // Each slot appended during the load is logged with its slot number, six-digit line, opcode,
    // and prefix joined to operand.
    EXPECT_EQ(folder.Read("test.log"),
              Crlf("   Loading bytecode for t.c from t.lcc\n"
                   "      Code    1             000000        NUM.P32       #MEM+main\n"
                   "      Code    2             000000        JPI           \n"
                   "      Code    3             000001        NUM.S32       #5\n"));
}

TEST(LccConversion, MissingFile) {
    FakeShell fake;
    ScratchFolder folder;
    store_fixture::ResetStore();
    // A missing input file ends the run with an internal error naming the .lcc file that was
    // sought.
    EXPECT_TRUE(EndsRun([] { BytecodeLoad("none.c", ".lcc", "From Lcc"); }));
    EXPECT_EQ(fake.console, Crlf("\nInternal Error in Compile : Cannot find 'none.lcc'\n"));
}

TEST(AppendInstruction, PrintableCharactersAreQuoted) {
    FakeShell fake;
    struct Row {
        std::string opcode, operand, slot;
    };
    // A CHAR number is quoted only when its value as written lies from 32 to 126. The unrounded
    // value is tested, so 126.4 and 31.6 stay as text, while 65.2 is quoted as the character of
    // its rounded value. Non-numeric text stays as written, BYTE values are never quoted, and a
    // "#" operand is split into prefix and operand.
    for (const Row& row : std::vector<Row>{{"CHAR", "65", "CHAR |'A'"},
                                           {"CHAR", "32", "CHAR |' '"},
                                           {"CHAR", "126", "CHAR |'~'"},
                                           {"CHAR", "31", "CHAR |31"},
                                           {"CHAR", "127", "CHAR |127"},
                                           {"CHAR", "126.4", "CHAR |126.4"},  // tested before rounding
                                           {"CHAR", "31.6", "CHAR |31.6"},
                                           {"CHAR", "65.2", "CHAR |'A'"},
                                           {"CHAR", "'A'", "CHAR |'A'"},
                                           {"CHAR", "x", "CHAR |x"},
                                           {"BYTE", "65", "BYTE |65"},
                                           {"NUM.S32", "#65", "NUM.S32 #|65"}}) {
        store_fixture::ResetStore();
        // The line set here, 9, is the line AppendInstruction records in the slot.
        SetLccLine(9);
        AppendInstruction(row.opcode, row.operand);
        EXPECT_EQ(store_fixture::SlotText(1), "9 " + row.slot);
    }
}
