// Placeholder until this piece is built.
#include "shell/shell.h"

namespace shell {

std::string FirstInputFile() { return ""; }
std::string NextInputFile() { return ""; }
std::string DriveOf(const std::string&) { return ""; }
std::string DirectoryOf(const std::string&) { return ""; }
std::string FileNameOf(const std::string& text) { return text; }
std::string BaseNameOf(const std::string& text) { return text; }
std::string ExtensionOf(const std::string&) { return ""; }
std::string NormaliseDirectory(const std::string&, bool) { return ""; }
std::string PathAndBase(const std::string& text) { return text; }
std::string FullFileName(const std::string& text) { return text; }
}  // namespace shell
