// Placeholder until this piece is built.
#include "optimiser/machinery.h"
#include "optimiser/optimiser.h"

namespace optimiser {

void BeginPattern(int32_t) {}
bool MatchInstruction(int32_t, const std::string&, const std::string&, const std::string&) { return false; }
void SetField(std::string&, const std::string&) {}
void RewriteInstruction(int32_t, const std::string&, const std::string&, const std::string&, const std::string&) {}
void DeleteInstruction(int32_t, const std::string&) {}
void MoveInstruction(int32_t, int32_t, const std::string&) {}
void MarkInstruction(int32_t) {}
void DeleteDeadCode(int32_t, const std::string&) {}
void RecordChange(const std::string&) {}
void FlushTrace() {}
void ListBytecode() {}
void CompactBytecode() {}
void RenumberLabels() {}
void AppendOptimiserSlot() {}
void SetSlotFields(int32_t, const std::string&, const std::string&, const std::string&) {}
int32_t LabelPosition(const std::string&) { return 0; }
int32_t OtherLabelPosition(const std::string&, int32_t) { return 0; }
int32_t FirstReference(const std::string&) { return 0; }
std::vector<int32_t> References(const std::string&) { return {}; }
}  // namespace optimiser
