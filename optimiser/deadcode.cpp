// Placeholder until this piece is built.
#include "optimiser/optimisations.h"

namespace optimiser {

void RemoveDeadCodeAfterVariable(int32_t) {}
void RemoveDeadCodeAfterExit(int32_t) {}
void RemoveDeadCodeAfterJump(int32_t) {}
void RemoveDeadCodeAfterLib(int32_t) {}
void RemoveDeadCodeAfterReturn(int32_t) {}
void RemoveUnusedLabels(int32_t) {}
void RemoveConsecutiveLabels(int32_t) {}
void RemoveLinkedLibs(int32_t) {}
}  // namespace optimiser
