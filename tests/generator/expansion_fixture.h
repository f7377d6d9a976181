// A fixture for the tests of what writes into an expansion: the Spin file "demo.Spin" and
// the checker's trace file "demo.$pi" open in a scratch folder, with every generator record
// at the run's start (ResetGenerator) and no error counted.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "generator/reader.h"
#include "generator/spin_output.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

class ExpansionTest : public ::testing::Test {
protected:
    testing_support::ScratchFolder scratch;
    testing_support::FakeShell fake;

    void SetUp() override { StartExpansion(); }
    void TearDown() override { CloseFiles(); }

    // Fills the tables of a test's expansion (after the reset, before the files open).
    virtual void FillTables() {}

    void StartExpansion() {
        CloseFiles();
        generator::ResetGenerator();
        fake.console.clear();
        shell::Status.ErrorCount = 0;
        shell::Current.InputPathBase = "demo";
        FillTables();
        ASSERT_TRUE(shell::CreateTextOutput(generator::SpinOutput.SpinFile, "demo.Spin"));
        ASSERT_TRUE(shell::CreateTextOutput(generator::SpinOutput.TraceFile, "demo.$pi"));
    }
    void CloseFiles() {
        shell::CloseTextOutput(generator::SpinOutput.SpinFile);
        shell::CloseTextOutput(generator::SpinOutput.TraceFile);
    }
    std::string SpinText() {
        CloseFiles();
        return scratch.Read("demo.Spin");
    }
    std::string TraceText() {
        CloseFiles();
        return scratch.Read("demo.$pi");
    }
};
