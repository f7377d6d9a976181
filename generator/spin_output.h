// The Spin output channel: the lines written to the program's Spin file and whether the
// last of them was empty (so that the template's runs of empty lines become one), the
// kernel checker's trace file beside it, and kernel mistakes: counted errors, the first of
// the run marked in the Spin file so that the Spin compiler stops there.
//
// Layer: the bottom of the generator. Uses the shell only; the checker, the inserts and the
// expander write through it, and nothing here calls back into them.
#pragma once

#include <string>

#include "shell/shell.h"

namespace generator {

// Lifetime: one expansion of a kernel template (one per input file); ResetSpinOutput starts
// it.
struct SpinOutputState {
    shell::TextOutput SpinFile;   // InputPathBase + ".Spin"
    shell::TextOutput TraceFile;  // InputPathBase + ".$pi"
    bool BlankPending = false;    // the last line written to the Spin file was empty
};
extern SpinOutputState SpinOutput;
// Discards the files if open (leaving any earlier ones as they were) and empties the record.
void ResetSpinOutput();

// Lifetime: the run; ResetMistakes starts it.
struct MistakeState {
    bool MarkerWritten = false;  // the first kernel mistake of the run has been marked
};
extern MistakeState Mistakes;
void ResetMistakes();

// Creates the Spin file and the trace file for the path base, and an empty scratch file
// ".$sp" beside them; a file that cannot be created ends the run.
void OpenSpinOutput(const std::string& pathBase);
// Each output takes its name only when written whole; a failure is counted by the shell.
void CloseSpinOutput();

// Writes one line to the Spin file; BlankPending then tells whether that line was empty.
void WriteSpinLine(const std::string& line);
// An empty line, unless the last line written was one.
void WriteBlankLineOnce();
// Lines that reach the Spin file another way (the header box), or an insert that stands for
// lines whether it writes any or not, set the blank state themselves: as after a line of
// text (an empty template line after it is kept), or as after an empty line (one is dropped).
void MarkLastLineText();
void MarkLastLineBlank();

void WriteTraceLine(const std::string& text);

// A counted "Kernel Mistake" error, with an optional detail line (the offending line);
// the run's first one also gets a note on the console and a marker line in the Spin file.
void KernelMistake(const std::string& message, const std::string& detail);

}  // namespace generator
