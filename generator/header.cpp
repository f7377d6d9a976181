// The header box: a comment box describing the build, at the head of the Spin program
// (each line a Spin comment, prefix "' *") and of the listing (prefix "*").
#include "generator/header.h"

#include "generator/tables.h"

namespace generator {

namespace {

const int32_t BoxWidth = 80;
const int32_t TextColumn = 8;      // labels start after the prefix padded to this width
const int32_t ValueColumn = 32;    // values start after the label padded to this width
const int32_t EdgeColumn = 79;     // the right edge "*" follows the line padded to this width
const size_t FieldWidth = 44;      // longer field values wrap before a separator

const char* const DatePattern = "{dddd}, {d} of {mmmm} {YYYY}, {HH:MM:SS}";

const char* const TrademarkNotice = "Tavrix is a trademark of Tavrix Industries. All rights reserved.";

const char* const LccNotice[] = {
    "The bytecode converter requires the lcc retargetable ANSI C compiler,",
    "which is available free of charge from its authors.",
    "lcc is copyright by AT&T, Christopher W. Fraser and",
    "David R. Hanson, who reserve all rights to it.",
    "Please send fault reports to Tavrix Industries.",
};

// The source file's full path: its directory made absolute, then its name.
std::string FullSourcePath(const std::string& sourceFileName) {
    return shell::NormaliseDirectory(sourceFileName, true) + shell::FileNameOf(sourceFileName);
}

// The options as given, less the caller kinds, which say nothing about the build.
std::string BuildOptionsText() {
    const std::string withoutCaller =
        shell::WithoutOption(shell::WithoutOption(shell::Command.OptionsText, shell::Option::Batch), shell::Option::Shell);
    const std::string options = shell::UpperCase(withoutCaller);
    return options.empty() ? "Default options" : options;
}

// Where a long field value is cut: before the last separator at or before the field
// width, but never before the first character (that would make an empty piece and no
// progress); a value without such a separator is cut at the field width.
size_t FieldCut(const std::string& value, char separator) {
    size_t found = value.find_last_of(separator, FieldWidth - 1);
    if (found == std::string::npos || found == 0) return FieldWidth;
    return found;
}

}  // namespace

void HeaderLine(shell::TextOutput& output, const std::string& linePrefix, const std::string& text,
                const std::string& value) {
    if (text == "*") {
        std::string rule = linePrefix;
        if (rule.size() < static_cast<size_t>(BoxWidth)) rule += std::string(BoxWidth - rule.size(), '*');
        shell::WriteTextLine(output, rule);
        return;
    }
    std::string line = shell::PadColumn(linePrefix, TextColumn) + text;
    if (!value.empty()) line = shell::PadColumn(line, ValueColumn) + value;
    shell::WriteTextLine(output, shell::PadColumn(line, EdgeColumn) + "*");
}

void HeaderField(shell::TextOutput& output, const std::string& linePrefix, const std::string& label,
                 const std::string& value, char separator) {
    std::string rest = value;
    std::string shownLabel = label;
    while (rest.size() > FieldWidth) {
        size_t cut = FieldCut(rest, separator);
        HeaderLine(output, linePrefix, shownLabel, rest.substr(0, cut));
        rest = rest.substr(cut);
        shownLabel.clear();  // continuation lines show only the value
    }
    if (!rest.empty() || !shownLabel.empty()) HeaderLine(output, linePrefix, shownLabel, rest);
}

void HeaderBox(shell::TextOutput& output, const std::string& linePrefix, const std::string& titlePrefix,
               const std::string& sourceFileName) {
    auto line = [&](const std::string& text, const std::string& value) {
        HeaderLine(output, linePrefix, text, value);
    };
    line("*", "");
    line("", "");
    line(titlePrefix + shell::Identity.productName, "");
    line("", "");
    line("*", "");
    line("", "");
    HeaderField(output, linePrefix, "Source Filename", FullSourcePath(sourceFileName), '\\');
    line("", "");
    line("Compilation Date", shell::FormatDateTime(DatePattern, shell::TimeStamp()));
    line("", "");
    HeaderField(output, linePrefix, "Compilation Options", BuildOptionsText(), '/');
    line("", "");
    line("Converter Version", shell::Identity.versionText);
    line("", "");
    line("LCC Pre-Processor", Tables.PreprocessorText);
    line("LCC Compiler", Tables.CompilerText);
    line("", "");
    line("*", "");
    line("", "");
    line(TrademarkNotice, "");
    line("", "");
    for (const char* notice : LccNotice) line(notice, "");
    line("", "");
    line("*", "");
}

}  // namespace generator
