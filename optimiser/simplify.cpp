// Placeholder until this piece is built.
#include "optimiser/optimisations.h"

namespace optimiser {

void RemoveConsecutiveAbs(int32_t) {}
void RemoveConsecutiveNot(int32_t) {}
void FixInvertedConditionals(int32_t) {}
void RemoveDuplicateArgMarkers(int32_t) {}
void ReplaceDivWithSignedShiftRight(int32_t) {}
void ReduceEnterFollowedByExit(int32_t) {}
void CreateBooleanConditional(int32_t) {}
}  // namespace optimiser
