#include <gtest/gtest.h>

#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using testing_support::EndsRun;
using testing_support::FakeShell;
using testing_support::ScratchFolder;
using testing_support::WindowsPath;

namespace {

// Every file the walk hands out for a file list, in order.
std::vector<std::string> Walk(const std::string& fileList) {
    // The walk reads the list from the shared Command state, so the list must be set before
    // FirstInputFile is called.
    shell::Command.FileListText = fileList;
    std::vector<std::string> files;
    // An empty name is the end marker of the walk.
    for (std::string file = FirstInputFile(); !file.empty(); file = NextInputFile()) files.push_back(file);
    return files;
}

// The console text of a walk that is expected to end the run.
std::string WalkFailure(FakeShell& fake, const std::string& fileList) {
    // Clearing first leaves only this walk's output, so the caller can compare the whole console
    // text.
    fake.console.clear();
    bool ended = EndsRun([&] { Walk(fileList); });
    EXPECT_TRUE(ended) << fileList;
    return fake.console;
}

using Files = std::vector<std::string>;

}  // namespace

// ---------------------------------------------------------------------------------
// Path texts, with the current directory C:\Work\.

TEST(PathTexts, SplitNames) {
    FakeShell fake("C:\\Work\\");
    struct Row {
        std::string text, drive, directory, fileName, baseName, extension;
    };
    // With no drive in the text, DriveOf falls back to the current directory's C:. A two-letter
    // prefix like AB: counts as a drive for DriveOf but stays part of the file and base names. The
    // extension runs from the last dot of the file name, so x.tar.gz has base x.tar, a dot in a
    // directory (a.b\\c) is no extension, and .hidden is all extension with an empty base.
    for (const Row& row : std::vector<Row>{
             {"C:\\Work\\sub\\Demo.$gn", "C:", "C:\\Work\\sub\\", "Demo.$gn", "Demo", ".$gn"},
             {"name", "C:", "", "name", "name", ""},
             {"a.b\\c", "C:", "a.b\\", "c", "c", ""},
             {"x.tar.gz", "C:", "", "x.tar.gz", "x.tar", ".gz"},
             {"AB:x.$gn", "AB:", "", "AB:x.$gn", "AB:x", ".$gn"},
             {"D:\\.hidden", "D:", "D:\\", ".hidden", "", ".hidden"},
             {"sub\\", "C:", "sub\\", "", "", ""},
         }) {
        EXPECT_EQ(DriveOf(row.text), row.drive) << row.text;
        EXPECT_EQ(DirectoryOf(row.text), row.directory) << row.text;
        EXPECT_EQ(FileNameOf(row.text), row.fileName) << row.text;
        EXPECT_EQ(BaseNameOf(row.text), row.baseName) << row.text;
        EXPECT_EQ(ExtensionOf(row.text), row.extension) << row.text;
    }
}

TEST(PathTexts, NormaliseDirectory) {
    FakeShell fake("C:\\Work\\");
    struct Row {
        std::string text, relative, absolute;
    };
    // The second argument asks for an absolute result. In relative form, a directory inside the
    // current one is made relative to it, matched without regard to case but spelled as in the
    // text. A directory outside it, on another drive, on a server share or rooted at \\, stays
    // absolute. "." and ".." steps are resolved, but names that merely hold dots, like v1.. and
    // a., are kept.
    for (const Row& row : std::vector<Row>{
             {"C:\\Work\\sub\\..\\Demo.$gn", "", "C:\\Work\\"},
             {"..\\Demo.$gn", "C:\\", "C:\\"},
             {"Demo.$gn", "", "C:\\Work\\"},
             {"sub\\Demo.$gn", "sub\\", "C:\\Work\\sub\\"},
             {"c:\\WORK\\Sub\\x", "Sub\\", "c:\\WORK\\Sub\\"},
             {".\\sub\\.\\x", "sub\\", "C:\\Work\\sub\\"},
             {"sub\\.\\..\\x", "", "C:\\Work\\"},
             {"D:\\a\\b\\..\\c\\x", "D:\\a\\c\\", "D:\\a\\c\\"},
             {"\\\\server\\share\\x", "\\\\server\\share\\", "\\\\server\\share\\"},
             {"\\Tools\\x", "\\Tools\\", "\\Tools\\"},
             {"v1..\\x", "v1..\\", "C:\\Work\\v1..\\"},
             {"a.\\x", "a.\\", "C:\\Work\\a.\\"},
         }) {
        EXPECT_EQ(NormaliseDirectory(row.text, false), row.relative) << row.text;
        EXPECT_EQ(NormaliseDirectory(row.text, true), row.absolute) << row.text;
    }
    // FullFileName normalises the directory and keeps the file name, and PathAndBase does the same
    // but drops the extension.
    EXPECT_EQ(FullFileName("C:\\Work\\sub\\..\\Demo.$gn"), "Demo.$gn");
    EXPECT_EQ(FullFileName("..\\Demo.$gn"), "C:\\Demo.$gn");
    EXPECT_EQ(PathAndBase("sub\\..\\sub\\Demo.$gn"), "sub\\Demo");
    EXPECT_EQ(PathAndBase("x.tar.gz"), "x.tar");
}

