// Placeholder until this piece is built.
#include "optimiser/optimiser.h"

namespace optimiser {

void ShowOptimiserUsage() {}
void ShowOptimiserAdvancedHelp() {}
}  // namespace optimiser
