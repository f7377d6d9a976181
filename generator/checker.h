// The kernel assembly checker: every DAT line of the kernel template, and every line of the
// assembly-like table inserts, is written to the Spin file, split into its fields, traced to
// the trace file and checked for the mistakes that assemble without complaint but break the
// interpreter at run time.
//
// Layer: above the Spin output channel and the Spin vocabulary, which it uses (with the
// shell); below the inserts and the expander, which call it.
#pragma once

#include <string>

namespace generator {

// Lifetime: the run (a finding in a later input file still names the label an earlier one
// set); ResetChecker starts it.
struct CheckerState {
    std::string LastGlobalLabel;  // most recent assembly label not starting ":"
};
extern CheckerState Checker;
void ResetChecker();

// Writes the line to the Spin file, checks it and traces it.
void CheckKernelLine(const std::string& line);

}  // namespace generator