TEST(PathTexts, MalformedDirectoriesEndTheRun) {
    struct Row {
        std::string currentDirectory, text, message;
    };
    // A doubled backslash or a three-dot step is refused as an invalid filename path. Climbing
    // above the root is refused as an invalid file path, quoting the unresolved directory with the
    // current directory put in front of a relative one.
    for (const Row& row : std::vector<Row>{
             {"C:\\Work\\", "a\\\\b\\x", "Invalid filename path 'a\\\\b\\'"},
             {"C:\\Work\\", "...\\x", "Invalid filename path '...\\'"},
             {"C:\\", "..\\Demo.$gn", "Invalid file path 'C:\\..\\'"},
             {"C:\\Work\\", "C:\\..\\..\\x", "Invalid file path 'C:\\..\\..\\'"},
         }) {
        FakeShell fake(row.currentDirectory);
        EXPECT_TRUE(EndsRun([&] { NormaliseDirectory(row.text, false); })) << row.text;
        EXPECT_EQ(fake.console, "\r\n" + row.message + "\r\n");
    }
}

// ---------------------------------------------------------------------------------
// The walk, in a scratch folder that is the real current directory.

TEST(FileWalk, DefaultExtensionsAndCurrentInputFile) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
    shell::Command.DefaultExtensions = ".$gn";
    folder.Write("sub/Demo.$gn", "");
    folder.Write("Other.$gn", "");
    // A name without an extension gets the default one, and the Current fields are filled from the
    // file just handed out.
    EXPECT_EQ(Walk("sub\\Demo"), Files{"sub\\Demo.$gn"});
    EXPECT_EQ(shell::Current.InputFile, "sub\\Demo.$gn");
    EXPECT_EQ(shell::Current.InputDirectory, "sub\\");
    EXPECT_EQ(shell::Current.InputPathBase, "sub\\Demo");
    EXPECT_EQ(shell::Current.InputName, "Demo");
    EXPECT_EQ(shell::Current.InputExtension, ".$gn");
    // A wildcard extension is matched against the files on disk.
    EXPECT_EQ(Walk("Other.*"), Files{"Other.$gn"});
    // Names are matched without regard to case and come back spelled as on disk.
    EXPECT_EQ(Walk("OTHER.$GN"), Files{"Other.$gn"});
    // Only the file name takes its spelling from the disk; the directory keeps the case as typed,
    // so SUB stays upper case.
    EXPECT_EQ(Walk("SUB\\demo"), Files{"SUB\\Demo.$gn"});
    // An absolute name below the current directory comes back relative.
    EXPECT_EQ(Walk(WindowsPath(folder.path) + "\\sub\\x\\..\\Demo.$gn"), Files{"sub\\Demo.$gn"});
}

TEST(FileWalk, LogExtensionCandidatesComeInReverseOrder) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Optimise");
    for (const char* name : {"demo.$gi", "demo.Lcc.$gi", "demo.$pi", "demo.Lcc.$pi", "demo.$bi", "demo.Lcc.$bi"})
        folder.Write(name, "");
    shell::Command.DefaultExtensions = ".$gi .$pi .$bi";
    shell::Console.LogExtension = ".Lcc";
    // For a name without an extension, the default extensions are tried from last to first. For
    // each one, the name with the log extension inserted comes before the plain name, and with no
    // log extension only the plain names remain.
    EXPECT_EQ(Walk("demo"),
              (Files{"demo.Lcc.$bi", "demo.$bi", "demo.Lcc.$pi", "demo.$pi", "demo.Lcc.$gi", "demo.$gi"}));
    shell::Console.LogExtension = "";
    EXPECT_EQ(Walk("demo"), (Files{"demo.$bi", "demo.$pi", "demo.$gi"}));
}

