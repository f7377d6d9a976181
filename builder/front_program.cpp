// Joining the lcc files into one program: each exported name defined once, statics of the
// same name kept apart, imports bound to the file that defines them or left to the
// kernel's library, and the rewritten text each file is converted from. Also the
// program's function signatures, read from what the stack code shows.
#include <algorithm>

#include "builder/front.h"
#include "bytecode/text.h"
#include "shell/shell.h"

namespace builder {

namespace {

using bytecode::SplitWord;

// The file a definition is in, as the user knows it: the C file when -g named it.
std::string SourceName(const LccUnit& unit, int32_t line) {
    const std::string& cFile = unit.lines[static_cast<size_t>(line)].cFile;
    return cFile.empty() ? unit.fileName : cFile;
}

// The unit and line of an exported name's definition.
struct Owner {
    size_t unit;
    int32_t line;
};

// Each exported name and where it is defined, by name; a second definition in another
// unit is refused.
std::unordered_map<std::string, Owner> ExportedOwners(const std::vector<LccUnit>& units) {
    std::unordered_map<std::string, Owner> owners;
    for (size_t u = 0; u < units.size(); ++u) {
        for (const Definition& definition : units[u].definitions) {
            if (!definition.exported) continue;
            auto inserted = owners.emplace(definition.name, Owner{u, definition.line});
            if (inserted.second) continue;
            const Owner& first = inserted.first->second;
            shell::ReportError(LineLocation(units[u], definition.line) + ": '" + definition.name + "' is defined in " +
                               SourceName(units[first.unit], first.line) +
                               " too; define it in one input file (extern elsewhere), or make it static");
        }
    }
    return owners;
}

// A static name that another unit also defines or imports gets a name of its own, which
// no C name can take ("count@2" for the second file's count); the other units keep the
// name. Within one unit a name is defined or imported once, so counting units suffices.
void RenameStatics(const std::vector<LccUnit>& units, ProgramFacts& program) {
    std::unordered_map<std::string, int32_t> mentions;  // units that define or import the name
    for (const LccUnit& unit : units) {
        for (const Definition& definition : unit.definitions) mentions[definition.name] += 1;
        for (const Import& import : unit.imports) mentions[import.name] += 1;
    }
    for (size_t u = 0; u < units.size(); ++u)
        for (const Definition& definition : units[u].definitions)
            if (!definition.exported && mentions[definition.name] > 1)
                program.renames[u][definition.name] =
                    definition.name + "@" + shell::NumberText(static_cast<int64_t>(u + 1));
}

// An import of a name another unit exports goes (the definition serves); of the imports
// left, the first of each name stays as a library routine. A name that no unit defines
// and no unit calls is an external variable, which nothing could supply.
void ResolveImports(const std::vector<LccUnit>& units, const std::unordered_map<std::string, Owner>& owners,
                    ProgramFacts& program) {
    std::unordered_set<std::string> called;
    for (const LccUnit& unit : units)
        for (const auto& use : unit.uses)
            if (use.second.called) called.insert(use.first);
    std::unordered_set<std::string> library, refused;
    for (size_t u = 0; u < units.size(); ++u) {
        for (const Import& import : units[u].imports) {
            if (owners.count(import.name) || library.count(import.name)) {
                program.droppedImports[u].insert(import.name);
                continue;
            }
            library.insert(import.name);
            program.libraryImports.push_back(import.name);
        }
        for (const Import& import : units[u].imports) {
            if (owners.count(import.name) || called.count(import.name)) continue;
            auto use = units[u].uses.find(import.name);
            if (use == units[u].uses.end() || use->second.firstValueUse < 0) continue;
            if (!refused.insert(import.name).second) continue;
            shell::ReportError(LineLocation(units[u], use->second.firstValueUse) + ": '" + import.name +
                               "' is an external variable that no input file defines; define it (without "
                               "extern) in one of them");
        }
    }
}

bool DefinesMain(const std::vector<LccUnit>& units, const ProgramFacts& program) {
    for (size_t u = 0; u < units.size(); ++u)
        for (const Definition& definition : units[u].definitions)
            if (definition.function && definition.name == "main" && !program.renames[u].count("main")) return true;
    return false;
}

std::string Renamed(const std::string& name, const std::unordered_map<std::string, std::string>& renames) {
    auto found = renames.find(name);
    return found == renames.end() ? name : found->second;
}

// One line of the unit as the conversion reads it. A global address with an offset
// ("x+8", "$15-4") is pushed as the address and an addition: the optimiser finds a
// label's users by its exact name, so an offset form alone would neither keep the label
// nor follow it when local labels are renumbered.
void RewriteLine(const LccLine& source, int32_t origin, const std::unordered_map<std::string, std::string>& renames,
                 const std::unordered_set<std::string>& droppedImports, std::vector<OutputLine>& out) {
    const std::string& text = source.text;
    std::string word, rest;
    if (text[0] != ';') SplitWord(text, word, rest);
    std::string name, type;
    SplitOperatorWord(word, name, type);
    if (name == "ADDRG") {
        std::string base;
        int32_t offset = 0;
        SplitAddress(rest, base, offset);
        out.push_back(OutputLine{word + " " + Renamed(base, renames), origin});
        if (offset != 0) {
            out.push_back(OutputLine{"CNSTI4 " + shell::NumberText(offset), origin});
            out.push_back(OutputLine{"ADD" + type, origin});
        }
    } else if (name == "LABEL") {
        out.push_back(OutputLine{word + " " + Renamed(rest, renames), origin});
    } else if (word == "proc" || word == "endproc") {
        std::string routine, sizes;
        SplitWord(rest, routine, sizes);
        out.push_back(OutputLine{word + " " + Renamed(routine, renames) + " " + sizes, origin});
    } else if (word == "address") {
        // A placeholder word, filled by start-up code with the run-time address.
        out.push_back(OutputLine{"byte 4 0", origin});
    } else if (word == "import") {
        if (!droppedImports.count(rest)) out.push_back(OutputLine{text, origin});
    } else {
        out.push_back(OutputLine{text, origin});
    }
}

// ---------------------------------------------------------------------------------
// Signatures.

// Columns: lcc's type letters, the C type a signature names. The stack code does not say
// what a pointer points to; "char *" stands for every pointer ("void *" would read as a
// function without a value).
struct TypeNameRow {
    const char* letters;
    const char* name;
};
const TypeNameRow TypeNameTable[] = {
    {"I1", "char"},         {"I2", "short"},  {"I4", "int"},   {"U1", "unsigned char"}, {"U2", "unsigned short"},
    {"U4", "unsigned int"}, {"P4", "char *"}, {"F4", "float"}, {"V", "void"},
};

std::string TypeName(const std::string& letters) {
    for (const TypeNameRow& row : TypeNameTable)
        if (letters == row.letters) return row.name;
    return "int";
}

// Every call of each function by name, over all units: the type of the first call seen,
// the argument types of the call with the most arguments.
std::unordered_map<std::string, CallFacts> AllCalls(const std::vector<LccUnit>& units) {
    std::unordered_map<std::string, CallFacts> calls;
    for (const LccUnit& unit : units) {
        for (const auto& call : unit.calls) {
            auto inserted = calls.emplace(call.first, call.second);
            CallFacts& facts = inserted.first->second;
            if (call.second.argumentTypes.size() > facts.argumentTypes.size())
                facts.argumentTypes = call.second.argumentTypes;
        }
    }
    return calls;
}

// The return type: the function's own value return, else what its callers expect, else
// none. The parameters: one per 4-byte argument slot up to the last one the function
// reads or a caller passes, each typed by the function's first load or store of it, else
// by the caller's argument, else int.
std::string SignatureLine(const std::string& name, const FunctionFacts* function,
                          const std::unordered_map<std::string, CallFacts>& calls) {
    auto call = calls.find(name);
    const CallFacts* facts = call == calls.end() ? nullptr : &call->second;
    std::string returnType = function ? function->returnType : "";
    if (returnType.empty()) returnType = facts ? facts->type : "V";
    size_t count = facts ? facts->argumentTypes.size() : 0;
    if (function && !function->parameterTypes.empty())
        count = std::max(count, static_cast<size_t>(function->parameterTypes.rbegin()->first) + 1);
    std::string list;
    for (size_t k = 0; k < count; ++k) {
        std::string letters = facts && k < facts->argumentTypes.size() ? facts->argumentTypes[k] : "I4";
        if (function) {
            auto own = function->parameterTypes.find(static_cast<int32_t>(k));
            if (own != function->parameterTypes.end()) letters = own->second;
        }
        list += (k == 0 ? "" : ",") + TypeName(letters);
    }
    if (list.empty()) list = "void";
    return "function " + name + " = " + TypeName(returnType) + " function(" + list + ")";
}

}  // namespace

ProgramFacts JoinUnits(const std::vector<LccUnit>& units) {
    ProgramFacts program;
    program.renames.resize(units.size());
    program.droppedImports.resize(units.size());
    const std::unordered_map<std::string, Owner> owners = ExportedOwners(units);
    RenameStatics(units, program);
    ResolveImports(units, owners, program);
    if (!DefinesMain(units, program)) shell::ReportError("No function main in the input files");
    return program;
}

std::vector<OutputLine> RewrittenLines(const LccUnit& unit, const ProgramFacts& program, size_t unitIndex) {
    const auto& renames = program.renames[unitIndex];
    const auto& droppedImports = program.droppedImports[unitIndex];
    std::vector<OutputLine> out;
    out.reserve(unit.lines.size() + unit.lines.size() / 4);
    for (size_t line = 0; line < unit.lines.size(); ++line) {
        const LineEdit& edit = unit.edits[line];
        for (int32_t moved : edit.movedHere)
            out.push_back(OutputLine{unit.lines[static_cast<size_t>(moved)].text, moved});
        if (edit.moved) continue;
        RewriteLine(unit.lines[line], static_cast<int32_t>(line), renames, droppedImports, out);
        if (edit.pop) out.push_back(OutputLine{"pop", static_cast<int32_t>(line)});
    }
    return out;
}

std::string StoreName(const std::string& name, const std::string& labelPrefix,
                      const std::unordered_map<std::string, std::string>& renames) {
    if (!name.empty() && name[0] == '$') return labelPrefix + name.substr(1);
    return Renamed(name, renames);
}

std::vector<std::string> SignatureLines(const std::vector<LccUnit>& units, const ProgramFacts& program) {
    const std::unordered_map<std::string, CallFacts> calls = AllCalls(units);
    std::vector<std::string> lines;
    for (const LccUnit& unit : units)
        for (const FunctionFacts& function : unit.functions)
            if (function.exported) lines.push_back(SignatureLine(function.name, &function, calls));
    for (const std::string& name : program.libraryImports) lines.push_back(SignatureLine(name, nullptr, calls));
    return lines;
}

}  // namespace builder
