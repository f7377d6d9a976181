// Finding what Build runs and reads: the chain's programs, the external tools, the kernel
// template and the C runtime.
//
// An installation keeps everything beside Build (cmake --install puts Build, Optimise,
// Compile, the kernel template and the runtime folder into one bin folder). A Build that
// runs inside the build tree it was made in also finds the programs built there, the
// source tree's kernel template and runtime, and the external tools the build was
// configured with, so it works without being installed. Options name other places.
#include "builder/build.h"

#include "shell/shell.h"

namespace builder {

Installation Install;

namespace {

bool HasDrive(const std::string& text) { return text.size() >= 2 && text[1] == ':'; }

std::string WithBackslashes(std::string text) {
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// A folder as a path text ending in "\" (empty stays empty: the current directory).
std::string FolderText(const std::string& path) {
    std::string folder = WithBackslashes(path);
    if (!folder.empty() && folder.back() != '\\') folder += "\\";
    return folder;
}

// The external tools the build was configured with, and the source tree's own tools\bin.
std::vector<std::string> BuildTreeToolFolders() {
    std::vector<std::string> folders;
    if (!Install.toolsFolder.empty()) folders.push_back(FolderText(Install.toolsFolder));
    if (!Install.sourceTree.empty()) folders.push_back(FolderText(Install.sourceTree) + "tools\\bin\\");
    return folders;
}

bool RunsInBuildTree() {
    return !Install.buildTree.empty() && InsideFolder(shell::ExecutablePath(), Install.buildTree);
}

// The programs Build runs. Columns: the program's file name, what it is (for messages),
// where it lies in the build tree (Optimise and Compile; null for the external tools),
// and when a run needs it.
enum class Need { Always, ForCFiles, ForRun, Optional };

struct ToolRow {
    const char* name;
    const char* role;
    std::string Installation::*builtPath;
    std::string Installation::*found;
    Need need;
};

const ToolRow Tools[] = {
    {"Optimise", "the optimiser", &Installation::optimiseBuilt, &Installation::optimise, Need::Always},
    {"Compile", "the Spin generator", &Installation::compileBuilt, &Installation::compile, Need::Always},
    {"lcc-bytecode", "the C front end", nullptr, &Installation::lcc, Need::ForCFiles},
    {"openspin", "the Spin compiler", nullptr, &Installation::openspin, Need::Optional},
    {"spinsim", "the simulator", nullptr, &Installation::spinsim, Need::ForRun},
};

const ToolRow* ToolNamed(const std::string& name) {
    for (const ToolRow& row : Tools)
        if (name == row.name) return &row;
    return nullptr;
}

bool AnyCFile() {
    for (const InputFile& input : Driver.inputs)
        if (input.isC) return true;
    return false;
}

bool Needed(Need need) {
    switch (need) {
        case Need::Always: return true;
        case Need::ForCFiles: return AnyCFile();
        case Need::ForRun: return Driver.runProgram;
        case Need::Optional: return Driver.runProgram;  // the binary is needed to run it
    }
    return false;
}

void FindTools() {
    for (const ToolRow& row : Tools) {
        std::string path = FindTool(row.name);
        Install.*row.found = path;
        if (path.empty() && Needed(row.need))
            shell::FatalError("Cannot find " + std::string(row.name) + " ( " + row.role + " ) - put it beside " +
                              shell::ProgramName() + " or on the search path, or name its folder with /TOOLS:");
    }
}

// The kernel template: the one the options name, else the newest in the current
// directory (the tool shell settles both), else the newest beside Build, else the source
// tree's. A template found away from the current directory reaches the stages as
// "/KERNEL:", so Optimise and Compile take the same one; a name holding a space cannot
// travel in an option, and Compile then reads the template only from the generator file.
void FindKernel() {
    if (shell::OptionPresent(shell::Option::Kernel) || shell::OptionPresent(shell::Option::Kernal)) return;
    if (shell::FileExists(shell::Options.KernelName + ".Spin")) return;
    std::vector<std::string> folders{shell::ProgramDirectory()};
    if (RunsInBuildTree()) folders.push_back(FolderText(Install.sourceTree) + "examples\\");
    for (const std::string& folder : folders) {
        std::string name = shell::FindLatestVersion(folder + "Kernel", ".Spin");
        if (name.empty()) continue;
        shell::Options.KernelName = name;
        if (name.find(' ') == std::string::npos)
            Driver.chainOptions += shell::OptionName(shell::Option::Kernel) + ":" + name;
        return;
    }
    shell::FatalError("Cannot find a kernel template ( Kernel_nnn.Spin ) - put one beside " + shell::ProgramName() +
                      " or name one with /KERNEL:");
}

bool HoldsRuntime(const std::string& folder) {
    return !shell::FindFiles(folder + "*.lcc").empty() || !shell::FindFiles(folder + "include\\*.h").empty();
}

// The C runtime: the folder /CLIB: names, else "runtime" beside Build, else the source
// tree's. A program that uses none of it builds without one.
void FindRuntime() {
    if (!Driver.runtimeOption.empty()) {
        if (!HoldsRuntime(Driver.runtimeOption))
            shell::FatalError("No C runtime ( *.lcc or include\\*.h ) in '" + Driver.runtimeOption + "'");
        Install.runtime = Driver.runtimeOption;
        return;
    }
    std::vector<std::string> folders{shell::ProgramDirectory() + "runtime\\"};
    if (RunsInBuildTree()) folders.push_back(FolderText(Install.sourceTree) + "runtime\\");
    for (const std::string& folder : folders) {
        if (!HoldsRuntime(folder)) continue;
        Install.runtime = folder;
        return;
    }
}

}  // namespace

bool InsideFolder(const std::string& path, const std::string& folder) {
    std::string inner = WithBackslashes(path);
    std::string outer = WithBackslashes(folder);
    while (!outer.empty() && outer.back() == '\\') outer.pop_back();
    if (HasDrive(inner) != HasDrive(outer)) {
        if (HasDrive(inner)) inner.erase(0, 2);
        if (HasDrive(outer)) outer.erase(0, 2);
    }
    return !outer.empty() && inner.size() > outer.size() && inner[outer.size()] == '\\' &&
           shell::SameWithoutCase(inner.substr(0, outer.size()), outer);
}

std::string FindTool(const std::string& name) {
    const ToolRow* row = ToolNamed(name);
    std::vector<std::string> folders;
    if (!Driver.toolsOption.empty()) folders.push_back(Driver.toolsOption);
    folders.push_back(shell::ProgramDirectory());
    for (const std::string& folder : folders) {
        std::string path = shell::ProgramIn(folder, name);
        if (!path.empty()) return path;
    }
    if (RunsInBuildTree()) {
        if (row && row->builtPath) {
            std::string built = WithBackslashes(Install.*row->builtPath);
            if (!built.empty() && shell::FileExists(built)) return built;
        } else {
            for (const std::string& folder : BuildTreeToolFolders()) {
                std::string path = shell::ProgramIn(folder, name);
                if (!path.empty()) return path;
            }
        }
    }
    for (const std::string& folder : shell::ProgramSearchFolders()) {
        std::string path = shell::ProgramIn(folder, name);
        if (!path.empty()) return path;
    }
    return "";
}

void FindInstallation() {
    FindTools();
    FindKernel();
    FindRuntime();
}

}  // namespace builder
