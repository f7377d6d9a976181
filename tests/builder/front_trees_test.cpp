#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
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

// A unit read from lcc lines ("\n" separated) named t.lcc.
LccUnit Unit(const std::string& lcc) { return LccUnitFromText("t.lcc", TextLines(lcc)); }

// The unit's text as the conversion reads it, with no other unit beside it.
std::string Rewritten(const LccUnit& unit) {
    ProgramFacts program;
    program.renames.resize(1);
    program.droppedImports.resize(1);
    std::string text;
    for (const OutputLine& line : RewrittenLines(unit, program, 0)) text += line.text + "\n";
    return text;
}

struct Row {
    std::string lcc;
    std::string rewritten;  // "" when the same as the input
    std::string errors;     // console text
};

void ExpectRows(const std::vector<Row>& rows) {
    FakeShell fake;
    for (const Row& row : rows) {
        fake.console.clear();
        shell::Status.ErrorCount = 0;
        const LccUnit unit = Unit(row.lcc);
        EXPECT_EQ(Rewritten(unit), row.rewritten.empty() ? row.lcc : row.rewritten) << row.lcc;
        EXPECT_EQ(fake.console, Crlf(row.errors)) << row.lcc;
    }
}

}  // namespace

TEST(FrontTrees, SplitOperatorWordAndAddress) {
    struct WordRow {
        std::string word, name, type;
    };
    for (const WordRow& row : std::vector<WordRow>{{"CNSTI4", "CNST", "I4"},
                                                   {"CALLV", "CALL", "V"},
                                                   {"ASGNB", "ASGN", "B"},
                                                   {"CVII1", "CVI", "I1"},
                                                   {"ADDF8", "ADD", "F8"},
                                                   {"LABELV", "LABEL", "V"},
                                                   {"FROZ", "FROZ", ""}}) {
        std::string name, type;
        SplitOperatorWord(row.word, name, type);
        EXPECT_EQ(name + "|" + type, row.name + "|" + row.type) << row.word;
    }
    struct AddressRow {
        std::string operand, name;
        int32_t offset;
    };
    for (const AddressRow& row : std::vector<AddressRow>{{"x", "x", 0},
                                                         {"matrix_c+12+4", "matrix_c", 16},
                                                         {"$38-128", "$38", -128},
                                                         {"$6-8+2", "$6", -6},
                                                         {"primes+8", "primes", 8}}) {
        std::string name;
        int32_t offset = -1;
        SplitAddress(row.operand, name, offset);
        EXPECT_EQ(name, row.name) << row.operand;
        EXPECT_EQ(offset, row.offset) << row.operand;
    }
}

// A call's value that no operator takes is dropped by a "pop" right after the call, so
// that the conversion calls without a value; a value that is taken keeps its call.
TEST(FrontTrees, UnusedCallResultsArePopped) {
    ExpectRows({
        // putchar('a'); then a statement: the argument statement after it ends it
        {"CNSTI4 97\nARGI4\nADDRGP4 putchar\nCALLI4\nCNSTI4 1\nARGI4\nADDRGP4 f\nCALLV\n",
         "CNSTI4 97\nARGI4\nADDRGP4 putchar\nCALLI4\npop\nCNSTI4 1\nARGI4\nADDRGP4 f\nCALLV\n", ""},
        // at the end of the routine, and before -g's comment and line directives
        {"ADDRGP4 f\nCALLU4\nLABELV $1\nendproc main 0 0\n", "ADDRGP4 f\nCALLU4\npop\nLABELV $1\nendproc main 0 0\n",
         ""},
        {"ADDRGP4 f\nCALLP4\n;    x = 1;\nline 7\nADDRLP4 0\nCNSTI4 1\nASGNI4\n",
         "ADDRGP4 f\nCALLP4\npop\n;    x = 1;\nline 7\nADDRLP4 0\nCNSTI4 1\nASGNI4\n", ""},
        // two in a row, the second through a pointer, and a float result
        {"ADDRGP4 f\nCALLI4\nADDRLP4 0\nINDIRP4\nCALLF4\nLABELV $2\n",
         "ADDRGP4 f\nCALLI4\npop\nADDRLP4 0\nINDIRP4\nCALLF4\npop\nLABELV $2\n", ""},
        // the last thing in the file
        {"ADDRGP4 f\nCALLI4\n", "ADDRGP4 f\nCALLI4\npop\n", ""},
        // values that are taken, or dropped by the text itself
        {"ADDRLP4 0\nADDRGP4 f\nCALLI4\nASGNI4\n", "", ""},
        {"ADDRGP4 f\nCALLI4\nCNSTI4 0\nEQI4 $3\n", "", ""},
        {"ADDRGP4 f\nCALLI4\nRETI4\n", "", ""},
        {"ADDRGP4 f\nCALLI4\npop\nLABELV $1\n", "", ""},
    });
}

