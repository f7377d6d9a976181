// Placeholder until this piece is built.
#include "optimiser/optimisations.h"

namespace optimiser {

void MoveVariablesToTop(int32_t) {}
void MoveVariableToTop(int32_t) {}
void InsertAsmCode() {}
}  // namespace optimiser
