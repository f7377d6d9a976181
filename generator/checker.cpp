// Placeholder until this piece is built.
#include "generator/generator.h"

namespace generator {

void CheckKernelLine(const std::string& line) { WriteSpinLine(line); }
}  // namespace generator
