// Bytecode files: BytecodeLoad and BytecodeSave, and the reader and writer of the
// ".$bi"/".$bo" text format, which fit each other exactly so that a saved file loads back
// into the same slots.
#include <algorithm>
#include <unordered_map>

#include "bytecode/instructions.h"
#include "bytecode/internal.h"
#include "bytecode/library.h"
#include "bytecode/opcodes.h"
#include "bytecode/store.h"
#include "bytecode/text.h"
#include "shell/shell.h"

namespace bytecode {

namespace {

const int HeaderWidth = 16;  // header values start in column 17
const int LabelWidth = 8;    // label names start in column 9
const int OpcodeWidth = 24;  // operands start in column 25

// ---------------------------------------------------------------------------------
// Loading.

// Appends a slot on the line of the slot that asks for it. A code line beyond the room
// the SIZED line gave enlarges the store rather than being refused, so that no line is
// lost and nothing is written past the room.
void AppendLoadedInstruction(int32_t line, const std::string& opcode, const std::string& prefix,
                             const std::string& operand) {
    AppendSlot();
    Instruction slot;
    slot.line = line;
    slot.opcode = opcode;
    slot.prefix = prefix;
    slot.operand = operand;
    SetSlot(Bytecode.codeCount, slot);
}

// SIZED: a fresh, empty room for the file's slots; whatever was loaded before is gone.
// The room never exceeds the lines the file has left (a larger SIZED count would only
// give empty slots, which enlarging provides as well), so a wild count cannot exhaust
// memory.
void StartSizedRoom(int32_t sized, size_t linesLeft) {
    size_t room = sized < 0 ? 0 : std::min(static_cast<size_t>(sized), linesLeft);
    InternalStore().slots.assign(room + 1, Instruction());
    InternalStore().codeCount = 0;
}

// An imported routine ("LIB" after its label) becomes a stub that enters, calls the
// library routine of that name and returns: ENT, NUM.I32 #LIB+index, LMM, RET.I32.
void ExpandImport(int32_t n) {
    const std::string name = n > 1 ? Slot(n - 1).operand : "";
    const int32_t line = Slot(n).line;
    SetSlotField(n, SlotField::Opcode, EntryOpcode);
    const int32_t k = AddExternalLibrary(name);
    AppendLoadedInstruction(line, "NUM.I32", LibraryPrefix, shell::NumberText(k - 1));
    AppendLoadedInstruction(line, LibraryCallOpcode, "", "");
    AppendLoadedInstruction(line, "RET.I32", "", "");
}

// A library opcode ("DIV.S32") becomes a call of its library routine: the opcode with the
// operand #LIB+index, then LMM.
void ExpandLibraryOpcode(int32_t n, int32_t entry) {
    const std::string opcode = Slot(n).opcode;
    const int32_t k = AddInternalLibrary(opcode);
    Opcode(entry).count += 1;
    Library(k).linkedTo = "LIB_" + Mnemonic(opcode) + "_" + opcode.substr(opcode.size() < 3 ? 0 : opcode.size() - 3);
    SetSlotField(n, SlotField::Prefix, LibraryPrefix);
    SetSlotField(n, SlotField::Operand, shell::NumberText(k - 1));
    AppendLoadedInstruction(Slot(n).line, LibraryCallOpcode, "", "");
}

// "From Optimise": an instruction without operand that is an import or a library opcode
// (one the opcode list links to no other entry) becomes a call into the library store.
void ExamineForOptimise(int32_t n) {
    const std::string opcode = Slot(n).opcode;
    if (opcode == ImportOpcode) {
        ExpandImport(n);
        return;
    }
    const int32_t entry = FindOpcode(opcode);
    if (entry > 0 && Opcode(entry).kind == ImplementationKind::Library) ExpandLibraryOpcode(n, entry);
}

// One code line: "00012   main" is a label; "00013           NUM.S32 #5" an instruction.
void ReadCodeLine(const std::string& text, bool forOptimise) {
    Instruction slot;
    slot.line = shell::RoundedValue(text.substr(0, text.find(' ')));
    // A line of 8 characters or fewer is a label without a name.
    const bool label = text.size() <= LabelWidth || text[LabelWidth] != ' ';
    if (label) {
        slot.opcode = LabelOpcode;
        slot.operand = text.size() <= LabelWidth ? "" : text.substr(LabelWidth);
    } else {
        std::string operand;
        SplitWord(shell::TrimLeft(text.substr(LabelWidth)), slot.opcode, operand);
        SplitOperand(operand, slot.prefix, slot.operand);
    }
    AppendSlot();
    SetSlot(Bytecode.codeCount, slot);
    if (forOptimise && !label && slot.prefix.empty() && slot.operand.empty()) ExamineForOptimise(Bytecode.codeCount);
}

void LoadBytecodeFile(const std::string& fileName, const std::string& extension, bool forOptimise) {
    if (forOptimise) InitLibraryStore();
    StartLoad();
    const std::string file = RemoveExtension(fileName);
    shell::LogMessage("   Loading bytecode from " + file + extension);
    shell::TextInput input;
    if (!shell::OpenTextInput(input, file + extension)) {
        if (input.failed) {
            InternalStore().loadFailed = true;  // counted by the reader
            return;
        }
        shell::InternalError("Cannot find '" + file + extension + "'");
    }
    std::string text;
    while (shell::ReadTextLine(input, text)) {
        text = shell::TrimRight(text);
        if (text.empty() || text[0] == ';') continue;
        const std::string head = text.substr(0, 5);
        const std::string number = text.size() > 5 ? text.substr(5) : "";
        if (head == "FLAGS" || head == "STYLE" || head == "SAVED") continue;
        if (head == "SIZED")
            StartSizedRoom(shell::RoundedValue(number), input.lines.size() - input.next);
        else if (head == "LOOPS")
            SetLoopCount(shell::RoundedValue(number));
        else if (head == "ERROR")
            shell::AddCarriedErrors(shell::RoundedValue(number));
        else
            ReadCodeLine(text, forOptimise);
    }
    shell::CloseTextInput(input);
}

// ---------------------------------------------------------------------------------
// Saving.

// Under /NORAM a reference to a label before the data area (code, string literals) lies
// in the read-only area; a name that no label defines counts as such too.
bool RefersToReadOnly(const Instruction& slot, const std::unordered_map<std::string, int32_t>& labels) {
    if (slot.prefix != MemoryPrefix) return false;
    auto found = labels.find(slot.operand);
    int32_t position = found == labels.end() ? 0 : found->second;
    return position < Bytecode.dataStart;
}

void WriteBytecodeLines(shell::TextOutput& output) {
    const bool noRam = shell::OptionPresent(shell::Option::NoRam);
    std::unordered_map<std::string, int32_t> labels;
    if (noRam) labels = LabelPositions();
    for (int32_t n = 1; n <= Bytecode.codeCount; ++n) {
        const Instruction& slot = Slot(n);
        if (!IsLiveSlot(slot)) continue;
        if (slot.opcode == LabelOpcode) {
            shell::WriteTextLine(output, LabelLine(slot));
        } else if (slot.opcode == SkipItem) {
            shell::WriteTextLine(output, AtColumns17And25(slot.line, SkipItem, slot.operand));
        } else {
            if (noRam && RefersToReadOnly(slot, labels))
                shell::WriteTextLine(output, AtColumn17(slot.line, ReadOnlyOpcode));
            shell::WriteTextLine(output, AtColumns17And25(slot.line, slot.opcode, slot.prefix + slot.operand));
        }
    }
}

// The output forms of BytecodeSave. Columns: mode, STYLE value, log text, code writer.
struct SaveForm {
    const char* mode;
    const char* style;
    const char* logText;
    void (*writeCode)(shell::TextOutput& output);
};
const SaveForm SaveForms[] = {
    {"For Optimise", "BYTECODE", "   Saving bytecode as ", WriteBytecodeLines},
    {"For Compile", "BYTECODE", "   Saving bytecode as ", WriteBytecodeLines},
    {"From Compile", "BYTECODE", "   Saving bytecode as ", WriteBytecodeLines},
    {"As Threaded Code", "THREADED", "   Saving threaded code as ", WriteThreadedCode},
    {"As LMM Code", "LMM", "   Saving LMM code as ", WriteThreadedCode},
    {"As PASM Code", "PASM", "   Saving PASM code as ", WritePasmCode},
};

const SaveForm* FindSaveForm(const std::string& mode) {
    for (const SaveForm& form : SaveForms)
        if (mode == form.mode) return &form;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Shared pieces.

std::string RemoveExtension(const std::string& file) {
    size_t nameStart = file.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return file;
    return file.substr(0, dot);
}

void StartLoad() {
    Store& store = InternalStore();
    store.labelPrefix = store.loadCount == 0 ? "@" : "@" + shell::NumberText(store.loadCount) + "_";
    store.loadCount += 1;
    store.literalMode = false;
}

std::string LabelLine(const Instruction& slot) {
    return shell::PadColumn(LineNumber(slot.line), LabelWidth) + slot.operand;
}

std::string AtColumn17(int32_t line, const std::string& text) {
    return shell::PadColumn(LineNumber(line), HeaderWidth) + text;
}

std::string AtColumns17And25(int32_t line, const std::string& first, const std::string& second) {
    return shell::PadColumn(AtColumn17(line, first), OpcodeWidth) + second;
}

void WriteSaveHeader(shell::TextOutput& output, const std::string& title, const std::string& style,
                     const std::string& logLine) {
    shell::WriteTextLine(output, "");
    if (!title.empty()) {
        shell::WriteTextLine(output, "; " + title);
        shell::WriteTextLine(output, "");
    }
    if (!shell::Command.OptionsText.empty())
        shell::WriteTextLine(output, shell::PadColumn("FLAGS", HeaderWidth) + shell::Command.OptionsText);
    shell::LogMessage(logLine);
    shell::WriteTextLine(output, shell::PadColumn("STYLE", HeaderWidth) + style);
    shell::WriteTextLine(output, shell::PadColumn("SIZED", HeaderWidth) + shell::NumberText(Bytecode.codeCount));
    if (Bytecode.savedCount != 0)
        shell::WriteTextLine(output, shell::PadColumn("SAVED", HeaderWidth) + shell::NumberText(Bytecode.savedCount));
    if (Bytecode.loopCount != 0)
        shell::WriteTextLine(output, shell::PadColumn("LOOPS", HeaderWidth) + shell::NumberText(Bytecode.loopCount));
    shell::WriteTextLine(output, shell::PadColumn("ERROR", HeaderWidth) + shell::NumberText(shell::Status.ErrorCount));
    shell::WriteTextLine(output, "");
}

// ---------------------------------------------------------------------------------
// The front door.

void BytecodeLoad(const std::string& file, const std::string& extension, const std::string& mode) {
    if (Bytecode.loadCount == 0) InternalStore().loadFailed = false;  // the first load since BytecodeInit
    if (mode == "From Compile")
        LoadBytecodeFile(file, extension, false);
    else if (mode == "From Optimise")
        LoadBytecodeFile(file, extension, true);
    else if (mode == "From Lcc")
        LoadLccFile(file, extension);
    else
        shell::FatalError("Unknown BytecodeLoad() mode '" + mode + "'");
}

void BytecodeSave(const std::string& fileName, const std::string& extension, const std::string& mode,
                  const std::string& title) {
    const SaveForm* form = FindSaveForm(mode);
    if (!form) shell::FatalError("Unknown BytecodeSave() mode '" + mode + "'");
    // A program only partly read is not saved: the next stage would take it for the whole.
    if (Bytecode.loadFailed) return;
    const std::string file = RemoveExtension(fileName) + extension;
    shell::TextOutput output;
    // A file that cannot be written must not pass for a saved one; a failure while it is
    // written is counted when it is closed, and the old file stays as it was.
    if (!shell::CreateTextOutput(output, file)) {
        shell::ReportError(shell::CannotCreateText(output));
        return;
    }
    WriteSaveHeader(output, title, form->style, form->logText + file);
    form->writeCode(output);
    shell::WriteTextLine(output, "");
    shell::CloseTextOutput(output);
}

}  // namespace bytecode
