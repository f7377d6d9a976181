// The words of the Spin language and the marks of the kernel templates, as data.
#include "generator/vocabulary.h"

#include "shell/shell.h"

namespace generator {

// Columns: word, role, section opened.
const SpinWordRow SpinWordTable[] = {
    // word       role                        section
    {"CON",       SpinWordRole::Section,      SpinSection::Con},
    {"VAR",       SpinWordRole::Section,      SpinSection::Var},
    {"OBJ",       SpinWordRole::Section,      SpinSection::Obj},
    {"PUB",       SpinWordRole::Section,      SpinSection::Pub},
    {"PRI",       SpinWordRole::Section,      SpinSection::Pri},
    {"DAT",       SpinWordRole::Section,      SpinSection::Dat},
    {"BYTE",      SpinWordRole::Size,         SpinSection::None},
    {"WORD",      SpinWordRole::Size,         SpinSection::None},
    {"LONG",      SpinWordRole::Size,         SpinSection::None},
    {"ORG",       SpinWordRole::Layout,       SpinSection::None},
    {"RES",       SpinWordRole::Layout,       SpinSection::None},
    {"FIT",       SpinWordRole::Layout,       SpinSection::None},
    {"JMP",       SpinWordRole::Jump,         SpinSection::None},
    {"CALL",      SpinWordRole::Jump,         SpinSection::None},
    {"TJZ",       SpinWordRole::RegisterJump, SpinSection::None},
    {"TJNZ",      SpinWordRole::RegisterJump, SpinSection::None},
    {"DJNZ",      SpinWordRole::RegisterJump, SpinSection::None},
    {"JMPRET",    SpinWordRole::RegisterJump, SpinSection::None},
    {"IF_ALWAYS", SpinWordRole::Always,       SpinSection::None},
};
// Counted from the array's size, so a row added to the table changes it with no other edit; the
// rows above give 19.
const int SpinWordCount = sizeof SpinWordTable / sizeof SpinWordTable[0];

namespace {

// The other words the Spin compiler keeps for itself (Spin and assembly words, conditions,
// effects, registers, clock settings, constants and its preprocessor words), in upper case.
// Together with the table above they are all its reserved words.
const char* const OtherReservedWords[] = {
    "_CLKFREQ", "_CLKMODE", "_FREE", "_STACK", "_XINFREQ", "ABORT", "ABS", "ABSNEG", "ADD", "ADDABS", "ADDS",
    "ADDSX", "ADDX", "AND", "ANDN", "ARCHIVE", "BYTEFILL", "BYTEMOVE", "CASE", "CHIPVER", "CLKFREQ", "CLKMODE",
    "CLKSET", "CMP", "CMPS", "CMPSUB", "CMPSX", "CMPX", "CNT", "COGID", "COGINIT", "COGNEW", "COGSTOP",
    "CONSTANT", "CTRA", "CTRB", "DEV", "DIRA", "DIRB", "ELSE", "ELSEIF", "ELSEIFNOT", "ENC", "FALSE", "FILE",
    "FLOAT", "FROM", "FRQA", "FRQB", "HUBOP", "IF", "IFNOT", "IF_A", "IF_AE", "IF_B", "IF_BE", "IF_C",
    "IF_C_AND_NZ", "IF_C_AND_Z", "IF_C_EQ_Z", "IF_C_NE_Z", "IF_C_OR_NZ", "IF_C_OR_Z", "IF_E", "IF_NC",
    "IF_NC_AND_NZ", "IF_NC_AND_Z", "IF_NC_OR_NZ", "IF_NC_OR_Z", "IF_NE", "IF_NEVER", "IF_NZ", "IF_NZ_AND_C",
    "IF_NZ_AND_NC", "IF_NZ_OR_C", "IF_NZ_OR_NC", "IF_Z", "IF_Z_AND_C", "IF_Z_AND_NC", "IF_Z_EQ_C", "IF_Z_NE_C",
    "IF_Z_OR_C", "IF_Z_OR_NC", "INA", "INB", "LOCKCLR", "LOCKNEW", "LOCKRET", "LOCKSET", "LONGFILL", "LONGMOVE",
    "LOOKDOWN", "LOOKDOWNZ", "LOOKUP", "LOOKUPZ", "MAX", "MAXS", "MIN", "MINS", "MOV", "MOVD", "MOVI", "MOVS",
    "MUL", "MULS", "MUXC", "MUXNC", "MUXNZ", "MUXZ", "NEG", "NEGC", "NEGNC", "NEGNZ", "NEGX", "NEGZ", "NEXT",
    "NOP", "NOT", "NR", "ONES", "OR", "ORGX", "OTHER", "OUTA", "OUTB", "PAR", "PHSA", "PHSB", "PI", "PLL16X",
    "PLL1X", "PLL2X", "PLL4X", "PLL8X", "POSX", "PRECOMPILE", "QUIT", "RCFAST", "RCL", "RCR", "RCSLOW",
    "RDBYTE", "RDLONG", "RDWORD", "REBOOT", "REPEAT", "RESULT", "RET", "RETURN", "REV", "ROL", "ROR", "ROUND",
    "SAR", "SHL", "SHR", "SPR", "STEP", "STRCOMP", "STRING", "STRSIZE", "SUB", "SUBABS", "SUBS", "SUBSX",
    "SUBX", "SUMC", "SUMNC", "SUMNZ", "SUMZ", "TEST", "TESTN", "TO", "TRUE", "TRUNC", "UNTIL", "VCFG", "VSCL",
    "WAITCNT", "WAITPEQ", "WAITPNE", "WAITVID", "WC", "WHILE", "WORDFILL", "WORDMOVE", "WR", "WRBYTE", "WRLONG",
    "WRWORD", "WZ", "XINPUT", "XOR", "XTAL1", "XTAL2", "XTAL3",
};

// The row of a word written in upper case, or nullptr for a word without a role.
const SpinWordRow* FindSpinWord(const std::string& upperCaseWord) {
    // A plain scan with exact comparison: the caller must have upper-cased the word, so "dat"
    // finds no row while "DAT" finds the Dat row.
    for (const SpinWordRow& row : SpinWordTable)
        if (upperCaseWord == row.word) return &row;
    // No row means only that the word has no role; it may still be reserved, through the second
    // list.
    return nullptr;
}

}  // namespace

SpinWordRole RoleOfSpinWord(const std::string& upperCaseWord) {
    // "MOV" is reserved but has no row, so it gives Other, as does a lower-case "jmp", which this
    // function does not upper-case.
    const SpinWordRow* row = FindSpinWord(upperCaseWord);
    return row ? row->role : SpinWordRole::Other;
}

SpinSection SectionOfSpinWord(const std::string& upperCaseWord) {
    // Only the six section-header rows carry a section; a Size or Layout word such as "LONG" or
    // "ORG" has a row but still gives None.
    const SpinWordRow* row = FindSpinWord(upperCaseWord);
    return row ? row->section : SpinSection::None;
}

bool IsSpinReservedWord(const std::string& word) {
    // Upper-casing once here lets "Dat", "dat" and "DAT" all match both lists, which hold
    // upper-case words only.
    const std::string upper = shell::UpperCase(word);
    // The role table is searched first, then the list of words without a role; together they make
    // up the reserved words.
    if (FindSpinWord(upper)) return true;
    for (const char* other : OtherReservedWords)
        if (upper == other) return true;
    return false;
}

// Trace: "  ' <<IF TEST>> note" becomes "' <<IF TEST>> note", then "<<IF TEST>> note" after the
// quote, and asRead is "IF TEST>> note".
bool IsDirectiveLine(const std::string& line, std::string& asRead) {
    const std::string text = shell::TrimLeft(line);
    // A line that does not start with a quote, after leading spaces, is Spin code and not a
    // directive; asRead keeps whatever it held before.
    if (!shell::StartsWith(text, "'")) return false;
    const std::string afterQuote = shell::TrimLeft(text.substr(1));
    // A comment line whose text after the quote does not start with "<<" is an ordinary comment,
    // and asRead is again left as it was.
    if (!shell::StartsWith(afterQuote, "<<")) return false;
    // A closing ">>" is neither required nor removed, so a line of just "'<<" still counts as a
    // directive, with an empty asRead.
    asRead = shell::TrimLeft(afterQuote.substr(2));
    return true;
}

}  // namespace generator
