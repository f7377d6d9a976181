// The header box: a comment box describing the build, at the head of the Spin program
// (each line a Spin comment, prefix "' *") and of the writer's listing (prefix "*").
//
// Layer: above the generator tables (the lcc versions it shows), with the shell; used by the
// HEADER insert and by the writer. Calls nothing else of the generator.
#pragma once

#include <string>

#include "shell/shell.h"

namespace generator {

// The box, written to the given file (the Spin program or the listing).
void HeaderBox(shell::TextOutput& output, const std::string& linePrefix, const std::string& titlePrefix,
               const std::string& sourceFileName);
// One line of the box ("*" a rule, "" a blank box line), and a labelled value wrapped
// before a separator when longer than 44 characters; both with the box's line prefix.
void HeaderLine(shell::TextOutput& output, const std::string& linePrefix, const std::string& text,
                const std::string& value);
void HeaderField(shell::TextOutput& output, const std::string& linePrefix, const std::string& label,
                 const std::string& value, char separator);

}  // namespace generator
