// The input-file walk and the path texts.
//
// The file list of the command line is a list of names, each with or without a directory,
// drive, extension or wildcards. The walk turns it into existing files, one at a time:
// default extensions are tried for names without one, wildcards are expanded, and no
// file is handed out twice. The path operations split and clean Windows-style
// names ("\" separators, a drive letter and ":", case-blind) without touching the disk.
#include "shell/shell.h"

namespace shell {

CurrentInput Current;

namespace {

// The walk over the file list: where it stands between FirstInputFile and the end.
struct FileWalk {
    std::string RemainingList;  // the names not taken yet, as in FileListText
    std::string WildSpec;       // the wildcard name being expanded ("" when none)
    std::string LastMatch;      // the file of WildSpec handed out last
    std::string SeenList;       // every file handed out, upper case, each followed by "*"
};
FileWalk Walk;

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// "*" cannot occur in a file name, so it separates the names in SeenList.
bool AlreadySeen(const std::string& name) {
    return Walk.SeenList.find("*" + UpperCase(name) + "*") != std::string::npos;
}

// A name exists when the file does; a wildcard name when anything matches it.
bool AnyFileMatches(const std::string& name) {
    if (HasWildcard(name)) return !FindFiles(name).empty();
    return FileExists(name);
}

// The name of an existing file as the directory search spells it; the exact spelling
// wins when the folder holds names that differ only in case.
std::string SpelledAsFound(const std::string& name) {
    std::string wanted = FileNameOf(name);
    std::vector<std::string> found = FindFiles(name);
    for (const std::string& entry : found)
        if (entry == wanted) return entry;
    return found.empty() ? wanted : found.front();
}

// A "..\" or ".\" counts only as a whole path component: at the start, or after "\" or
// the drive's ":". A name such as "v1..\" is an ordinary directory name.
size_t FindComponent(const std::string& directory, const std::string& component) {
    size_t at = directory.find(component);
    while (at != std::string::npos) {
        if (at == 0 || directory[at - 1] == '\\' || directory[at - 1] == ':') return at;
        at = directory.find(component, at + 1);
    }
    return std::string::npos;
}

// Removes each "..\" together with the directory before it.
std::string ClimbParents(std::string directory) {
    for (size_t at = FindComponent(directory, "..\\"); at != std::string::npos;
         at = FindComponent(directory, "..\\")) {
        size_t parentEnd = at == 0 ? std::string::npos : directory.rfind('\\', at - 1);
        size_t parentStart = (parentEnd == std::string::npos || parentEnd == 0)
                                 ? std::string::npos
                                 : directory.rfind('\\', parentEnd - 1);
        if (parentStart == std::string::npos) FatalError("Invalid file path '" + directory + "'");
        directory = directory.substr(0, parentStart + 1) + directory.substr(at + 3);
    }
    return directory;
}

std::string DropCurrentComponents(std::string directory) {
    for (size_t at = FindComponent(directory, ".\\"); at != std::string::npos;
         at = FindComponent(directory, ".\\"))
        directory.erase(at, 2);
    return directory;
}

bool IsAbsolute(const std::string& directory) {
    return (directory.size() > 1 && directory[1] == ':') || StartsWith(directory, "\\");
}

std::vector<std::string> DefaultExtensionList() {
    std::vector<std::string> list;
    std::string extensions = Command.DefaultExtensions;
    while (!extensions.empty()) {
        size_t space = extensions.find(' ');
        std::string extension = extensions.substr(0, space);
        extensions = space == std::string::npos ? "" : extensions.substr(space + 1);
        if (!extension.empty()) list.push_back(extension);
    }
    return list;
}

// A POSIX shell reads "$gn" in an unquoted demo.$gn as a variable, which is mostly unset,
// and hands over "demo.". When a default extension beginning ".$" completes such a name
// to a file, the hint names that file; of several, the one the walk would take first.
std::string ShellVariableHint(const std::string& name) {
    if (name.empty() || name.back() != '.') return "";
    std::string meant, eaten;
    for (const std::string& extension : DefaultExtensionList()) {
        if (extension.size() < 2 || extension[1] != '$') continue;
        if (!AnyFileMatches(name + extension.substr(1))) continue;
        eaten = extension.substr(1);
        meant = name + eaten;
    }
    if (meant.empty()) return "";
    return "Hint : the shell may have read '" + eaten + "' in '" + meant + "' as a variable - quote the name: '" +
           meant + "'";
}

// ---------------------------------------------------------------------------------
// Taking names off the remaining list.

// One token of RemainingList: a double-quoted name (spaces allowed) or the text up to
// the next space. "*:" stands for the program's own directory.
std::string TakeToken() {
    std::string& list = Walk.RemainingList;
    std::string token;
    if (list[0] == '"') {
        size_t close = list.find('"', 1);
        if (close == std::string::npos) {
            token = Trim(list.substr(1));
            list.clear();
        } else {
            token = Trim(list.substr(1, close - 1));
            list = TrimLeft(list.substr(close + 1));
        }
    } else {
        size_t space = list.find(' ');
        token = list.substr(0, space);
        list = space == std::string::npos ? "" : TrimLeft(list.substr(space));
    }
    return token;
}

// One listed name, cleaned.
std::string CleanedName(std::string token) {
    if (StartsWith(token, "*:")) token = ProgramDirectory() + token.substr(2);
    // A name without a drive takes the current directory's, which is always sound (also
    // on hosts whose root directory is a lone "\").
    if (token.find(':') != std::string::npos && DriveOf(token).size() != 2)
        FatalError("Invalid disk specification '" + token + "'");
    return FullFileName(token);
}

std::string NextListedName() {
    // A name that names nothing ("", ".\", or "*:" for a program in the current
    // directory) is passed over: only the end of the list ends the walk, so the names
    // after it are still processed.
    std::string name;
    while (name.empty() && !Walk.RemainingList.empty()) {
        std::string token = TakeToken();
        if (!token.empty()) name = CleanedName(token);
    }
    return name;
}

// Puts a candidate in front of the remaining list, quoted when it holds a space so that
// it comes back as one name.
void PushCandidate(const std::string& name) {
    std::string token = name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
    Walk.RemainingList = token + " " + Walk.RemainingList;
}

// The next listed name, with the default extensions applied to a name given without
// one (or with ".*"). Each candidate goes in front of the list, so they come out in the
// reverse of the order in which they were found.
std::string NextNameWithDefaults() {
    std::string listed = NextListedName();
    if (listed.empty()) return listed;
    std::string extension = ExtensionOf(listed);
    if (!extension.empty() && extension != ".*") return listed;
    if (Command.DefaultExtensions.empty()) return listed;
    std::string base = PathAndBase(listed);
    bool found = false;
    for (const std::string& defaultExtension : DefaultExtensionList()) {
        if (AnyFileMatches(base + defaultExtension)) {
            PushCandidate(base + defaultExtension);
            found = true;
        }
        if (!Console.LogExtension.empty() && AnyFileMatches(base + Console.LogExtension + defaultExtension)) {
            PushCandidate(base + Console.LogExtension + defaultExtension);
            found = true;
        }
    }
    if (!found) FatalError("No default files matched '" + listed + "'");
    return NextListedName();
}

// Continues the expansion of WildSpec after LastMatch. No directory search stays open
// between calls: the work on one file runs searches of its own, so the search is started
// again and LastMatch found anew.
std::string ContinueWildcard() {
    std::vector<std::string> entries = FindFiles(Walk.WildSpec);
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i] != Walk.LastMatch) continue;
        Walk.LastMatch = entries[i + 1];
        return DirectoryOf(Walk.WildSpec) + Walk.LastMatch;
    }
    return "";
}