// In "x = f(a)" lcc pushes x's address after the arguments, where the called routine
// would take it for one of them: it moves in front of the first argument's tree.
TEST(FrontTrees, StoredCallResultsHaveTheirDestinationInFront) {
    ExpectRows({
        {"CNSTI4 2\nARGI4\nADDRLP4 8\nADDRGP4 f\nCALLI4\nASGNI4\n",
         "ADDRLP4 8\nCNSTI4 2\nARGI4\nADDRGP4 f\nCALLI4\nASGNI4\n", ""},
        {"ADDRLP4 0\nINDIRI4\nCNSTI4 1\nADDI4\nARGI4\nCNSTI4 2\nARGI4\nADDRLP4 8\nADDRLP4 4\nINDIRP4\nCALLP4\nASGNP4\n",
         "ADDRLP4 8\nADDRLP4 0\nINDIRI4\nCNSTI4 1\nADDI4\nARGI4\nCNSTI4 2\nARGI4\nADDRLP4 4\nINDIRP4\nCALLP4\nASGNP4\n",
         ""},
        // with -g the statement's directives stay where they are
        {";  y = g(1);\nline 4\nCNSTI4 1\nARGI4\nADDRLP4 12\nADDRGP4 g\nCALLI4\nASGNI4\n",
         ";  y = g(1);\nline 4\nADDRLP4 12\nCNSTI4 1\nARGI4\nADDRGP4 g\nCALLI4\nASGNI4\n", ""},
        // without arguments nothing lies between them and the call
        {"ADDRLP4 4\nINDIRP4\nADDRGP4 g\nCALLI4\nASGNI4\n", "", ""},
        // a call without a value has no destination
        {"CNSTI4 1\nARGI4\nADDRGP4 f\nCALLV\n", "", ""},
    });
}

