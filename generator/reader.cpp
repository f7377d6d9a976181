// Placeholder until this piece is built.
#include "generator/generator.h"

namespace generator {

GeneratorTables Tables;
void ResetGenerator() { Tables = GeneratorTables(); Expansion = ExpansionState(); }
void GenerateSpin() {}
}  // namespace generator