std::string NextMatch() {
    if (!Walk.WildSpec.empty()) {
        std::string match = ContinueWildcard();
        if (!match.empty()) return match;
    }
    Walk.WildSpec.clear();
    std::string listed = NextNameWithDefaults();
    if (listed.empty()) return "";
    if (HasWildcard(listed)) {
        Walk.WildSpec = listed;
        if (HasWildcard(DirectoryOf(listed)))
            FatalError("Wild directories cannot be used '" + listed + "'");
        std::vector<std::string> entries = FindFiles(listed);
        if (entries.empty()) FatalErrorWithHint("No such files as '" + listed + "'", ShellVariableHint(listed));
        Walk.LastMatch = entries.front();
        return DirectoryOf(listed) + Walk.LastMatch;
    }
    if (!FileExists(listed))
        FatalErrorWithHint("No such file as '" + listed + "'", ShellVariableHint(listed));
    return DirectoryOf(listed) + SpelledAsFound(listed);
}

// The next match not handed out before. A name that still holds a wildcard (a file
// whose own name contains "*" or "?") cannot be used.
std::string NextUniqueFile() {
    std::string match;
    do {
        match = NextMatch();
        if (HasWildcard(match)) FatalError("Cannot use wild file '" + match + "'");
    } while (!match.empty() && AlreadySeen(match));
    if (!match.empty()) Walk.SeenList += UpperCase(match) + "*";
    return match;
}

