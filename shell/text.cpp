// Text helpers shared by every reader and writer, and the line-based text files.
#include <cerrno>
#include <cmath>
#include <cstddef>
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

std::string ByteText(int64_t number) { return HexText(static_cast<uint64_t>(number) & 0xFF, 2); }

std::string FromColumn(const std::string& text, size_t column, size_t count) {
    if (column < 1 || column > text.size()) return "";
    return text.substr(column - 1, count);
}

// ---------------------------------------------------------------------------------
// Text files.

namespace {

// The outputs written under a temporary name and not yet closed: whatever ends the run
// removes them, so no half-written file is left behind.
struct PendingOutput {
    std::FILE* file;
    std::string temporary;
};
std::vector<PendingOutput> PendingOutputs;

// Forgets the output; false when it was no longer pending (the end of a run discarded it).
bool ForgetPending(const TextOutput& output) {
    for (size_t k = 0; k < PendingOutputs.size(); ++k) {
        if (PendingOutputs[k].file != output.file || PendingOutputs[k].temporary != output.temporary) continue;
        PendingOutputs.erase(PendingOutputs.begin() + static_cast<std::ptrdiff_t>(k));
        return true;
    }
    return false;
}

// True when the output's file is still open: one written under a temporary name is closed
// by the end of a run that did not close it itself.
bool StillOpen(const TextOutput& output) {
    if (!output.file) return false;
    if (output.temporary.empty()) return true;
    for (const PendingOutput& pending : PendingOutputs)
        if (pending.file == output.file && pending.temporary == output.temporary) return true;
    return false;
}

// The file whose reading is under way, for the out-of-memory message.
std::string ReadingFile;

// A problem with a file of the work: counted, or fatal while the command line is
// processed (no file is being worked on then, and every problem there ends the run).
void ReportFileProblem(const std::string& text) {
    if (Status.ErrorCount < 0) FatalError(text);
    ReportError(text);
}

std::string SizeText(int64_t bytes) { return NumberText(bytes) + " bytes"; }

[[noreturn]] void TooLarge(const std::string& path, int64_t bytes) {
    FatalError("Cannot read '" + path + "': too large (" + SizeText(bytes) + ", at most " +
               SizeText(MaxTextInputBytes) + ")");
}

// Reads the whole file into `content`. 0 when read to its end; ENOENT when missing; else
// the error number of the failure. A file too large ends the run, or only fails (EFBIG)
// for a side file.
int ReadWholeFile(const std::string& path, std::string& content, bool sideFile) {
    int error = 0;
    std::FILE* file = platform::OpenFileChecked(path, "rb", error);
    if (!file) return error;
    // A size far beyond any program is refused before anything is read; the reading itself
    // keeps to the same limit for files whose size the system does not tell in advance.
    int64_t size = platform::FileSize(path);
    if (size > MaxTextInputBytes) {
        platform::CloseFile(file);
        if (sideFile) return EFBIG;
        TooLarge(path, size);
    }
    ReadingFile = path;
    if (size > 0) content.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        size_t count = 0;
        error = platform::ReadBytes(file, buffer, sizeof buffer, count);
        if (error != 0 || count == 0) break;
        if (static_cast<int64_t>(content.size() + count) > MaxTextInputBytes) {
            platform::CloseFile(file);
            ReadingFile.clear();
            if (sideFile) return EFBIG;
            TooLarge(path, static_cast<int64_t>(content.size() + count));
        }
        content.append(buffer, count);
    }
    platform::CloseFile(file);  // a file that was only read has nothing left to lose
    return error;
}

void SplitLines(const std::string& content, std::vector<std::string>& lines) {
    size_t start = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n') continue;
        lines.push_back(content.substr(start, i - start));
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < content.size()) lines.push_back(content.substr(start));
}

