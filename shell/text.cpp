// Text helpers shared by every reader and writer, and the line-based text files.
#include <cmath>
#include <cstdlib>

#include "shell/platform/platform.h"
#include "shell/shell.h"

namespace shell {

// ---------------------------------------------------------------------------------
// Numbers and columns.

std::string NumberText(int64_t number) { return std::to_string(number); }

std::string ZeroPad(int64_t number, int width) {
    std::string text = NumberText(number);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

std::string PadColumn(const std::string& text, int width) {
    if (static_cast<int>(text.size()) < width) return text + std::string(width - text.size(), ' ');
    if (!text.empty() && text.back() == ' ') return text;
    return text + " ";
}

std::string NextTab(const std::string& text, int step) {
    size_t width = (text.size() / step + 1) * step;
    return text + std::string(width - text.size(), ' ');
}

std::string FindLatestVersion(const std::string& base, const std::string& extension) {
    std::string pattern = "???";
    for (int position = 0; position < 3; ++position) {
        bool matched = false;
        for (char digit = '9'; digit >= '0'; --digit) {
            pattern[position] = digit;
            if (!platform::FindFiles(base + "_" + pattern + extension).empty()) {
                matched = true;
                break;
            }
        }
        if (!matched) return platform::FileExists(base + extension) ? base : "";
    }
    return base + "_" + pattern;
}

// ---------------------------------------------------------------------------------
// Letters and spaces.

std::string UpperCase(const std::string& text) {
    std::string result = text;
    for (char& ch : result) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 32);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)  // Latin letters of the ANSI code page
            c = static_cast<unsigned char>(c - 32);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)  // s, oe, z with caron or ligature
            c = static_cast<unsigned char>(c - 16);
        else if (c == 0xFF)  // y with diaeresis
            c = 0x9F;
        ch = static_cast<char>(c);
    }
    return result;
}

bool SameWithoutCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

std::string TrimLeft(const std::string& text) {
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

std::string TrimRight(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// ---------------------------------------------------------------------------------
// Reading numbers.

double Value(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

int32_t RoundedValue(const std::string& text) {
    double value = std::round(Value(text));  // halves away from zero
    if (value > 2147483647.0) return 2147483647;
    if (value < -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

int64_t HexValue(const std::string& text) {
    int64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        if (value > (INT64_MAX >> 4)) break;
        value = value * 16 + digit;
    }
    return value;
}

std::string HexText(uint64_t number, int width) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[number & 15]);
        number >>= 4;
    } while (number != 0);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

// ---------------------------------------------------------------------------------
// Text files.

bool OpenTextInput(TextInput& input, const std::string& path) {
    input = TextInput();
    std::FILE* file = platform::OpenFile(path, "rb");
    if (!file) return false;
    std::string content;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    std::fclose(file);
    size_t start = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n') continue;
        input.lines.push_back(content.substr(start, i - start));
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < content.size()) input.lines.push_back(content.substr(start));
    input.isOpen = true;
    return true;
}

bool ReadTextLine(TextInput& input, std::string& line) {
    if (!input.isOpen || input.next >= input.lines.size()) {
        line.clear();
        return false;
    }
    line = input.lines[input.next++];
    return true;
}

void CloseTextInput(TextInput& input) { input = TextInput(); }

bool CreateTextOutput(TextOutput& output, const std::string& path) {
    CloseTextOutput(output);
    output.file = platform::OpenFile(path, "wb");
    return output.file != nullptr;
}

bool AppendTextOutput(TextOutput& output, const std::string& path) {
    CloseTextOutput(output);
    output.file = platform::OpenFile(path, "ab");
    return output.file != nullptr;
}

bool IsOpen(const TextOutput& output) { return output.file != nullptr; }

void WriteTextLine(TextOutput& output, const std::string& text) {
    if (!output.file) return;
    std::fwrite(text.data(), 1, text.size(), output.file);
    std::fwrite("\r\n", 1, 2, output.file);
}

void CloseTextOutput(TextOutput& output) {
    if (output.file) std::fclose(output.file);
    output.file = nullptr;
}

}  // namespace shell
