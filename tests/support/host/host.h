// The host part of the test harness: starting a program and preparing the test process.
// One source per host (posix.cpp, win32.cpp), chosen by the build.
#pragma once

#include <string>
#include <vector>

namespace testing_support {
namespace host {

// Runs the program in the folder with the given arguments, standard input from the null
// device and standard output into the file `consoleFile`, and waits for it. The arguments
// reach the program as a user's shell would hand them over: separately on POSIX hosts,
// as one command line (joined by spaces, an argument holding a space in double quotes)
// on Windows. Returns the exit code, or -1 when the program could not be run or did not
// end normally.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, const std::string& consoleFile);

// True where a program receives one command-line text rather than separate arguments.
extern const bool HandsOverOneCommandLine;

// Gives a file the host's mark of a hidden file; names beginning with "." are hidden on
// POSIX hosts already.
void HideFile(const std::string& path);

// Called once by the test programs' main routine before the tests run.
void PrepareTestProcess();

}  // namespace host
}  // namespace testing_support
