// Placeholder until this piece is built.
#include "optimiser/optimiser.h"

namespace optimiser {

OptimiserState Optimiser;
void CreateCaptureRegisters() {}
void OptimiseFile(const std::string&) {}
void OptimiseBytecode() {}
}  // namespace optimiser
