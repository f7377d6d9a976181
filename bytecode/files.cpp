// Placeholder until this piece is built.
#include "bytecode/store.h"

namespace bytecode {

void BytecodeLoad(const std::string&, const std::string&, const std::string&) {}
void BytecodeSave(const std::string&, const std::string&, const std::string&, const std::string&) {}
void AppendInstruction(const std::string&, const std::string&) {}
void AppendData(const std::string&, const std::string&) {}
}  // namespace bytecode
