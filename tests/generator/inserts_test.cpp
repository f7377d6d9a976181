#include <gtest/gtest.h>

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

// Tables with one entry each, a CODE section, and a cog debugger beside the input, so
// that every insert writes something of its own.
class InsertTableTest : public ExpansionTest {
protected:
    void FillTables() override {
        shell::Options.KernelName = "Kernel_110";
        scratch.Write("Tavrix_CogDebug.Spin", "");
        scratch.Write("demo.$gn", Crlf("0000    01\n\n"));
        ASSERT_TRUE(shell::OpenTextInput(Input.GeneratorFile, "demo.$gn"));
        Tables.LibraryTable = {{"putchar", "_putchar", 1}};
        Tables.OpcodeTable = {{0xC5, "ADD_I32"}};
        Tables.VariableTable = {{4, 0x1C, "@count"}};
        Tables.MethodTable = {{"0000", "main", "int(int)"}};
        Mistakes.MarkerWritten = true;
    }
};

}  // namespace

// Each name runs its own producer: the text that only that producer writes appears.
TEST_F(InsertTableTest, EachNameRunsItsProducer) {
    struct Row {
        std::string name;
        std::string written;  // a text only this insert writes
    };
    const std::vector<Row> rows = {
        {"CLKMODE", "  _CLKMODE      = "},
        {"COGDEBUG", "  debug         : \"Tavrix_CogDebug\""},
        {"HEADER", "' *"},
        {"KERNELVERSION", "  return String( \"Tavrix LccVm 110\" )"},
        {"LCCCODE", "LccCode Byte    $01"},
        {"LIBNAMES", "LibNames        byte    1, \"putchar\", 0"},
        {"LIBPTRTABLE", "LibPtrTable     long    @_putchar"},
        {"METHODS", "PRI main( _1 )"},
        {"OPCJMPTABLE", "OpcJmpTable     jmp     #ADD_I32"},
        {"OPCNAMES", "OpcNames        byte    $C5, \"ADD.I32\", 0"},
        {"OPCPTRTABLE", "OpcPtrTable     word    ADD_I32"},
        {"SOURCEFILE", "  return String( \"demo.c\" )"},
        {"SXPIN", "  SO_PIN        = "},
        {"TVPIN", "  TV_PIN        = "},
        {"VARNAMES", "VarNames        byte    4, $00, $1C, \"@count\", 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartExpansion();
        EXPECT_TRUE(ProduceInsert(row.name));
        std::string spin = SpinText();
        EXPECT_NE(spin.find(row.written), std::string::npos) << spin;
        for (const Row& other : rows) {
            if (other.name == row.name) continue;
            EXPECT_EQ(spin.find(other.written), std::string::npos) << other.name;
        }
        EXPECT_EQ(shell::Status.ErrorCount, 0);
    }
}

// Names are matched exactly: no other case, no spaces, no prefixes or longer names.
TEST_F(InsertTableTest, UnknownNamesProduceNothing) {
    for (const char* name : {"", "lcccode", "LccCode", "LCCCODE ", " LCCCODE", "LCC", "VARNAMESX", "FINISH",
                                    "INSERT", "KERNEL"}) {
        SCOPED_TRACE(name);
        StartExpansion();
        EXPECT_FALSE(ProduceInsert(name));
        EXPECT_EQ(SpinText(), "");
        EXPECT_EQ(shell::Status.ErrorCount, 0);
    }
}
