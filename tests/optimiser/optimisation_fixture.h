// Helpers for the tests of the peephole optimisations: a program written as one text per
// slot is loaded into the store, optimisations run at chosen slots or over a whole walk
// (as a pass selects them by opcode), and the program is read back as texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytecode/store.h"
#include "optimiser/machinery.h"
#include "optimiser/optimisations.h"
#include "optimiser/optimiser.h"
#include "shell/shell.h"
#include "tests/optimiser/machinery_fixture.h"

namespace optimisation_fixture {

using Program = std::vector<std::string>;

// Loads the program, one slot per text: "LAB name", "NUM.I32 #5", "JPI", "CHAR ' '",
// "---". Slot n gets line n. The counts and the optimiser's records start afresh.
inline void LoadProgram(const Program& program) { machinery_testing::PutProgramText(program, 1); }

// Slot n as a text in the form LoadProgram reads.
inline std::string SlotText(int32_t n) {
    const bytecode::Instruction& slot = bytecode::Slot(n);
    std::string operand = slot.prefix + slot.operand;
    return operand.empty() ? slot.opcode : slot.opcode + " " + operand;
}

// The program in the store, slots 1 to codeCount.
inline Program ProgramText() {
    Program program;
    for (int32_t n = 1; n <= bytecode::Bytecode.codeCount; ++n) program.push_back(SlotText(n));
    return program;
}

// The optimisations a pass runs at slot i, as the dispatch table selects them by the
// first three characters of its opcode; then the slot's trace is flushed.
inline void RunSlotTurn(int32_t i, bool firstPass) {
    optimiser::RunSelectedOptimisations(i, firstPass);
    optimiser::FlushTrace();
}

// One walk over the program as a pass makes it (without the first pass's placement).
inline void RunWalk(bool firstPass = false) {
    int32_t last = bytecode::Bytecode.codeCount;
    for (int32_t i = 1; i <= last; ++i) RunSlotTurn(i, firstPass);
}

// A step of a test case: what is done to the loaded program.
using Step = std::function<void()>;

// Runs one optimisation at slot i, then flushes the trace.
inline Step At(void (*optimisation)(int32_t), int32_t i) {
    return [optimisation, i] {
        optimisation(i);
        optimiser::FlushTrace();
    };
}

// Runs a pass's optimisations at slot i.
inline Step Turn(int32_t i) {
    return [i] { RunSlotTurn(i, false); };
}

inline Step Walk(bool firstPass = false) {
    return [firstPass] { RunWalk(firstPass); };
}

// A row of a table of cases: the program before, what is done, the program after, and
// how far the count of deleted instructions rose.
struct Case {
    std::string name;
    Program before;
    Step step;
    Program after;
    int32_t saved = 0;
};

// Loads each case's program, runs its step, and compares the program and the count.
inline void CheckCases(const std::vector<Case>& cases) {
    for (const Case& row : cases) {
        LoadProgram(row.before);
        row.step();
        EXPECT_EQ(ProgramText(), row.after) << row.name;
        EXPECT_EQ(bytecode::Bytecode.savedCount, row.saved) << row.name;
    }
}

// A line of a trace box, for a slot with the given line number, fields before and after.
inline std::string BoxLine(int32_t line, const std::string& oldOpcode, const std::string& oldPrefix,
                           const std::string& oldOperand, const std::string& opcode,
                           const std::string& prefix, const std::string& operand) {
    using shell::PadColumn;
    std::string number = "0000" + shell::NumberText(line);
    std::string text = "| " + number.substr(number.size() - 5);
    text = oldOpcode == "LAB" ? PadColumn(text, 16) : PadColumn(PadColumn(text, 24) + oldOpcode, 32) + oldPrefix;
    text += oldOperand;
    text = opcode == "LAB" ? PadColumn(text, 48) : PadColumn(PadColumn(text, 56) + opcode, 64) + prefix;
    text += operand;
    return PadColumn(text, 78) + "|";
}

inline std::string BoxTop() { return "." + std::string(77, '-') + "."; }
inline std::string BoxSeparator() { return "|" + std::string(77, '-') + "|"; }
inline std::string BoxBottom() { return "`" + std::string(77, '-') + "'"; }

// Joins lines with CR LF after each, as the log holds them.
inline std::string LogLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace optimisation_fixture
