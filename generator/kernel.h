// The kernel template expander and its template language: streams a kernel template into
// the program's Spin file, dropping its preamble, collapsing blank lines, keeping or
// dropping lines by nested conditions, replacing INSERT blocks by generated text and
// sending DAT lines through the kernel assembly checker.
//
// Layer: above the inserts, the checker, the Spin output channel, the generator tables and
// the Spin vocabulary, which it uses (with the shell); below the reader, which runs one
// expansion for each input file's CODE section.
#pragma once

#include <cstdint>
#include <string>

#include "shell/shell.h"

namespace generator {

enum class OutputState { Off, Spin, Dat };
const int32_t MaxDepth = 100;

// Lifetime: one expansion (one per input file); ResetExpansion starts it.
struct ExpansionState {
    OutputState levels[MaxDepth + 1] = {OutputState::Spin};  // conditions; level 0 the template's own
    int32_t Depth = 0;
    shell::TextInput TemplateFile;  // the kernel template being expanded
    bool TemplateEnded = false;     // the template ran out inside a block comment or insert
};
extern ExpansionState Expansion;
void ResetExpansion();

// Writes the three output files (through the Spin output channel) from the template.
void ExpandKernel(const std::string& templateName);

// The template language, open for tests.
// Runs one directive: its text as read between "<<" and the first ">" ("IF TEST").
void ExecuteDirective(const std::string& text);
// The condition of IF, IFNOT, CASE and OR, given the directive's argument.
bool EvaluateCondition(const std::string& argument);

}  // namespace generator