// lcc writes whole statements between two arguments of a call: a temporary assigned (an
// indirect call, an argument with a side effect), the jumps and labels of a conditional
// or a comparison's value. The arguments are still every ARG since the last call, as the
// kernel takes them: the destination goes in front of the first, the statements stay.
TEST(FrontTrees, StatementsBetweenArgumentsStayAndTheDestinationGoesInFrontOfTheFirst) {
    // x = s[i].run(x, s[i].v): the address of s[i] in a temporary after the first argument
    const std::string indirect =
        "ADDRLP4 4\nINDIRI4\nARGI4\nADDRLP4 20\nADDRLP4 0\nINDIRP4\nASGNP4\nADDRLP4 20\nINDIRP4\nINDIRI4\n"
        "ARGI4\nADDRLP4 24\nADDRLP4 20\nINDIRP4\nINDIRP4\nCALLI4\nASGNI4\n";
    // y = f(1, c ? 1 : 2), with -g's comment and line between the arguments
    const std::string conditional =
        "CNSTI4 1\nARGI4\nADDRLP4 0\nINDIRI4\nCNSTI4 0\nEQI4 $4\nADDRLP4 8\nCNSTI4 1\nASGNI4\nADDRGP4 $5\n"
        "JUMPV\nLABELV $4\nADDRLP4 8\nCNSTI4 2\nASGNI4\nLABELV $5\n;    c ? 1 : 2);\nline 5\nADDRLP4 8\nINDIRI4\n"
        "ARGP4\nADDRLP4 12\nADDRGP4 f\nCALLI4\nASGNI4\n";
    const std::string destination =
        "call result stored through a complex address is not supported. Assign the result to a "
        "local variable first\n";
    ExpectRows({
        {indirect, "ADDRLP4 24\n" + indirect.substr(0, indirect.find("ADDRLP4 24\n")) +
                       indirect.substr(indirect.find("ADDRLP4 24\n") + 11),
         ""},
        {conditional, "ADDRLP4 12\n" + conditional.substr(0, conditional.find("ADDRLP4 12\n")) +
                          conditional.substr(conditional.find("ADDRLP4 12\n") + 11),
         ""},
        // the value dropped: no destination, nothing moves
        {"CNSTI4 1\nARGI4\nADDRLP4 4\nCNSTI4 2\nASGNI4\nADDRLP4 4\nINDIRI4\nARGI4\nADDRGP4 f\nCALLI4\n",
         "CNSTI4 1\nARGI4\nADDRLP4 4\nCNSTI4 2\nASGNI4\nADDRLP4 4\nINDIRI4\nARGI4\nADDRGP4 f\nCALLI4\npop\n", ""},
        // a destination that is no single local address is still refused
        {"CNSTI4 1\nARGI4\nADDRLP4 4\nCNSTI4 2\nASGNI4\nADDRGP4 g\nADDRGP4 f\nCALLI4\nASGNI4\n", "",
         "t.lcc:8: 'CALLI4': " + destination},
    });
    // The call's facts count every argument.
    FakeShell fake;
    const LccUnit unit = Unit(conditional);
    ASSERT_EQ(unit.callSites.size(), 1u);
    EXPECT_EQ(unit.callSites[0].firstArgumentLine, 0);
    EXPECT_EQ(unit.calls.at("f").argumentTypes, (std::vector<std::string>{"I4", "P4"}));
}

// Global addresses with offsets become the address and an addition; local ones stay.
// `address` data become placeholder words.
TEST(FrontTrees, OffsetsAndPlaceholders) {
    ExpectRows({
        {"ADDRGP4 x+8\nCNSTI4 1\nASGNI4\n", "ADDRGP4 x\nCNSTI4 8\nADDP4\nCNSTI4 1\nASGNI4\n", ""},
        {"ADDRGP4 $15-4\nINDIRP4\nJUMPV\n", "ADDRGP4 $15\nCNSTI4 -4\nADDP4\nINDIRP4\nJUMPV\n", ""},
        {"ADDRGP4 m+12+4\nINDIRI4\nRETI4\n", "ADDRGP4 m\nCNSTI4 16\nADDP4\nINDIRI4\nRETI4\n", ""},
        {"ADDRLP4 28+24\nINDIRI4\nRETI4\n", "", ""},
        {"data\nalign 4\nLABELV p\naddress $1\naddress x+4\n", "data\nalign 4\nLABELV p\nbyte 4 0\nbyte 4 0\n", ""},
    });
}

