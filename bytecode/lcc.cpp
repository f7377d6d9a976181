// Placeholder until the lcc conversion is built.
#include "bytecode/internal.h"
#include "bytecode/store.h"

namespace bytecode {

void LoadLccFile(const std::string&, const std::string&) {}
void AppendInstruction(const std::string&, const std::string&) {}
void AppendData(const std::string&, const std::string&) {}

}  // namespace bytecode
