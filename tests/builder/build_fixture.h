// A scratch folder laid out as an installation of Build: bin\ holds Build (the faked
// running program), the programs it runs (empty files the host takes for programs) and a
// kernel template. Every program run is faked: recorded, and answered with `result`.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builder/build.h"
#include "shell/platform/platform.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

// The file name of a program on this host.
inline std::string ProgramFile(const std::string& name) {
#ifdef _WIN32
    return name + ".exe";
#else
    return name;
#endif
}

// Writes an empty program file (relative to the folder) that the host takes for a program.
inline void WriteProgram(const testing_support::ScratchFolder& folder, const std::string& name) {
    folder.Write(ProgramFile(name), "");
#ifndef _WIN32
    namespace fs = std::filesystem;
    fs::permissions(folder.path + "/" + name, fs::perms::owner_exec, fs::perm_options::add);
#endif
}

struct BuildFixture {
    testing_support::ScratchFolder folder;
    std::unique_ptr<testing_support::FakeShell> fake;
    std::vector<platform::ProgramCall> calls;
    platform::ProgramResult result;  // what every program run gives
    std::string writesOutput;        // written into a run's output file, when it names one

    BuildFixture() {
        for (const char* program : {"Optimise", "Compile", "lcc-bytecode", "openspin", "spinsim"})
            WriteProgram(folder, std::string("bin/") + program);
        folder.Write("bin/Kernel_110.Spin", "");
        fake = std::make_unique<testing_support::FakeShell>("", testing_support::WindowsPath(folder.path) +
                                                                    "\\bin\\Build");
        builder::ResetBuild();
        shell::Identity.failureExitStatus = true;
        platform::ProgramFake.searchFolders = std::vector<std::string>{};
        platform::ProgramFake.run = Record;
        result.started = true;
        result.exitCode = 0;
        Current() = this;
    }

    ~BuildFixture() {
        Current() = nullptr;
        shell::Identity = shell::ProgramIdentity();
        builder::ResetBuild();
    }

    // Runs Build with the command line; returns its exit status.
    int Run(const std::string& commandLine) {
        platform::Fake.commandLine = commandLine;
        try {
            shell::ProcessCommandLine(".c .lcc");
            shell::Status.ErrorCount = 0;
            builder::BuildProgram();
        } catch (const testing_support::ExitCalled& exit) {
            return exit.code;
        }
        return -1;
    }

    static BuildFixture*& Current() {
        static BuildFixture* current = nullptr;
        return current;
    }

    static platform::ProgramResult Record(const platform::ProgramCall& call) {
        BuildFixture& fixture = *Current();
        fixture.calls.push_back(call);
        if (!call.outputFile.empty()) {
            std::FILE* file = platform::OpenFile(call.outputFile, "wb");
            if (file) {
                std::fwrite(fixture.writesOutput.data(), 1, fixture.writesOutput.size(), file);
                std::fclose(file);
            }
        }
        return fixture.result;
    }
};
