// Placeholder until this piece is built.
#include "optimiser/optimisations.h"

namespace optimiser {

void RemoveJumpToNext(int32_t) {}
void UpdateJumpToJump(int32_t) {}
void UpdateJumpToExit(int32_t) {}
void UpdateJumpToReturn(int32_t) {}
void OptimiseJumpTrue(int32_t) {}
void OptimiseJumpFalse(int32_t) {}
void RemoveCallViaVector(int32_t) {}
}  // namespace optimiser
