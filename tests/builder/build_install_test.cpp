// Finding what Build runs and reads: programs, the kernel template and the C runtime, in
// an installation (everything beside Build) and in the build tree Build was made in.
#include <gtest/gtest.h>

#include "builder/build.h"
#include "shell/shell.h"
#include "tests/builder/build_fixture.h"

using testing_support::WindowsPath;

namespace {

// Settles the installation as a run does, after the tool shell settled the options.
std::string FindAll(BuildFixture& build, const std::string& options = "") {
    // Options text is set before ParseBuildOptions reads it, and the three calls then run in the
    // order a run makes them. A refusal ends the run in ExitCalled; the console holding its
    // message is then returned, so an empty result means the installation was settled without
    // complaint.
    shell::Command.OptionsText = options;
    try {
        shell::ParseBuildOptions();
        builder::ReadBuildOptions();
        builder::FindInstallation();
    } catch (const testing_support::ExitCalled&) {
        return build.fake->console;
    }
    return "";
}

// The fixture's folder as the build tree, with a source tree beside it; Build runs in it.
void MakeBuildTree(BuildFixture& build) {
    // top is the scratch folder in backslash form, the form Build reports paths in; the Install
    // fields below are given in forward-slash form.
    const std::string top = WindowsPath(build.folder.path);
    builder::Install.buildTree = build.folder.path + "/build";
    builder::Install.sourceTree = build.folder.path + "/source";
    builder::Install.toolsFolder = build.folder.path + "/tools/bin";
    builder::Install.optimiseBuilt = build.folder.path + "/build/optimiser/" + ProgramFile("Optimise");
    builder::Install.compileBuilt = build.folder.path + "/build/generator/" + ProgramFile("Compile");
    // Build's own path is put under build\builder, inside the buildTree set above; only then do
    // the tree's built programs, tools folder and source tree serve it.
    platform::Fake.executablePath = top + "\\build\\builder\\Build";
    // Each lookup that FindInstallation makes in the tree gets a file to find: the two built
    // programs, openspin in the tools folder, the kernel template and one runtime file.
    WriteProgram(build.folder, "build/optimiser/Optimise");
    WriteProgram(build.folder, "build/generator/Compile");
    WriteProgram(build.folder, "tools/bin/openspin");
    build.folder.Write("source/examples/Kernel_110.Spin", "");
    build.folder.Write("source/runtime/puts.lcc", "");
}

}  // namespace

TEST(BuildInstallation, InsideAFolder) {
    struct Row {
        std::string path, folder;
        bool inside;
    };
    // Each row gives Build's host path, a folder in forward-slash form, and whether the path lies
    // inside it. A trailing slash on the folder changes nothing, and C:\Work matches c:/work. A
    // sibling whose name only begins with the folder's name (build2) is outside, the folder itself
    // is not inside itself, and an empty folder holds nothing.
    for (const Row& row : std::vector<Row>{
             {"\\work\\build\\builder\\Build", "/work/build", true},
             {"\\work\\build\\builder\\Build", "/work/build/", true},
             {"Z:\\work\\build\\builder\\Build.exe", "/work/build", true},  // wine's drive for the root
             {"C:\\Work\\Build\\Build.exe", "c:/work/build", true},
             {"\\work\\build2\\Build", "/work/build", false},
             {"\\work\\build", "/work/build", false},
             {"\\usr\\bin\\Build", "", false},
         }) {
        EXPECT_EQ(builder::InsideFolder(row.path, row.folder), row.inside) << row.path << " in " << row.folder;
    }
}

TEST(BuildInstallation, ProgramsAreLookedForInOrder) {
    BuildFixture build;
    WriteProgram(build.folder, "tools/openspin");
    WriteProgram(build.folder, "path/openspin");
    // The search path is faked, so the third place looked in is only this folder.
    platform::ProgramFake.searchFolders = std::vector<std::string>{"path\\"};
    builder::Driver.toolsOption = "tools\\";
    // The /TOOLS folder comes first, even though copies lie beside Build and on the search path.
    EXPECT_EQ(builder::FindTool("openspin"), "tools\\" + ProgramFile("openspin"));
    builder::Driver.toolsOption.clear();
    // With no /TOOLS folder, the copy beside Build in bin wins over the search path.
    EXPECT_EQ(builder::FindTool("openspin"), "bin\\" + ProgramFile("openspin"));
    std::filesystem::remove(build.folder.path + "/bin/" + ProgramFile("openspin"));
    // Only once the bin copy is gone does the search path answer.
    EXPECT_EQ(builder::FindTool("openspin"), "path\\" + ProgramFile("openspin"));
    EXPECT_EQ(builder::FindTool("spinsim"), "bin\\" + ProgramFile("spinsim"));
    // A program found nowhere gives an empty string rather than ending the run.
    EXPECT_EQ(builder::FindTool("nosuch"), "");
}

