/*
 * Tests the text helpers. LineNumber pads to five digits, and ByteText gives the low eight bits as
 * two hex digits. TabbedLine places columns at 14-character stops and leaves the last column
 * unpadded. SplitWord splits off the first word.
 */
#include "bytecode/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"

using namespace bytecode;

TEST(Text, LineNumbersBytesAndTabbedLines) {
    EXPECT_EQ(LineNumber(42), "00042");
    EXPECT_EQ(LineNumber(123456), "123456");  // wider numbers keep every digit
    EXPECT_EQ(shell::ByteText(0xC0), "C0");
    EXPECT_EQ(shell::ByteText(5), "05");
    EXPECT_EQ(shell::ByteText(0x1234), "34");  // the low eight bits
    EXPECT_EQ(shell::ByteText(-1), "FF");
    // "Index" (5 characters) is padded to 14, the empty column takes the next 14, and "Name"
    // begins at column 28. A 14-character field also moves the next field on to column 28.
    EXPECT_EQ(TabbedLine({"Index", "", "Name"}), "Index" + std::string(23, ' ') + "Name");
    EXPECT_EQ(TabbedLine({"A name of fifteen"}), "A name of fifteen");
    EXPECT_EQ(TabbedLine({"A name of 14 c", "x"}), "A name of 14 c" + std::string(14, ' ') + "x");
    EXPECT_EQ(TabbedLine({}), "");
}

TEST(Text, SplitWord) {
    struct Row {
        std::string text, word, rest;
    };
    // A leading space gives an empty word and drops that space. A trailing space gives an empty
    // rest.
    for (const Row& row : std::vector<Row>{{"NUM.S32 #5", "NUM.S32", "#5"},
                                           {"byte   4  0", "byte", "4  0"},  // the spaces after the word go, later ones stay
                                           {"ENT", "ENT", ""},
                                           {"ENT ", "ENT", ""},
                                           {" x", "", "x"},
                                           {"", "", ""}}) {
        std::string word = "old", rest = "old";
        SplitWord(row.text, word, rest);
        EXPECT_EQ(word, row.word) << row.text;
        EXPECT_EQ(rest, row.rest) << row.text;
    }
}
