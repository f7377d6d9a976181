// Choosing the C runtime's files: a program pays only for the runtime it uses.
//
// lcc writes "export NAME" for every name a file defines for others (functions and
// variables alike) and "import NAME" for every outside name the file uses. A runtime file
// joins the program when it exports a name that the program, or a runtime file already
// chosen, imports and nothing chosen so far defines; the program's own definitions come
// first, so a program function with a runtime name is the program's. Each name is looked
// up in an index, so the choice grows with the number of names, not with its square.
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "builder/build.h"
#include "shell/shell.h"

namespace builder {

namespace {

// "export square" gives "square" for "export".
bool DirectiveName(const std::string& line, const std::string& directive, std::string& name) {
    std::string text = shell::Trim(line);
    if (!shell::StartsWith(text, directive + " ")) return false;
    name = shell::Trim(text.substr(directive.size() + 1));
    return !name.empty();
}

}  // namespace

LccNames ReadLccNames(const std::string& file, const std::vector<std::string>& lines) {
    LccNames names;
    names.file = file;
    std::string name;
    for (const std::string& line : lines) {
        if (DirectiveName(line, "export", name)) names.exported.push_back(name);
        if (DirectiveName(line, "import", name)) names.imported.push_back(name);
    }
    return names;
}

RuntimeChoice ChooseRuntimeFiles(const std::vector<LccNames>& program, const std::vector<LccNames>& runtime) {
    RuntimeChoice choice;
    std::unordered_map<std::string, size_t> provider;  // name -> the first runtime file exporting it
    for (size_t file = 0; file < runtime.size(); ++file)
        for (const std::string& name : runtime[file].exported) provider.emplace(name, file);

    std::unordered_map<std::string, std::string> definedBy;  // name -> who defines it, for messages
    std::deque<std::string> wanted;
    for (const LccNames& file : program) {
        for (const std::string& name : file.exported) definedBy.emplace(name, "the program");
        wanted.insert(wanted.end(), file.imported.begin(), file.imported.end());
    }
    std::vector<bool> chosen(runtime.size(), false);
    std::unordered_set<std::string> settled;  // names already looked up
    while (!wanted.empty()) {
        std::string name = wanted.front();
        wanted.pop_front();
        if (!settled.insert(name).second || definedBy.count(name)) continue;
        auto found = provider.find(name);
        if (found == provider.end()) continue;  // the kernel's library, or missing: the later stages say
        size_t file = found->second;
        chosen[file] = true;
        const std::string reason = "the C runtime's '" + runtime[file].file + "' ( needed for '" + name + "' )";
        for (const std::string& exported : runtime[file].exported) {
            auto earlier = definedBy.emplace(exported, reason);
            if (!earlier.second && choice.conflict.empty())
                choice.conflict = "'" + exported + "' is defined by " + earlier.first->second + " and again by " + reason;
        }
        wanted.insert(wanted.end(), runtime[file].imported.begin(), runtime[file].imported.end());
    }
    for (size_t file = 0; file < runtime.size(); ++file)
        if (chosen[file]) choice.files.push_back(file);
    return choice;
}

}  // namespace builder