TEST(FileWalk, WildcardsAndDuplicates) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
    shell::Command.DefaultExtensions = ".$gn";
    for (const char* name : {"b.$gn", "Demo.$gn", "a.$gn", "notes.txt", "sub/c.$gn"}) folder.Write(name, "");
    // Wildcard matches come back sorted without regard to case, so Demo follows a and b, and
    // notes.txt does not match.
    EXPECT_EQ(Walk("*.$gn"), (Files{"a.$gn", "b.$gn", "Demo.$gn"}));
    EXPECT_TRUE(shell::Command.Wild == false);  // set by the command line, not by the walk
    // A file already handed out is not handed out again, whether it comes first by name and then
    // by wildcard, or twice under different spellings.
    EXPECT_EQ(Walk("Demo.$gn *.$gn"), (Files{"Demo.$gn", "a.$gn", "b.$gn"}));
    EXPECT_EQ(Walk("demo.$gn DEMO a.$gn"), (Files{"Demo.$gn", "a.$gn"}));
    // A bare * takes the default extension, so it matches only the .$gn files.
    EXPECT_EQ(Walk("*"), (Files{"a.$gn", "b.$gn", "Demo.$gn"}));
    // ? matches a single character, and sub\\*.$gn searches only inside sub.
    EXPECT_EQ(Walk("sub\\*.$gn ?.$gn"), (Files{"sub\\c.$gn", "a.$gn", "b.$gn"}));
}

TEST(FileWalk, WildcardSeesFilesCreatedDuringTheWalk) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
    folder.Write("a.$gn", "");
    folder.Write("c.$gn", "");
    // The list is set directly because the walk is stepped by hand here, letting a file be added
    // between steps.
    shell::Command.FileListText = "*.$gn";
    EXPECT_EQ(FirstInputFile(), "a.$gn");
    folder.Write("b.$gn", "");  // the search starts afresh for every file
    EXPECT_EQ(NextInputFile(), "b.$gn");
    EXPECT_EQ(NextInputFile(), "c.$gn");
    EXPECT_EQ(NextInputFile(), "");
}

TEST(FileWalk, QuotedNamesAndProgramDirectory) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
    shell::Command.DefaultExtensions = ".$gn";
    folder.Write("my demo.$gn", "");
    folder.Write("my demo.Lcc.$gn", "");
    folder.Write("bin/Lib.$gn", "");
    // Quotes keep spaces inside a name, spaces just inside the quotes are dropped, and a quote
    // left open runs to the end of the list. A *: prefix names the program's directory, which is
    // bin here.
    EXPECT_EQ(Walk("\"my demo.$gn\""), Files{"my demo.$gn"});
    EXPECT_EQ(Walk("\"  my demo.$gn  \" *:Lib.$gn"), (Files{"my demo.$gn", "bin\\Lib.$gn"}));
    EXPECT_EQ(Walk("\"my demo.$gn"), Files{"my demo.$gn"});
    // Empty quotes name nothing and do not end the list.
    EXPECT_EQ(Walk("\"\" \"  \" *:Lib.$gn \"\""), Files{"bin\\Lib.$gn"});
    // Candidates found through a default extension keep their spaces.
    shell::Console.LogExtension = ".Lcc";
    // The candidate with the log extension comes before the plain one here as well.
    EXPECT_EQ(Walk("\"my demo\" *:Lib"), (Files{"my demo.Lcc.$gn", "my demo.$gn", "bin\\Lib.$gn"}));
}

// A name that names no file (only a directory that cleans away to nothing) does not end
// the list: the names after it are still handed out.
TEST(FileWalk, NamesThatNameNothingArePassedOver) {
    ScratchFolder folder;
    // With the program in the current directory, *: alone leaves nothing to search and is passed
    // over like .\\.
    FakeShell fake("", WindowsPath(folder.path) + "\\Compile");  // the program in the current directory
    shell::Command.DefaultExtensions = ".$gn";
    for (const char* name : {"a.$gn", "b.$gn", "sub/c.$gn"}) folder.Write(name, "");
    struct Row {
        std::string fileList;
        Files files;
    };
    for (const Row& row : std::vector<Row>{{"a.$gn .\\ b.$gn", {"a.$gn", "b.$gn"}},
                                           {"a *: b", {"a.$gn", "b.$gn"}},
                                           {"a sub\\.\\..\\ sub\\c", {"a.$gn", "sub\\c.$gn"}},
                                           {".\\", {}}}) {
        EXPECT_EQ(Walk(row.fileList), row.files) << row.fileList;
    }
}

