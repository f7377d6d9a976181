// Placeholder until this piece is built.
#include "generator/generator.h"

namespace generator {

ExpansionState Expansion;
void ExpandKernel(const std::string&) {}
void KernelMistake(const std::string&, const std::string&) {}
void WriteSpinLine(const std::string& line) { shell::WriteTextLine(Expansion.SpinFile, line); Expansion.BlankPending = false; }
}  // namespace generator
