// Text forms shared by the bytecode files and the listings.
#include "bytecode/text.h"

#include "shell/shell.h"

namespace bytecode {

namespace {

const int LineDigits = 5;

}  // namespace

std::string LineNumber(int32_t line) { return shell::ZeroPad(line, LineDigits); }

// The first item starts the line; each later item follows the line built so far, padded by NextTab
// to the next ListingTab stop.
std::string TabbedLine(const std::vector<std::string>& items) {
    std::string line;
    for (size_t n = 0; n < items.size(); ++n) line = (n == 0 ? "" : shell::NextTab(line, ListingTab)) + items[n];
    return line;
}

void SplitWord(const std::string& text, std::string& word, std::string& rest) {
    const size_t space = text.find(' ');
    word = text.substr(0, space);
    // Without a space the rest is empty; otherwise the spaces after the word are dropped.
    rest = space == std::string::npos ? "" : shell::TrimLeft(text.substr(space + 1));
}

}  // namespace bytecode