TEST(FileWalk, ErrorsEndTheRun) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Compile");
    shell::Command.DefaultExtensions = ".$gn";
    folder.Write("Demo.$gn", "");
    folder.Write("sub1/x.$gn", "");
    folder.Write("a?b.$gn", "");  // Windows file systems refuse such a name
    bool wildNames = folder.Exists("a?b.$gn");
    struct Row {
        std::string fileList, message;
    };
    // An unmatched name, plain or with a wildcard extension, reports that no default files
    // matched. A wildcard in the directory part, a drive of more than one letter, a missing single
    // file and an empty wildcard search each have their own message, and a wildcard match whose
    // name holds a wildcard character is refused. The last row climbs far above the root, and its
    // message quotes a path that depends on where the folder lives, so only its start is checked.
    for (const Row& row : std::vector<Row>{
             {"Nothing", "No default files matched 'Nothing'"},
             {"Nothing.*", "No default files matched 'Nothing.*'"},
             {"sub*\\x.$gn", "Wild directories cannot be used 'sub*\\x.$gn'"},
             {"AB:x.$gn", "Invalid disk specification 'AB:x.$gn'"},
             {"Demo.$gn nosuch.$gn", "No such file as 'nosuch.$gn'"},
             {"*.$xx", "No such files as '*.$xx'"},
             {"a*.$gn", "Cannot use wild file 'a?b.$gn'"},
             {"sub1\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x.$gn", ""},
         }) {
        // Where the file system refused a?b.$gn, a*.$gn has no such file to meet, so that row is
        // skipped.
        if (!wildNames && row.message.find("wild file") != std::string::npos) continue;
        std::string console = WalkFailure(fake, row.fileList);
        if (row.message.empty())
            EXPECT_NE(console.find("Invalid file path '"), std::string::npos) << console;
        else
            EXPECT_EQ(console, "\r\n" + row.message + "\r\n") << row.fileList;
    }
}

// A POSIX shell turns an unquoted demo.$gn into "demo.". The message stays as it is; a
// hint follows only where a default extension after the "$" completes the name to a file.
TEST(FileWalk, HintForANameWhoseDollarPartTheShellTook) {
    ScratchFolder folder;
    FakeShell fake("", WindowsPath(folder.path) + "\\bin\\Optimise");
    shell::Command.DefaultExtensions = ".$gi .$pi .$bi";
    for (const char* name : {"prog.$pi", "prog.$bi", "sub/only.$gi", "x.lst"}) folder.Write(name, "");
    // The hint names the completed name and the part the shell is taken to have read as a
    // variable.
    auto hint = [](const std::string& meant, const std::string& eaten) {
        return "Hint : the shell may have read '" + eaten + "' in '" + meant + "' as a variable - quote the name: '" +
               meant + "'\r\n";
    };
    struct Row {
        std::string fileList, console;
    };
    // prog. hints at $bi rather than $pi because the default extensions are tried from last to
    // first, and names under a directory and wildcard names get the hint too. x.lst has no default
    // extension, nosuch. completes to no file, and prog.$b also gets no hint.
    for (const Row& row : std::vector<Row>{
             // Of several, the one the walk takes first for "prog".
             {"prog.", "\r\nNo such file as 'prog.'\r\n" + hint("prog.$bi", "$bi")},
             {"sub\\only.", "\r\nNo such file as 'sub\\only.'\r\n" + hint("sub\\only.$gi", "$gi")},
             {"*.", "\r\nNo such files as '*.'\r\n" + hint("*.$bi", "$bi")},
             {"x.", "\r\nNo such file as 'x.'\r\n"},
             {"nosuch.", "\r\nNo such file as 'nosuch.'\r\n"},
             {"prog.$b", "\r\nNo such file as 'prog.$b'\r\n"},
         }) {
        EXPECT_EQ(WalkFailure(fake, row.fileList), row.console) << row.fileList;
    }
}