// Each refusal names the place (C file and line from -g, else the lcc file and line)
// once per statement, and says what to change.
TEST(FrontTrees, Refusals) {
    const std::string dbl =
        "double is not supported (lcc makes double 8 bytes for this target). Use float and f "
        "constants; note that lcc makes a double of a float's unary minus, of an unsigned-to-float "
        "conversion and of a float argument to a variadic or unprototyped function\n";
    const std::string structure =
        "structure assignment, argument or result by value is not supported. Copy the fields one by "
        "one, or pass a pointer to the structure\n";
    const std::string destination =
        "call result stored through a complex address is not supported. Assign the result to a "
        "local variable first\n";
    ExpectRows({
        // one message for the statement's many double operators
        {"ADDRLP4 0\nADDRFP4 0\nINDIRF4\nCVFF8 4\nNEGF8\nCVFF4 8\nASGNF4\nADDRLP4 8\nCNSTI4 1\nASGNI4\n", "",
         "t.lcc:4: 'CVFF8': " + dbl},
        {"file \"f.c\"\nline 12\nADDRLP4 0\nINDIRF8\nRETF8\nline 13\nADDRLP4 0\nINDIRF8\nRETF8\n", "",
         "f.c:12: 'INDIRF8': " + dbl + "f.c:13: 'INDIRF8': " + dbl},
        {"ADDRGP4 a\nADDRGP4 b\nINDIRB\nASGNB 8\n", "", "t.lcc:3: 'INDIRB': " + structure},
        {"CNSTI4 1\nARGI4\nADDRLP4 4\nINDIRP4\nADDRGP4 f\nCALLI4\nASGNI4\n", "", "t.lcc:6: 'CALLI4': " + destination},
        {"CNSTI4 1\nARGI4\nADDRGP4 g\nADDRGP4 f\nCALLI4\nASGNI4\n", "", "t.lcc:5: 'CALLI4': " + destination},
        {"CNSTI4 1\nARGI4\nADDRLP4 4\nADDRGP4 f\nCALLI4\nADDI4\nRETI4\n",
         "ADDRLP4 4\nCNSTI4 1\nARGI4\nADDRGP4 f\nCALLI4\nADDI4\nRETI4\n", "t.lcc:5: 'CALLI4': " + destination},
        {"ADDRLP4 0\nINDIRI4\nLABELV $1\n", "",
         "t.lcc:2: 'INDIRI4': a value that nothing uses is left on the stack; only a call's unused result "
         "can be dropped\n"},
        // faults of the text name the lcc line even with -g
        {"file \"f.c\"\nline 3\nweird 1  2\nodd\nCNSTI4 1\nRETI4\n", "",
         "t.lcc:3: 'weird 1  2': unknown lcc stack code; the conversion has no rule for it\n"
         "t.lcc:4: 'odd': unknown lcc stack code; the conversion has no rule for it\n"},
        {"CNSTI4 1\nFROBI4\nRETI4\n", "",
         "t.lcc:2: 'FROBI4': unknown lcc stack code; the conversion has no rule for it\n"},
        {"CNSTI4 1\nADDQ4\n", "", "t.lcc:2: 'ADDQ4': unknown lcc stack code; the conversion has no rule for it\n"},
        {"CNSTI4 1\nADDI4\n", "", "t.lcc:2: 'ADDI4': operands missing; this is not stack code as lcc writes it\n"},
        {"address x\n", "byte 4 0\n",
         "t.lcc:1: 'address': operands missing; this is not stack code as lcc writes it\n"},
    });
}

