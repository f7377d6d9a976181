// The test harness on POSIX hosts: fork and exec.
#include "tests/support/host/host.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {
namespace host {

// On POSIX, execv hands each argument over separately.
const bool HandsOverOneCommandLine = false;

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, const std::string& consoleFile) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Any setup failure in the child exits with 127. The parent sees that as a normal exit and
        // returns 127, not -1.
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        FILE* in = std::freopen("/dev/null", "rb", stdin);
        FILE* out = std::freopen(consoleFile.c_str(), "wb", stdout);
        if (!in || !out) ::_exit(127);
        // execv takes non-const char pointers, so the program name and the arguments are copied
        // and their buffers passed in a list ended by nullptr.
        std::vector<std::string> copies(arguments);
        std::string name = program;
        std::vector<char*> argv;
        argv.push_back(name.data());
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(name.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // Returns -1 when waiting fails or the child did not exit normally, for example when a signal
    // ended it.
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HideFile(const std::string&) {}

void PrepareTestProcess() {}

}  // namespace host
}  // namespace testing_support
