// Helpers for the machinery and pass-loop tests: put a program into the store slot by
// slot, read it back as text, and open the log in a scratch folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

namespace machinery_testing {

struct Row {
    std::string opcode, prefix, operand;
};

// Empties the store, appends the rows as slots 1, 2 ... with the line numbers firstLine,
// firstLine + 1 ..., and begins a file, a pass and a pattern window as the pass loop does.
inline void PutProgram(const std::vector<Row>& rows, int32_t firstLine = 11) {
    bytecode::BytecodeInit("BYTECODE");
    bytecode::SetLoopCount(0);
    for (size_t n = 0; n < rows.size(); ++n) {
        bytecode::Instruction slot;
        slot.line = firstLine + static_cast<int32_t>(n);
        slot.opcode = rows[n].opcode;
        slot.prefix = rows[n].prefix;
        slot.operand = rows[n].operand;
        bytecode::AppendSlot();
        bytecode::SetSlot(bytecode::Bytecode.codeCount, slot);
    }
    optimiser::BeginFile();
    optimiser::BeginPass();
    optimiser::BeginPattern(1);
}

// The same from texts as a bytecode file writes them: "LAB name", "NUM.I32 #5", "JPI".
inline void PutProgramText(const std::vector<std::string>& texts, int32_t firstLine = 11) {
    std::vector<Row> rows;
    for (const std::string& text : texts) {
        Row row;
        size_t space = text.find(' ');
        row.opcode = text.substr(0, space);
        if (space != std::string::npos) bytecode::SplitOperand(text.substr(space + 1), row.prefix, row.operand);
        rows.push_back(row);
    }
    PutProgram(rows, firstLine);
}

// "opcode|prefix|operand".
inline std::string SlotText(int32_t n) {
    const bytecode::Instruction& slot = bytecode::Slot(n);
    return slot.opcode + "|" + slot.prefix + "|" + slot.operand;
}

// Slots 1..codeCount as SlotText, one per entry.
inline std::vector<std::string> ProgramText() {
    std::vector<std::string> text;
    for (int32_t n = 1; n <= bytecode::Bytecode.codeCount; ++n) text.push_back(SlotText(n));
    return text;
}

// A fake shell and a scratch folder in which the log can be opened as "opt.log" (after
// the program is put in, so that the store's own log line stays out of it).
struct LogHarness {
    testing_support::FakeShell fake;
    testing_support::ScratchFolder folder;
    void OpenLog() { shell::CreateTextOutput(shell::Console.LogFile, "opt.log"); }
    // Closes the log and returns its bytes.
    std::string LogText() {
        shell::CloseTextOutput(shell::Console.LogFile);
        return folder.Read("opt.log");
    }
};

}  // namespace machinery_testing