TEST(FrontTrees, FactsForTheLaterSteps) {
    FakeShell fake;
    shell::Status.ErrorCount = 0;
    const LccUnit unit = Unit(
        "data\nexport t\nalign 4\nLABELV t\nbyte 1 1\nskip 3\naddress $1\nbyte 4 2\naddress f\n"
        "lit\nalign 1\nLABELV $1\nbyte 1 0\n"
        "code\nexport f\nproc f 4 8\nADDRFP4 4\nINDIRU4\nADDRFP4 0\nINDIRI4\nADDI4\nRETI4\nendproc f 4 8\n"
        "proc s 0 0\nADDRGP4 v\nINDIRI4\nARGI4\nADDRGP4 f\nCALLV\nADDRGP4 v\nADDRGP4 q\nINDIRP4\nASGNP4\nendproc s 0 "
        "0\n"
        "import v\n");
    EXPECT_EQ(fake.console, "");
    ASSERT_EQ(unit.dataLabels.size(), 2u);
    EXPECT_EQ(unit.dataLabels[0].name + " " + std::to_string(unit.dataLabels[0].alignment), "t 4");
    EXPECT_EQ(unit.dataLabels[1].name + " " + std::to_string(unit.dataLabels[1].alignment), "$1 1");
    ASSERT_EQ(unit.pointers.size(), 2u);
    EXPECT_EQ(unit.pointers[0].label + "+" + std::to_string(unit.pointers[0].offset) + " " + unit.pointers[0].target,
              "t+4 $1");
    EXPECT_EQ(unit.pointers[1].label + "+" + std::to_string(unit.pointers[1].offset) + " " + unit.pointers[1].target,
              "t+12 f");
    ASSERT_EQ(unit.definitions.size(), 3u);  // t, f, s ($1 is lcc's own)
    EXPECT_TRUE(unit.definitions[0].exported && !unit.definitions[0].function);
    EXPECT_TRUE(unit.definitions[1].exported && unit.definitions[1].function);
    EXPECT_FALSE(unit.definitions[2].exported);
    ASSERT_EQ(unit.functions.size(), 2u);
    EXPECT_EQ(unit.functions[0].returnType, "I4");
    EXPECT_EQ(unit.functions[0].parameterTypes, (std::map<int32_t, std::string>{{0, "I4"}, {1, "U4"}}));
    EXPECT_TRUE(unit.uses.at("f").called);
    EXPECT_EQ(unit.uses.at("f").firstValueUse, 8);  // the `address f` line
    EXPECT_FALSE(unit.uses.at("v").called);
    EXPECT_EQ(unit.uses.at("v").firstValueUse, 24);
    EXPECT_EQ(unit.calls.at("f").type, "V");
    EXPECT_EQ(unit.calls.at("f").argumentTypes, std::vector<std::string>{"I4"});
    ASSERT_EQ(unit.imports.size(), 1u);
    EXPECT_EQ(unit.imports[0].name, "v");
}

// A damaged file's wild data sizes wrap the offset of the next datum, as every operand
// wraps, rather than overflowing it.
TEST(FrontTrees, WildDataSizesWrapTheOffset) {
    FakeShell fake;
    shell::Status.ErrorCount = 0;
    const LccUnit unit = Unit("data\nexport t\nalign 4\nLABELV t\nbyte 99999999999 7\nbyte 99999999999 7\n"
                              "skip 2147483647\naddress f\n"
                              "code\nexport f\nproc f 0 0\nendproc f 0 0\n");
    ASSERT_EQ(unit.pointers.size(), 1u);
    // Three times 2^31 - 1 (each size clamped to 32 bits), modulo 2^32.
    EXPECT_EQ(unit.pointers[0].offset, static_cast<int32_t>(3u * 2147483647u));
}