bool OpenOutput(TextOutput& output, const std::string& path, const char* mode, bool inPlace) {
    DiscardTextOutput(output);
    output.name = path;
    output.temporary = inPlace ? "" : path + TemporarySuffix;
    output.file = platform::OpenFileChecked(inPlace ? path : output.temporary, mode, output.error);
    if (!output.file) {
        output.temporary.clear();
        return false;
    }
    if (!inPlace) PendingOutputs.push_back({output.file, output.temporary});
    return true;
}

}  // namespace

bool OpenTextInput(TextInput& input, const std::string& path) {
    input = TextInput();
    std::string content;
    int error = ReadWholeFile(path, content, false);
    if (error == 0) SplitLines(content, input.lines);
    ReadingFile.clear();
    if (error == ENOENT || (error != 0 && !platform::FileExists(path))) return false;
    if (error != 0) {
        input.lines.clear();
        input.failed = true;
        ReportFileProblem("Cannot read '" + path + "': " + platform::ErrorReason(error));
        return false;
    }
    input.isOpen = true;
    return true;
}

int ReadSideFile(TextInput& input, const std::string& path) {
    input = TextInput();
    std::string content;
    int error = ReadWholeFile(path, content, true);
    ReadingFile.clear();
    if (error != 0) return error;
    SplitLines(content, input.lines);
    input.isOpen = true;
    return 0;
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

std::string FileBeingRead() { return ReadingFile; }

bool CreateTextOutput(TextOutput& output, const std::string& path) { return OpenOutput(output, path, "wb", false); }

bool CreateTextInPlace(TextOutput& output, const std::string& path) { return OpenOutput(output, path, "wb", true); }

bool AppendTextOutput(TextOutput& output, const std::string& path) { return OpenOutput(output, path, "ab", true); }

bool IsOpen(const TextOutput& output) { return output.file != nullptr; }

// After the first failure nothing more is written: the file is lost anyway, and a full
// disk would only fail again.
void WriteTextLine(TextOutput& output, const std::string& text) {
    if (!output.file || output.error != 0) return;
    output.error = platform::WriteBytes(output.file, text.data(), text.size());
    if (output.error == 0) output.error = platform::WriteBytes(output.file, "\r\n", 2);
}

int FinishTextOutput(TextOutput& output) {
    if (!output.file) return output.error;
    if (!StillOpen(output)) {
        output.file = nullptr;
        output.temporary.clear();
        output.error = EIO;
        return EIO;
    }
    int error = output.error;
    if (error == 0) error = platform::FlushFile(output.file);
    int closeError = platform::CloseFile(output.file);
    if (error == 0) error = closeError;
    ForgetPending(output);
    output.file = nullptr;
    if (!output.temporary.empty()) {
        if (error == 0) error = platform::ReplaceFile(output.temporary, output.name);
        if (error != 0) platform::DeleteFile(output.temporary);
        output.temporary.clear();
    }
    output.error = error;
    return error;
}

bool CloseTextOutput(TextOutput& output) {
    if (!output.file) return true;
    int error = FinishTextOutput(output);
    if (error != 0) ReportFileProblem(CannotWriteText(output));
    return error == 0;
}

void DiscardTextOutput(TextOutput& output) {
    if (StillOpen(output)) {
        platform::CloseFile(output.file);
        ForgetPending(output);
        if (!output.temporary.empty()) platform::DeleteFile(output.temporary);
    }
    output = TextOutput();
}

void DiscardPendingOutputs() {
    for (const PendingOutput& pending : PendingOutputs) {
        platform::CloseFile(pending.file);
        platform::DeleteFile(pending.temporary);
    }
    PendingOutputs.clear();
}

std::string CannotWriteText(const TextOutput& output) {
    return "Cannot write '" + output.name + "': " + platform::ErrorReason(output.error);
}

std::string CannotCreateText(const TextOutput& output) {
    return "Cannot create '" + output.name + "': " + platform::ErrorReason(output.error);
}

}  // namespace shell
