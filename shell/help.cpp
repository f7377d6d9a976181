// Placeholder until this piece is built.
#include "shell/shell.h"

namespace shell {

void ShowUsage() {}
void ShowAdvancedHelp() {}
std::string UsageLine() { return ""; }
}  // namespace shell