namespace {

// A long routine of random statements: stored and unused call results with argument
// trees of random depth, calls without a value, assignments, labels and -g comments.
std::vector<std::string> RandomRoutine(int statements, size_t& callsWithArguments) {
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    std::vector<std::string> lines = {"code", "export main", "proc main 64 16"};
    std::function<void(int)> expression = [&](int depth) {
        const uint32_t kind = depth > 3 ? next(2) : next(4);
        if (kind == 0) {
            lines.push_back("CNSTI4 " + std::to_string(next(100)));
        } else if (kind == 1) {
            lines.push_back("ADDRLP4 " + std::to_string(4 * next(8)));
            lines.push_back("INDIRI4");
        } else {
            expression(depth + 1);
            expression(depth + 1);
            lines.push_back(kind == 2 ? "ADDI4" : "MULI4");
        }
    };
    callsWithArguments = 0;
    for (int s = 0; s < statements; ++s) {
        const uint32_t kind = next(5);
        if (kind == 4) {
            lines.push_back(next(2) ? "LABELV $" + std::to_string(s) : ";    x = f(y);");
            continue;
        }
        if (kind == 3) {
            lines.push_back("ADDRLP4 " + std::to_string(4 * next(8)));
            expression(0);
            lines.push_back("ASGNI4");
            continue;
        }
        const uint32_t arguments = next(4);
        for (uint32_t a = 0; a < arguments; ++a) {
            // lcc's statements between two arguments: a temporary assigned, a conditional
            const uint32_t between = a == 0 ? 3 : next(4);
            if (between == 0) {
                lines.push_back("ADDRLP4 " + std::to_string(4 * next(8)));
                expression(0);
                lines.push_back("ASGNI4");
            } else if (between == 1) {
                expression(0);
                expression(0);
                lines.push_back("EQI4 $c" + std::to_string(s) + "_" + std::to_string(a));
                lines.push_back("ADDRLP4 " + std::to_string(4 * next(8)));
                lines.push_back("CNSTI4 1");
                lines.push_back("ASGNI4");
                lines.push_back("LABELV $c" + std::to_string(s) + "_" + std::to_string(a));
            }
            expression(0);
            lines.push_back("ARGI4");
        }
        if (arguments > 0) callsWithArguments += 1;
        if (kind == 0) lines.push_back("ADDRLP4 " + std::to_string(4 * next(8)));  // a stored result
        lines.push_back("ADDRGP4 f" + std::to_string(next(10)));
        lines.push_back(kind == 2 ? "CALLV" : "CALLI4");
        if (kind == 0) lines.push_back("ASGNI4");
    }
    lines.push_back("endproc main 64 16");
    return lines;
}

// The operands each operator of RandomRoutine takes (independent of the stage's table).
int Operands(const std::string& line) {
    for (const char* one : {"INDIR", "ARG", "CALL"})
        if (line.rfind(one, 0) == 0) return 1;
    for (const char* two : {"ADD", "MUL", "ASGN", "EQ"})
        if (line.rfind(two, 0) == 0 && line.rfind("ADDR", 0) != 0) return 2;
    return 0;
}

// The first line of the tree whose root is line j, walking back: each line gives one
// value and needs its operands.
int TreeStart(const std::vector<std::string>& lines, int j) {
    for (int needed = 1;; --j) {
        needed += Operands(lines[static_cast<size_t>(j)]) - 1;
        if (needed == 0) return j;
    }
}

// The first line of a call's first argument by a plain walk back from the call over whole
// trees, up to the tree of the call before (or the start of the routine): the start of
// the earliest ARG tree on the way.
int FirstArgumentByWalk(const std::vector<std::string>& lines, int callLine) {
    int first = -1;
    for (int j = callLine - 1; j >= 0;) {
        const std::string& root = lines[static_cast<size_t>(j)];
        if (root[0] == ';') {
            j -= 1;
            continue;
        }
        if (std::islower(static_cast<unsigned char>(root[0]))) break;
        const int start = TreeStart(lines, j);
        for (int k = start; k <= j; ++k)
            if (lines[static_cast<size_t>(k)].rfind("CALL", 0) == 0) return first;
        if (root.rfind("ARG", 0) == 0) first = start;
        j = start - 1;
    }
    return first;
}

}  // namespace

// The stage finds a call's arguments from the ARG statements it has seen since the last
// call (with other statements between them), in one pass; a walk back from each call over
// whole trees finds the same line.
TEST(FrontTrees, ArgumentsFoundInOnePassAreThoseOfAWalkBack) {
    FakeShell fake;
    shell::Status.ErrorCount = 0;
    size_t callsWithArguments = 0;
    const std::vector<std::string> text = RandomRoutine(20000, callsWithArguments);
    const LccUnit unit = LccUnitFromText("big.lcc", text);
    EXPECT_EQ(fake.console, "");
    ASSERT_EQ(unit.callSites.size(), callsWithArguments);
    ASSERT_GT(callsWithArguments, 5000u);
    std::vector<std::string> lines;
    for (const LccLine& line : unit.lines) lines.push_back(line.text);
    for (const CallSite& site : unit.callSites)
        ASSERT_EQ(site.firstArgumentLine, FirstArgumentByWalk(lines, site.callLine))
            << "call at line " << site.callLine;
}
