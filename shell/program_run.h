// The records of running another program, shared by the tool shell (shell.h), which
// offers running programs to the other subsystems, and the platform layer beneath it,
// which runs them.
#pragma once

#include <string>
#include <vector>

namespace shell {

enum class ProgramStreams {
    // Standard input is empty; standard output (unless it goes to a file) and standard
    // error are collected into the result.
    Collected,
    // Standard input is this process's own; standard output and error are written to the
    // console as they arrive.
    Shown,
};

struct ProgramCall {
    std::string program;                 // the program file, a path text
    std::vector<std::string> arguments;  // after the program's name, each reaching it whole
    std::string outputFile;              // when set, standard output goes into this file (created or emptied)
    ProgramStreams streams = ProgramStreams::Collected;
};

struct ProgramResult {
    bool started = false;   // false: the program (or its output file) could not be opened
    int exitCode = -1;      // -1 when the program did not end normally
    std::string output;     // Collected: the bytes it wrote
    bool lineOpen = false;  // Shown: the last byte shown was not a line end
};

}  // namespace shell
