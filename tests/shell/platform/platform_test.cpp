/*
 * Tests the platform layer's Windows-style view of the host file system and command line. File
 * names with backslashes, drive letters, "." and ".." are resolved without regard to case,
 * wildcard patterns match case-blind, and argument lists become one command-line text. Each file
 * test works inside a ScratchFolder, which is also the current directory while it lives, so
 * relative names resolve inside it. The fault test sets platform::Fake.fileFault after ResetFakes
 * so that writes on one name fail from a chosen call on, then resets the fakes before it checks
 * real reads and sizes.
 */
#include "shell/platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "tests/support/test_support.h"

using testing_support::ScratchFolder;
using testing_support::WindowsPath;
using testing_support::WindowsPathWithDrive;

namespace {

// Opens through platform::OpenFile so that the case-blind lookup is exercised when writing.
// ASSERT_NE inside a void helper returns only from the helper, so after a failed open the calling
// test goes on and its later checks fail.
void WriteThrough(const std::string& path, const char* mode, const std::string& bytes) {
    std::FILE* file = platform::OpenFile(path, mode);
    ASSERT_NE(file, nullptr) << path;
    // The write count is not checked here; the tests read the file back to check its content.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Counts every entry the iterator yields, directories included, so a test can see that writing
// under a name in another case made no second file or directory. A missing directory makes the
// directory_iterator constructor throw.
size_t EntriesIn(const std::string& directory) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

TEST(WildcardMatch, CaseBlindStarAndQuestionMark) {
    struct Row {
        std::string pattern, name;
        bool matches;
    };
    for (const Row& row : std::vector<Row>{{"*.$gn", "Demo.$GN", true},
                                           {"*.$gn", "Demo.$gi", false},
                                           {"Kernel_1?7.Spin", "kernel_107.spin", true},
                                           {"Kernel_1?7.Spin", "Kernel_17.Spin", false},
                                           {"*", "", true},
                                           {"a*b*c", "aXbYbZc", true},
                                           {"a*b*c", "aXbYbZ", false},
                                           {"???", "ab", false},
                                           {"demo", "DEMO", true}}) {
        EXPECT_EQ(platform::WildcardMatch(row.pattern, row.name), row.matches) << row.pattern << " " << row.name;
    }
}

// FileExists is expected to be true only for an ordinary file found in any case. A directory and
// the empty name both give false.
TEST(PlatformFiles, NamesAreFoundWithoutRegardToCase) {
    ScratchFolder folder;
    folder.Write("Sub/Demo.$gn", "x");
    EXPECT_TRUE(platform::FileExists("SUB\\DEMO.$GN"));
    EXPECT_TRUE(platform::FileExists("sub\\demo.$gn"));
    EXPECT_TRUE(platform::FileExists("Sub\\Demo.$gn"));
    EXPECT_FALSE(platform::FileExists("Sub"));  // a directory is not an ordinary file
    EXPECT_FALSE(platform::FileExists("Sub\\Other.$gn"));
    EXPECT_FALSE(platform::FileExists(""));
    // An absolute Windows-style name with a drive maps onto the root.
    EXPECT_TRUE(platform::FileExists(WindowsPathWithDrive(folder.path) + "\\SUB\\demo.$GN"));
    // The "." and ".." components are resolved: "sub\\.\\.." climbs back to the folder, and
    // "Sub\\demo.$gn" then finds the file.
    EXPECT_TRUE(platform::FileExists(WindowsPath(folder.path) + "\\sub\\.\\..\\Sub\\demo.$gn"));
}

// An existing name found in another case is reused rather than made anew. With "wb" the existing
// file is truncated, and with "ab" it is appended to, so "new" then "+" gives "new+".
TEST(PlatformFiles, WritingAnExistingNameInAnotherCaseOverwritesIt) {
    ScratchFolder folder;
    folder.Write("Sub/demo.Spin", "old");
    WriteThrough("SUB\\DEMO.SPIN", "wb", "new");
    EXPECT_EQ(folder.Read("Sub/demo.Spin"), "new");
    // One entry shows that "SUB\\DEMO.SPIN" landed on demo.Spin instead of creating a sibling
    // file.
    EXPECT_EQ(EntriesIn(folder.path + "/Sub"), 1u);
    WriteThrough("sub\\Demo.spin", "ab", "+");
    EXPECT_EQ(folder.Read("Sub/demo.Spin"), "new+");
    // A new file goes into the existing directory, whatever case names it.
    WriteThrough("SUB\\New.txt", "wb", "n");
    EXPECT_EQ(folder.Read("Sub/New.txt"), "n");
    EXPECT_EQ(EntriesIn(folder.path), 1u);  // no second directory "SUB" beside "Sub"
    // Directories cannot be opened as files.
    EXPECT_EQ(platform::OpenFile("sub", "rb"), nullptr);
    // A missing directory is not created along the way, so opening a file beneath it gives
    // nullptr.
    EXPECT_EQ(platform::OpenFile("nosuch\\x.txt", "wb"), nullptr);
}

// Deleting a name that no longer exists still reports true, so deleting twice succeeds both times.
TEST(PlatformFiles, DeleteWithoutRegardToCase) {
    ScratchFolder folder;
    folder.Write("Demo.Log", "x");
    EXPECT_TRUE(platform::DeleteFile("DEMO.LOG"));
    EXPECT_FALSE(folder.Exists("Demo.Log"));
    EXPECT_TRUE(platform::DeleteFile("DEMO.LOG"));  // already gone
}

// Only ordinary, visible files directly in the searched directory are listed. The hidden file, the
// directory named dir.$gn and the file inside Sub are all left out of "*.$gn".
TEST(PlatformFiles, DirectorySearchListsOrdinaryVisibleFilesSortedWithoutCase) {
    ScratchFolder folder;
    for (const char* name : {"b.$gn", "A.$gn", "c.$GN", "x.txt", "Sub/d.$gn"}) folder.Write(name, "");
    folder.WriteHidden(".hidden.$gn", "");
    std::filesystem::create_directory(folder.path + "/dir.$gn");
    EXPECT_EQ(platform::FindFiles("*.$gn"), (std::vector<std::string>{"A.$gn", "b.$gn", "c.$GN"}));
    // The directory part of the pattern is found case-blind, and "*" inside it lists d.$gn alone.
    EXPECT_EQ(platform::FindFiles("SUB\\*"), (std::vector<std::string>{"d.$gn"}));
    // "?.TXT" matches x.txt because case is ignored and "?" takes its single character.
    EXPECT_EQ(platform::FindFiles("?.TXT"), (std::vector<std::string>{"x.txt"}));
    // A missing directory gives an empty list rather than an error.
    EXPECT_EQ(platform::FindFiles("nosuch\\*"), (std::vector<std::string>{}));
}

// Arguments are joined by single spaces, and one holding a space is put in double quotes. The rows
// show that forward slashes become backslashes only when the part before the last slash is an
// existing directory found case-blind; the given case is kept. So "sub/demo" and the absolute
// names convert. "nosuch/demo", "sub/demo.$gn/SPIN" (its directory part is a file) and an option
// such as "/KERNEL:sub/x" keep their slashes.
TEST(PlatformCommandLine, ArgumentsBecomeOneText) {
    ScratchFolder folder;
    folder.Write("sub/demo.$gn", "");
    struct Row {
        std::vector<std::string> arguments;
        std::string text;
    };
    for (const Row& row : std::vector<Row>{
             {{"demo.$gn", "/SPIN", "/XTAL1"}, "demo.$gn /SPIN /XTAL1"},
             {{"a.$gn/SPIN"}, "a.$gn/SPIN"},
             {{"sub/demo"}, "sub\\demo"},
             {{"SUB/Demo"}, "SUB\\Demo"},  // the directory found without regard to case
             {{folder.path + "/SUB/demo.$gn"}, WindowsPath(folder.path) + "\\SUB\\demo.$gn"},
             {{"nosuch/demo"}, "nosuch/demo"},
             {{"sub/demo.$gn/SPIN"}, "sub/demo.$gn/SPIN"},
             {{folder.path + "/sub/demo.$gn"}, WindowsPath(folder.path) + "\\sub\\demo.$gn"},
             {{"my demo.$gn", "/LOG"}, "\"my demo.$gn\" /LOG"},
             {{"/KERNEL:sub/x"}, "/KERNEL:sub/x"},
             {{}, ""},
         }) {
        EXPECT_EQ(platform::CommandLineFromArguments(row.arguments), row.text) << row.text;
    }
}

// The program name ends at the first space or tab outside double quotes, and quotes may open
// anywhere within it. The rest loses its leading blanks but keeps its inner spacing and trailing
// blank. In "\"Compile.exe\"demo /SPIN", "demo" still belongs to the program name, so only "/SPIN"
// remains. An unclosed quote takes the whole line, giving "".
TEST(PlatformCommandLine, RawTextAfterTheProgramName) {
    struct Row {
        std::string raw, text;
    };
    for (const Row& row : std::vector<Row>{
             {"Compile demo /SPIN", "demo /SPIN"},
             {"\"C:\\Program Files\\Tools\\Compile.exe\" demo.$gn /LOG", "demo.$gn /LOG"},
             {"C:\\\"Program Files\"\\Compile.exe demo", "demo"},
             {"\"Compile.exe\"demo /SPIN", "/SPIN"},
             {"Compile \t  \"my demo.$gn\"  /SPIN ", "\"my demo.$gn\"  /SPIN "},
             {"Compile\tdemo", "demo"},
             {"Compile", ""},
             {"\"C:\\Program Files\\Compile.exe", ""},
             {"", ""},
         }) {
        EXPECT_EQ(platform::CommandLineAfterProgramName(row.raw), row.text) << row.raw;
    }
}

// The scratch folder is the current directory while it lives, and CurrentDirectoryText gives it in
// Windows form.
TEST(PlatformCurrentDirectory, WindowsFormOfTheHostDirectory) {
    ScratchFolder folder;
    EXPECT_EQ(platform::CurrentDirectoryText(), WindowsPath(folder.path));
}

// The file fault of the tests: from its nth call on, one kind of operation on the named
// file fails with the given error; other files and other operations go through.
TEST(FileFault, FailsFromTheNthCallOnTheNamedFileOnly) {
    ScratchFolder folder;
    platform::ResetFakes();
    platform::Fake.fileFault.operation = platform::FileOperation::Write;
    platform::Fake.fileFault.fileName = "DEMO.spin";  // names compare without regard to case
    platform::Fake.fileFault.nth = 3;
    platform::Fake.fileFault.error = ENOSPC;
    int error = 0;
    // The fault names DEMO.spin, yet the file written is demo.Spin.$$$. The answers below show
    // that a fault on a name also covers that name with ".$$$" added.
    std::FILE* faulty = platform::OpenFileChecked("demo.Spin.$$$", "wb", error);
    std::FILE* other = platform::OpenFileChecked("demo.$pi", "wb", error);
    ASSERT_NE(faulty, nullptr);
    ASSERT_NE(other, nullptr);
    std::vector<int> answers;
    // With nth set to 3, the first two writes return 0 and every write from the third on returns
    // ENOSPC. WriteBytes returns an errno value, with 0 meaning success.
    for (int k = 0; k < 5; ++k) answers.push_back(platform::WriteBytes(faulty, "x", 1));
    EXPECT_EQ(answers, (std::vector<int>{0, 0, ENOSPC, ENOSPC, ENOSPC}));
    EXPECT_EQ(platform::WriteBytes(other, "x", 1), 0);
    // Flush and close are other operations than the faulted one, so they still succeed on the same
    // file.
    EXPECT_EQ(platform::FlushFile(faulty), 0);
    EXPECT_EQ(platform::CloseFile(faulty), 0);
    EXPECT_EQ(platform::CloseFile(other), 0);
    EXPECT_EQ(platform::ErrorReason(ENOSPC), "No space left on device");

    // A missing file, and a real read to the end.
    platform::ResetFakes();
    // For a missing file, OpenFileChecked returns nullptr and puts errno ENOENT into its out
    // parameter.
    EXPECT_EQ(platform::OpenFileChecked("nothere.$gn", "rb", error), nullptr);
    EXPECT_EQ(error, ENOENT);
    // demo.$pi holds the single "x" written through the other file above, so the first read gives
    // one byte.
    std::FILE* input = platform::OpenFileChecked("demo.$pi", "rb", error);
    ASSERT_NE(input, nullptr);
    char buffer[8];
    size_t count = 0;
    EXPECT_EQ(platform::ReadBytes(input, buffer, sizeof buffer, count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(platform::ReadBytes(input, buffer, sizeof buffer, count), 0);
    EXPECT_EQ(count, 0u);  // the end, told apart from a failure
    platform::CloseFile(input);
    // FileSize gives the byte count, or -1 for a missing file.
    EXPECT_EQ(platform::FileSize("demo.$pi"), 1);
    EXPECT_EQ(platform::FileSize("nothere.$gn"), -1);
}

// ReplaceFile moves the first name over the second and returns 0, after which the temporary name
// no longer exists. A missing source returns nonzero and leaves the target's content as it was.
TEST(ReplaceFile, TakesTheNameWholeOverAnOldFile) {
    ScratchFolder folder;
    folder.Write("demo.Spin", "old");
    folder.Write("demo.Spin.$$$", "new");
    EXPECT_EQ(platform::ReplaceFile("demo.Spin.$$$", "demo.Spin"), 0);
    EXPECT_EQ(folder.Read("demo.Spin"), "new");
    EXPECT_FALSE(folder.Exists("demo.Spin.$$$"));
    EXPECT_NE(platform::ReplaceFile("nothere.$$$", "demo.Spin"), 0);
    EXPECT_EQ(folder.Read("demo.Spin"), "new");
}