void MakeCurrentInputFile(const std::string& name) {
    ResetCurrentInput();
    Current.InputFile = name;
    Current.InputDirectory = NormaliseDirectory(name, false);
    Current.InputPathBase = PathAndBase(name);
    Current.InputName = BaseNameOf(name);
    Current.InputExtension = ExtensionOf(name);
}

}  // namespace

// ---------------------------------------------------------------------------------
// The walk.

void ResetFileWalk() { Walk = FileWalk(); }

void ResetCurrentInput() { Current = CurrentInput(); }

std::string FirstInputFile() {
    ResetFileWalk();
    Walk.RemainingList = Command.FileListText;
    Walk.SeenList = "*";
    std::string file = NextUniqueFile();
    if (!file.empty()) MakeCurrentInputFile(file);
    return file;
}

std::string NextInputFile() {
    std::string file = NextUniqueFile();
    if (!file.empty()) MakeCurrentInputFile(file);
    return file;
}

// ---------------------------------------------------------------------------------
// Path texts.

std::string DriveOf(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return CurrentDirectory().substr(0, 2);
    return text.substr(0, colon + 1);
}

std::string DirectoryOf(const std::string& text) {
    size_t slash = text.find_last_of('\\');
    return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& text) {
    size_t slash = text.find_last_of('\\');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string BaseNameOf(const std::string& text) {
    std::string name = FileNameOf(text);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& text) {
    std::string name = FileNameOf(text);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

// The cleaned directory part of a name: parents climbed, "." components dropped, and
// relative to the current directory unless the absolute form is asked for.
std::string NormaliseDirectory(const std::string& text, bool absolute) {
    std::string directory = DirectoryOf(text);
    if (!directory.empty()) {
        // A leading "\\" is a network path; anywhere else a doubled "\" is a mistake.
        if (directory.find("\\\\", 1) != std::string::npos || directory.find("...\\") != std::string::npos)
            FatalError("Invalid filename path '" + directory + "'");
        if (!IsAbsolute(directory)) directory = CurrentDirectory() + directory;
        // "." components go first, so that ".\..\" climbs from the right directory.
        directory = ClimbParents(DropCurrentComponents(directory));
    }
    std::string current = CurrentDirectory();
    if (!absolute) {
        if (directory.size() >= current.size() && SameWithoutCase(directory.substr(0, current.size()), current))
            directory = directory.substr(current.size());
    } else if (!IsAbsolute(directory)) {
        directory = current + directory;
    }
    return directory;
}

std::string PathAndBase(const std::string& text) { return NormaliseDirectory(text, false) + BaseNameOf(text); }

std::string FullFileName(const std::string& text) {
    return NormaliseDirectory(text, false) + BaseNameOf(text) + ExtensionOf(text);
}

}  // namespace shell
