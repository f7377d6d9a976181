// Placeholder until this piece is built.
#include "generator/generator.h"

namespace generator {

bool ProduceInsert(const std::string&) { return false; }
}  // namespace generator
