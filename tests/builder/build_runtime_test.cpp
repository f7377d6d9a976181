// Choosing the C runtime's files from the names lcc's output exports and imports.
#include <gtest/gtest.h>

#include "builder/build.h"

using builder::LccNames;

namespace {

// Shorthand that fills LccNames in its member order: file, exported names, imported names.
LccNames Names(const std::string& file, const std::vector<std::string>& exported,
               const std::vector<std::string>& imported) {
    return LccNames{file, exported, imported};
}

}  // namespace

TEST(RuntimeChoice, TheExportAndImportLinesOfLccOutput) {
    // Only lines whose first word is exactly export or import count, with a name after it.
    // Surrounding spaces are trimmed, so "  import strlen  " gives strlen. "importance 3" is not
    // an import, a bare "export" adds nothing, and every other lcc line is ignored. Names keep the
    // order in which their lines appear.
    LccNames names = builder::ReadLccNames("demo.lcc", {"data", "export table", "align 4", "LABELV table",
                                                        "export square", "code", "proc square 8 0", "ADDRGP4 putchar",
                                                        "endproc square 8 0", "import putchar", "  import strlen  ",
                                                        "importance 3", "export"});
    EXPECT_EQ(names.file, "demo.lcc");
    EXPECT_EQ(names.exported, (std::vector<std::string>{"table", "square"}));
    EXPECT_EQ(names.imported, (std::vector<std::string>{"putchar", "strlen"}));
}

TEST(RuntimeChoice, OnlyWhatTheProgramUsesJoinsIt) {
    // Row expectations name these files by index: 0 printf, 1 puts, 2 strlen, 3 utoa, 4 memset, 5
    // strcpy.
    const std::vector<LccNames> runtime = {
        Names("printf.lcc", {"printf"}, {"putchar", "strlen", "utoa"}),
        Names("puts.lcc", {"puts"}, {"putchar"}),
        Names("strlen.lcc", {"strlen"}, {}),
        Names("utoa.lcc", {"utoa"}, {"memset"}),
        Names("memset.lcc", {"memset"}, {}),
        Names("strcpy.lcc", {"strcpy", "strcat"}, {}),
    };
    struct Row {
        const char* what;
        std::vector<LccNames> program;
        std::vector<size_t> files;
    };
    // Expected files are indices into runtime, in ascending order. putchar is exported by no file
    // here, so importing it chooses nothing. In the last but one row, helper is resolved by b.lcc,
    // whose imports then choose strcpy.lcc for strcat and memset.lcc.
    for (const Row& row : std::vector<Row>{
             {"nothing from the runtime", {Names("a.lcc", {"main"}, {"putchar"})}, {}},
             {"one file", {Names("a.lcc", {"main"}, {"puts"})}, {1}},
             // printf needs utoa, which needs memset: files are chosen for what they use too.
             {"what it uses, and what that uses", {Names("a.lcc", {"main"}, {"printf"})}, {0, 2, 3, 4}},
             // The program's own strlen is the one it gets.
             {"the program's own name wins", {Names("a.lcc", {"main", "strlen"}, {"printf"})}, {0, 3, 4}},
             {"names from every program file",
              {Names("a.lcc", {"main"}, {"helper"}), Names("b.lcc", {"helper"}, {"strcat", "memset"})},
              {4, 5}},
             {"a name no file defines is left to the later stages", {Names("a.lcc", {"main"}, {"getchar"})}, {}},
         }) {
        builder::RuntimeChoice choice = builder::ChooseRuntimeFiles(row.program, runtime);
        EXPECT_EQ(choice.files, row.files) << row.what;
        EXPECT_EQ(choice.conflict, "") << row.what;
    }
}

// A needed runtime file that defines again a name the program defines would give the
// program that name twice.
TEST(RuntimeChoice, ANameDefinedTwiceIsToldOf) {
    const std::vector<LccNames> runtime = {Names("string.lcc", {"strcpy", "strlen"}, {})};
    // strcpy needs string.lcc, and that file also defines strlen, which a.lcc defines too.
    builder::RuntimeChoice choice =
        builder::ChooseRuntimeFiles({Names("a.lcc", {"main", "strlen"}, {"strcpy"})}, runtime);
    EXPECT_EQ(choice.conflict,
              "'strlen' is defined by the program and again by the C runtime's 'string.lcc' ( needed for 'strcpy' )");
    // Without the program's own strlen, the same file is chosen and raises no conflict.
    choice = builder::ChooseRuntimeFiles({Names("a.lcc", {"main"}, {"strcpy"})}, runtime);
    EXPECT_EQ(choice.conflict, "");
    EXPECT_EQ(choice.files, std::vector<size_t>{0});
}