TEST(BuildInstallation, InTheBuildTreeTheBuildsOwnPlacesServe) {
    BuildFixture build;
    // The copies beside Build are removed, so the only ones left to find are in the build tree.
    for (const std::string& file : {ProgramFile("Optimise"), ProgramFile("Compile"), ProgramFile("openspin"),
                                    std::string("Kernel_110.Spin")})
        std::filesystem::remove(build.folder.path + "/bin/" + file);
    MakeBuildTree(build);
    EXPECT_EQ(FindAll(build), "");
    const std::string top = WindowsPath(build.folder.path);
    EXPECT_EQ(builder::Install.optimise, top + "\\build\\optimiser\\" + ProgramFile("Optimise"));
    EXPECT_EQ(builder::Install.compile, top + "\\build\\generator\\" + ProgramFile("Compile"));
    EXPECT_EQ(builder::Install.openspin, top + "\\tools\\bin\\" + ProgramFile("openspin"));
    // KernelName carries no .Spin extension, and the same name is handed on to the chain as
    // /KERNEL:.
    EXPECT_EQ(shell::Options.KernelName, top + "\\source\\examples\\Kernel_110");
    EXPECT_EQ(builder::Driver.chainOptions, "/KERNEL:" + top + "\\source\\examples\\Kernel_110");
    // The runtime folder ends in a backslash, ready for file names to be appended.
    EXPECT_EQ(builder::Install.runtime, top + "\\source\\runtime\\");

    // The same files serve no Build outside the build tree.
    builder::ResetBuild();
    // With buildTree elsewhere, Build's path is no longer inside it, so optimiseBuilt is ignored;
    // the bin copy was removed above, which leaves Optimise unfound.
    builder::Install.buildTree = build.folder.path + "/elsewhere";
    builder::Install.optimiseBuilt = build.folder.path + "/build/optimiser/" + ProgramFile("Optimise");
    EXPECT_NE(FindAll(build).find("Cannot find Optimise ( the optimiser )"), std::string::npos);
}

TEST(BuildInstallation, TheKernelTemplate) {
    {
        // Beside Build, the newest; Optimise and Compile are told which.
        BuildFixture build;
        // Of Kernel_109 and Kernel_110 beside Build, the higher number is chosen.
        build.folder.Write("bin/Kernel_109.Spin", "");
        EXPECT_EQ(FindAll(build, "/PROTO"), "");
        EXPECT_EQ(shell::Options.KernelName, "bin\\Kernel_110");
        // /PROTO from the options comes first, then the chosen template as /KERNEL:.
        EXPECT_EQ(builder::Driver.chainOptions, "/PROTO/KERNEL:bin\\Kernel_110");
    }
    {
        // One in the current directory is the project's own and comes first.
        BuildFixture build;
        build.folder.Write("Kernel_105.Spin", "");
        // A template in the current directory is used by its bare name and is not passed down the
        // chain.
        EXPECT_EQ(FindAll(build), "");
        EXPECT_EQ(shell::Options.KernelName, "Kernel_105");
        EXPECT_EQ(builder::Driver.chainOptions, "");
    }
    {
        // So does the one the options name.
        BuildFixture build;
        build.folder.Write("mine/K.Spin", "");
        // A template named by /KERNEL: is kept as written and passed on unchanged.
        EXPECT_EQ(FindAll(build, "/KERNEL:mine\\K"), "");
        EXPECT_EQ(shell::Options.KernelName, "mine\\K");
        EXPECT_EQ(builder::Driver.chainOptions, "/KERNEL:mine\\K");
    }
    {
        BuildFixture build;
        std::filesystem::remove(build.folder.path + "/bin/Kernel_110.Spin");
        // Without any template the run is refused, telling the user both ways of supplying one.
        EXPECT_NE(FindAll(build).find("Cannot find a kernel template ( Kernel_nnn.Spin ) - put one beside Build or "
                                      "name one with /KERNEL:"),
                  std::string::npos);
    }
}

TEST(BuildInstallation, TheCRuntime) {
    {
        BuildFixture build;
        // An include folder holding a header is enough for bin\runtime to count as a runtime.
        build.folder.Write("bin/runtime/include/stdio.h", "");
        EXPECT_EQ(FindAll(build), "");
        EXPECT_EQ(builder::Install.runtime, "bin\\runtime\\");
    }
    {
        BuildFixture build;
        build.folder.Write("bin/runtime/puts.lcc", "");
        build.folder.Write("mine/strlen.lcc", "");
        // /CLIB: takes precedence over the runtime beside Build.
        EXPECT_EQ(FindAll(build, "/CLIB:mine"), "");
        EXPECT_EQ(builder::Install.runtime, "mine\\");
        EXPECT_EQ(builder::Driver.chainOptions, "/KERNEL:bin\\Kernel_110");  // /CLIB: reaches no stage
    }
    {
        // Without one, programs that use none of it still build.
        BuildFixture build;
        // No runtime anywhere leaves the field empty and is not an error.
        EXPECT_EQ(FindAll(build), "");
        EXPECT_EQ(builder::Install.runtime, "");
    }
    {
        BuildFixture build;
        build.folder.Write("empty/readme.txt", "");
        // A folder named by /CLIB: with neither .lcc files nor include headers is refused.
        EXPECT_NE(FindAll(build, "/CLIB:empty").find("No C runtime ( *.lcc or include\\*.h ) in 'empty\\'"),
                  std::string::npos);
    }
}
