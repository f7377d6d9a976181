// The Spin output channel: the Spin file with its blank state, the trace file, and kernel
// mistakes.
#include "generator/spin_output.h"

namespace generator {

using namespace shell;

SpinOutputState SpinOutput;
MistakeState Mistakes;

void ResetSpinOutput() {
    DiscardTextOutput(SpinOutput.SpinFile);
    DiscardTextOutput(SpinOutput.TraceFile);
    SpinOutput = SpinOutputState();
}

void ResetMistakes() { Mistakes = MistakeState(); }

namespace {

void CreateOutput(TextOutput& output, const std::string& name) {
    if (!CreateTextOutput(output, name))
        FatalError("Cannot create file '" + name + "': " + ErrorReason(output.error));
}

// The detail line and the marker line belong to the mistake just counted: they are shown
// only when its message was, and they leave the count as it was. Counting them first
// and taking the count back afterwards would show "Too many errors to display" in
// place of a detail, and again for the next mistake.
void ReportMistakeLine(const std::string& text, bool messageShown) {
    if (!messageShown) return;
    Status.ErrorCount -= 1;
    ReportError(text);
}

}  // namespace

void OpenSpinOutput(const std::string& pathBase) {
    TextOutput scratch;
    CreateOutput(scratch, pathBase + ".$sp");
    CloseTextOutput(scratch);
    CreateOutput(SpinOutput.SpinFile, pathBase + ".Spin");
    CreateOutput(SpinOutput.TraceFile, pathBase + ".$pi");
}

void CloseSpinOutput() {
    CloseTextOutput(SpinOutput.SpinFile);
    CloseTextOutput(SpinOutput.TraceFile);
}

void WriteSpinLine(const std::string& line) {
    WriteTextLine(SpinOutput.SpinFile, line);
    SpinOutput.BlankPending = line.empty();
}

void WriteBlankLineOnce() {
    if (!SpinOutput.BlankPending) WriteSpinLine("");
}

void MarkLastLineText() { SpinOutput.BlankPending = false; }

void MarkLastLineBlank() { SpinOutput.BlankPending = true; }

void WriteTraceLine(const std::string& text) { WriteTextLine(SpinOutput.TraceFile, text); }

void KernelMistake(const std::string& message, const std::string& detail) {
    ReportError("Kernel Mistake : " + message);
    bool messageShown = Status.ErrorCount < 10;
    if (!detail.empty()) ReportMistakeLine(std::string(17, ' ') + detail, messageShown);
    if (Mistakes.MarkerWritten) return;
    Mistakes.MarkerWritten = true;
    ReportMistakeLine("                 Check generated " + Current.InputPathBase +
                          ".Spin file for error marker",
                      messageShown);
    // Not valid Spin: the Spin compiler stops at the first mistake.
    if (IsOpen(SpinOutput.SpinFile)) WriteSpinLine("***** ERROR : " + message);
}

}  // namespace generator
