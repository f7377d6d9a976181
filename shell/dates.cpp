// Placeholder until this piece is built.
#include "shell/shell.h"

namespace shell {

std::string FormatDateTime(const std::string&, const std::string& value) { return value; }
bool IsLeapYear(int32_t) { return false; }
int32_t DaysInMonth(int32_t, int32_t) { return 30; }
int32_t DaysBeforeMonth(bool, int32_t) { return 0; }
int64_t SecondsSince1970(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
}  // namespace shell
