// Placeholder until this piece is built.
#include "generator/generator.h"

namespace generator {

void InsertClkMode() {}
void InsertSxPin() {}
void InsertTvPin() {}
void InsertCogDebug() {}
void InsertHeader() {}
void InsertKernelVersion() {}
void InsertSourceFile() {}
void HeaderBox(shell::TextOutput&, const std::string&, const std::string&, const std::string&) {}
}  // namespace generator
