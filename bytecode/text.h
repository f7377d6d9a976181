// Text forms that the bytecode files, the listings and the stages around them share.
// (Generic text helpers are the shell's.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bytecode {

// The line-number column of saved bytecode files: at least five digits ("00042").
std::string LineNumber(int32_t line);

// A listing line: the items, each starting at the next multiple of ListingTab columns
// (an empty item still takes its column): columns 1, 15, 29 ...
const int ListingTab = 14;
std::string TabbedLine(const std::vector<std::string>& items);


// The first word of a text (up to its first space) and the rest after the spaces that
// follow it: "NUM.S32 #5" gives "NUM.S32" and "#5", "ENT" gives "ENT" and "".
void SplitWord(const std::string& text, std::string& word, std::string& rest);

}  // namespace bytecode
