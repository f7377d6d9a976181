/*
 * Checks the Spin word table with its query functions, and the test that spots kernel template
 * directive lines. Every table row must be unique, in upper case and reserved in either case, and
 * must carry a section exactly when its role is Section. Sample words then check reserved status,
 * role and section, and sample lines check IsDirectiveLine and the text it returns.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "generator/vocabulary.h"
#include "shell/shell.h"

using namespace generator;

namespace {

// Changes only ASCII A to Z, leaving underscores and digits as they are, so the reserved-word
// check can be asked in lower case.
std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// The words with a role are reserved words too, in any case, and each has one row.
TEST(SpinVocabulary, WordsWithARoleAreReserved) {
    std::set<std::string> seen;
    for (int k = 0; k < SpinWordCount; ++k) {
        const SpinWordRow& row = SpinWordTable[k];
        SCOPED_TRACE(row.word);
        // insert returns false for a word already seen, which catches duplicate rows.
        EXPECT_TRUE(seen.insert(row.word).second);
        EXPECT_EQ(row.word, shell::UpperCase(row.word));
        EXPECT_TRUE(IsSpinReservedWord(row.word));
        EXPECT_TRUE(IsSpinReservedWord(LowerCase(row.word)));
        EXPECT_EQ(row.section != SpinSection::None, row.role == SpinWordRole::Section);
    }
}

TEST(SpinVocabulary, Queries) {
    struct Row {
        std::string word;
        bool reserved;
        SpinWordRole role;
        SpinSection section;
    };
    // Reserved status ignores case, but role and section are looked up as written, so dat is
    // reserved yet has no role. CHAR is a data item and not a Spin word.
    const std::vector<Row> rows = {
        {"DAT", true, SpinWordRole::Section, SpinSection::Dat},
        {"PRI", true, SpinWordRole::Section, SpinSection::Pri},
        {"dat", true, SpinWordRole::Other, SpinSection::None},  // roles are asked in upper case
        {"LONG", true, SpinWordRole::Size, SpinSection::None},
        {"FIT", true, SpinWordRole::Layout, SpinSection::None},
        {"CALL", true, SpinWordRole::Jump, SpinSection::None},
        {"JMPRET", true, SpinWordRole::RegisterJump, SpinSection::None},
        {"IF_ALWAYS", true, SpinWordRole::Always, SpinSection::None},
        {"MOV", true, SpinWordRole::Other, SpinSection::None},
        {"_clkmode", true, SpinWordRole::Other, SpinSection::None},
        {"Xtal1", true, SpinWordRole::Other, SpinSection::None},
        {"ORGX", true, SpinWordRole::Other, SpinSection::None},
        {"CHAR", false, SpinWordRole::Other, SpinSection::None},  // a data item, no Spin word
        {"LccCode", false, SpinWordRole::Other, SpinSection::None},
        {"DATA", false, SpinWordRole::Other, SpinSection::None},
        {"", false, SpinWordRole::Other, SpinSection::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(IsSpinReservedWord(row.word), row.reserved);
        EXPECT_EQ(RoleOfSpinWord(row.word), row.role);
        EXPECT_EQ(SectionOfSpinWord(row.word), row.section);
    }
}

TEST(KernelTemplateWords, DirectiveLines) {
    struct Row {
        std::string line;
        bool directive;
        std::string asRead;
    };
    // A directive line is optional spaces, a quote, optional spaces and <<. asRead is the rest
    // after << and its spaces, up to the line end. Any other text before <<, or a split <, means
    // no directive, and asRead stays empty.
    const std::vector<Row> rows = {
        {"' <<IF TEST>>", true, "IF TEST>>"},
        {"   '   <<   IF TEST>> anything >here", true, "IF TEST>> anything >here"},
        {"'<<END>>", true, "END>>"},
        {"' <<", true, ""},
        {"' note <<IF TEST>>", false, ""},
        {"<<IF TEST>>", false, ""},
        {"' < <IF>>", false, ""},
        {"", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::string asRead;
        EXPECT_EQ(IsDirectiveLine(row.line, asRead), row.directive);
        EXPECT_EQ(asRead, row.asRead);
    }
}
