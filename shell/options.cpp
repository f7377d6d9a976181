// Placeholder until this piece is built.
#include "shell/shell.h"

namespace shell {

void ParseBuildOptions() {}
std::string PinOption(const std::string&) { return "-0"; }
void AddOption(const std::string& text) { Run.OptionsText += text; }
void RemoveOption(const std::string&) {}
}  // namespace shell
