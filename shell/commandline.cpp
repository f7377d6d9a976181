// Placeholder until this piece is built.
#include "shell/shell.h"

namespace shell {

void ProcessCommandLine(const std::string& defaultExtensions) { Run.ErrorCount = -1; Run.DefaultExtensions = defaultExtensions; }
void ReadCommandLine(const std::string&, bool) {}
void SplitCommandLine(const std::string&) {}
void DeleteFileOrFail(const std::string&) {}
}  // namespace shell
