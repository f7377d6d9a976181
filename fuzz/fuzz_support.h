// What every fuzz target shares: a work folder of its own as the current directory, the
// shell reset before each input with its console captured and its exit turned into a
// return, and the project's sample files.
//
// A target's input is written to a file there and read by the real readers, so the text
// files of the tool shell are part of what is fuzzed. The work folder is the current
// directory only while the work runs, so the fuzzer's own relative paths (corpus folders
// given on its command line) keep their meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

// Before each input: makes the work folder (once), and resets the shell's run
// state for a program of that name ("Compile", "Optimise") whose executable lies in the
// work folder: console captured, clock fixed, error count 0, the exit a return.
void StartInput(const std::string& programName);

// Thrown by the faked process exit.
struct RunEnded {};

// The work folder made the current directory, and the previous one back.
void EnterWorkFolder();
void LeaveWorkFolder();

// Runs the work of one input in the work folder; a run that ends (Finish, FatalError)
// comes back here.
template <typename Work>
void RunToTheEnd(Work work) {
    EnterWorkFolder();
    try {
        work();
    } catch (const RunEnded&) {
    }
    LeaveWorkFolder();
}

// The input's bytes as text.
std::string Text(const uint8_t* data, size_t size);

// Writes a file in the work folder (a name relative to it, "/" between folders), and
// removes one.
void WriteFile(const std::string& name, const std::string& bytes);

// Makes `base` + ".$gn" the current input file of the run, as the file walk would.
void SetGeneratorInput(const std::string& base);
void RemoveFile(const std::string& name);

// A file of the source tree, read as bytes ("examples/Kernel_110.Spin").
std::string SourceFile(const std::string& relativePath);

// Splits the text at its first line feed: the first line (without it) and the rest.
void SplitFirstLine(const std::string& text, std::string& first, std::string& rest);

}  // namespace fuzz_support
