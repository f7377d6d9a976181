// The opcode list, opcode allocation, the OPCS section and the opcode blocks of the listing.
#include "bytecode/opcodes.h"

#include <algorithm>
#include <cassert>

#include "bytecode/instructions.h"
#include "bytecode/internal.h"
#include "bytecode/store.h"
#include "bytecode/text.h"
#include "shell/shell.h"

namespace bytecode {

// The opcode list shared by counting, allocation and the listing; positions start at 1, and
// InitOpcodeList fills it.
OpcodeList Opcodes;

namespace {

// InitOpcodeList adds the 64 push forms first, so the equivalence table's rows begin here, and
// ListCoreOpcodes starts at this position to pass over the push forms.
const int32_t FirstTableEntry = 65;  // positions 1..64 are the push forms

// The typed pushes that the generator encodes itself (as push forms); NUM.P16 is none.
const char* const PushTypes[] = {"I08", "I16", "I32", "S08", "S16", "S32", "P32", "F32"};

// Opcodes a program may use without an entry: labels, END, data items and the pushes.
bool IsAcceptedWithoutEntry(const std::string& opcode) {
    if (opcode == LabelOpcode || opcode == EndOpcode || IsDataItem(opcode)) return true;
    // Other pushes are accepted only when they are seven characters long, have the dot at index 3,
    // use the push mnemonic and have a type listed in PushTypes.
    if (opcode.size() != 7 || Mnemonic(opcode) != PushMnemonic || opcode[3] != '.') return false;
    for (const char* type : PushTypes)
        if (OpcodeType(opcode) == type) return true;
    return false;
}

// Callers use this only for entries that have an opcode byte; an unallocated entry holds -1.
std::string OpcText(const OpcodeListEntry& entry) { return "$" + shell::ByteText(entry.number); }

const std::vector<std::string> FullHeading = {"Index", "Opc", "Count", "Opcode", "Mapped", "Link To"};
const std::vector<std::string> BriefHeading = {"Opc", "Count", "Opcode"};

// A full entry line: index, Opc (when shown), count, name, mapped, link.
std::string EntryLine(int32_t k, bool showOpc) {
    const OpcodeListEntry& entry = Opcode(k);
    // When showOpc is false the Opc column is left empty, so the other columns stay under
    // FullHeading.
    return TabbedLine({shell::NumberText(k), showOpc ? OpcText(entry) : "", shell::NumberText(entry.count), entry.name,
                       entry.mapped, shell::NumberText(LinkNumber(entry))});
}

void WriteBlockTitle(shell::TextOutput& output, const std::string& title,
                     const std::vector<std::string>& heading) {
    shell::WriteTextLine(output, "");
    shell::WriteTextLine(output, title);
    shell::WriteTextLine(output, std::string(title.size(), '='));
    shell::WriteTextLine(output, "");
    shell::WriteTextLine(output, TabbedLine(heading));
    shell::WriteTextLine(output, "");
}

// Floating-point library opcodes: "F2S.S32" and the ".F32" forms.
bool IsFloatingPoint(const std::string& name) {
    // Index 4 is the first letter of the type after the dot, so DIV.F32 counts; any name starting
    // with F, such as F2S.S32, counts whatever its type.
    return (!name.empty() && name[0] == 'F') || (name.size() >= 5 && name[4] == 'F');
}

void ListLibraryGroup(shell::TextOutput& output, const std::string& title, bool floatingPoint) {
    WriteBlockTitle(output, title, FullHeading);
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) {
        const OpcodeListEntry& entry = Opcode(k);
        // Only library rows are listed, split by that test; Opc is shown only once the entry has
        // been given a number.
        if (entry.kind == ImplementationKind::Library && IsFloatingPoint(entry.name) == floatingPoint)
            shell::WriteTextLine(output, EntryLine(k, entry.number >= 0));
    }
}

// Columns: first and last number, full-form range, Opc, name. ORDER: the push forms' byte
// map (opcodes.h) and their kinds (PushKind).
struct PushGroup {
    int32_t first, last;
    const char* range;
    const char* opc;
    const char* name;
};
// The range column gives the list positions, number - 127, that SumPackedCounts adds up for each
// group; for example, 144..159 are positions 17..32.
const PushGroup PushGroups[] = {
    {128, 143, "1-16", "$8x", "NUM.KXX"},
    {144, 159, "17-32", "$9x", "NUM.MZX"},
    {160, 175, "33-48", "$Ax", "NUM.AZX"},
    {176, 191, "49-64", "$Bx", "NUM.LZX"},
};

// The letter of each push kind in the push forms' names. ORDER: PushKind.
const char* const KindLetters[] = {"", "M", "A", "L"};

}  // namespace

// There are four sizes per kind: the kind whose value is 3 with size 5 gives 128 + 3 + 12 = 143,
// the last K form, and size 2 of the first kind gives 128.
int32_t KFormByte(PushKind kind, int32_t size) { return FirstPushForm + (size - 2) + 4 * static_cast<int32_t>(kind); }

int32_t LinkNumber(const OpcodeListEntry& entry) {
    switch (entry.kind) {
        case ImplementationKind::Core: return -1;
        case ImplementationKind::NoCode: return -2;
        // target is set only after InitOpcodeList has looked up every named row, so before that
        // this returns 0.
        case ImplementationKind::Named: return entry.target;
        default: return 0;
    }
}

std::string PushFormName(int32_t number) {
    if (number < FirstPushForm || number > LastPushForm) return "";
    const std::string push = std::string(PushMnemonic) + ".";
    // For K forms, the low two bits give the digit and each group of four numbers gives the kind,
    // so 133 is K2 with letter M; for Z forms, each kind has 16 numbers starting from M and the
    // low four bits are written in hex, so 191 is LZF.
    if (number < FirstZForm)
        return push + "K" + shell::NumberText((number & 3) + 1) + KindLetters[(number - FirstPushForm) / 4];
    return push + KindLetters[(number - FirstZForm) / 16 + 1] + "Z" +
           shell::HexText(static_cast<uint32_t>(number & 15), 1);
}

void InitOpcodeList() {
    shell::LogMessage("Initialising opcode list");
    Opcodes.entries.assign(InitialRoom + 1, OpcodeListEntry());
    Opcodes.opcodeCount = 0;
    Opcodes.positions.clear();
    // Push forms go in number order at positions 1..64, so a push form's position is its number -
    // 127, which CountPackedOpcode and SumPackedCounts rely on.
    for (int32_t number = FirstPushForm; number <= LastPushForm; ++number) AddOpcode(number, PushFormName(number), "");
    for (int n = 0; n < EquivalenceRowCount; ++n)
        AddOpcode(-1, EquivalenceTable[n].opcode, EquivalenceTable[n].implementation);
    // A named row may name a row after it, so the targets are found once all are in.
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) {
        OpcodeListEntry& entry = Opcode(k);
        if (entry.kind != ImplementationKind::Named) continue;
        // FindOpcode yields the last row of that name if the table repeats one.
        entry.target = FindOpcode(entry.mapped);
        assert(entry.target > 0);  // every named row names a row
    }
}

void AddOpcode(int32_t number, const std::string& name, const std::string& mapped) {
    Opcodes.opcodeCount += 1;
    EnsureRoom(Opcodes.entries, Opcodes.opcodeCount);
    OpcodeListEntry& entry = Opcode(Opcodes.opcodeCount);
    entry = OpcodeListEntry();
    entry.name = name;
    entry.mapped = mapped == name ? "" : mapped;
    entry.number = number;
    // The kind is worked out from the raw mapping, before it is blanked; the c_str pointers are
    // needed only for the duration of the call.
    entry.kind = KindOfRow(EquivalenceRow{name.c_str(), mapped.c_str()});
    // A repeated name points the map at the newest entry; the older entry stays in the list and
    // can be reached only by position.
    Opcodes.positions[name] = Opcodes.opcodeCount;
}

int32_t FindOpcode(const std::string& name) {
    auto found = Opcodes.positions.find(name);
    return found == Opcodes.positions.end() ? 0 : found->second;
}

void CountOpcode(const std::string& opcode) {
    int32_t k = FindOpcode(opcode);
    if (k == 0) {
        // An unlisted opcode that is accepted, such as a label or END, is not counted at all.
        if (!IsAcceptedWithoutEntry(opcode)) shell::ReportError("Unknown bytecode '" + opcode + "'");
        return;
    }
    Opcode(k).count += 1;
    // "DIV.S08" counts itself and "DIV.S32". A chain never revisits an entry; the bound
    // only guards the walk.
    for (int32_t steps = 0; Opcode(k).target > 0 && steps < Opcodes.opcodeCount; ++steps) {
        k = Opcode(k).target;
        Opcode(k).count += 1;
    }
}

void CountPackedOpcode(int32_t number) {
    // Maps a byte 128..191 to its position, number - 127; other numbers, and push forms not yet in
    // the list, are ignored.
    if (number >= FirstPushForm && number <= LastPushForm && number - 127 <= Opcodes.opcodeCount)
        Opcode(number - 127).count += 1;
}

void AllocateOpcodes() {
    shell::LogMessage("Allocating opcodes");
    // Only slots 1..dataStart are counted, so with dataStart 0 nothing is; the counts add to
    // whatever the entries already hold.
    const int32_t last = std::min(Bytecode.dataStart, Bytecode.codeCount);
    for (int32_t n = 1; n <= last; ++n) CountOpcode(Slot(n).opcode);
    // Numbers are handed out in list order, which is table order, not by how often an opcode is
    // used.
    int32_t next = FirstCoreNumber;
    int32_t used = 0;
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) {
        OpcodeListEntry& entry = Opcode(k);
        // Push forms already have numbers; library, named and no-code rows never get one here, and
        // unused core rows are skipped.
        if (entry.number >= 0 || entry.count <= 0 || entry.kind != ImplementationKind::Core) continue;
        used += 1;
        // Numbers past 255 would be written as bytes that collide with others: such
        // opcodes stay unnumbered (and out of the OPCS section) and the run is failed.
        if (next <= LastOpcodeNumber) entry.number = next++;
    }
    // The range 192..255 gives 64 numbers; with 70 core opcodes used, the first 64 in list order
    // get 192..255, the other 6 keep -1, and the error reports 70 and 64.
    const int32_t room = LastOpcodeNumber - FirstCoreNumber + 1;
    if (used > room)
        shell::ReportError("Too many opcodes used ( " + shell::NumberText(used) + " core opcodes, only " +
                           shell::NumberText(room) + " numbers )");
}

int32_t SumPackedCounts(int32_t first, int32_t last) {
    int32_t sum = 0;
    // first and last are opcode bytes turned into positions and clamped to 1..opcodeCount; for
    // example, group 160..175 sums positions 33..48.
    for (int32_t k = std::max(first - 127, 1); k <= last - 127 && k <= Opcodes.opcodeCount; ++k) sum += Opcode(k).count;
    return sum;
}

void WriteOpcodes(shell::TextOutput& output) {
    std::vector<int32_t> written;
    // The entries are gathered first because the count line is written before them.
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) {
        const OpcodeListEntry& entry = Opcode(k);
        // The test number > 0 leaves out core opcodes that found no free number.
        if (entry.kind == ImplementationKind::Core && entry.number > 0 && entry.count > 0) written.push_back(k);
    }
    shell::WriteTextLine(output, "OPCS");
    shell::WriteTextLine(output, shell::NumberText(static_cast<int64_t>(written.size())));
    for (int32_t k : written) shell::WriteTextLine(output, shell::ByteText(Opcode(k).number) + " " + Opcode(k).name);
    shell::WriteTextLine(output, "");
}

void ListOpcodeNumbers(shell::TextOutput& output, bool& separatorPending) {
    // Eight spaces and the byte padded to width 32, then OPC padded to 40, then the name.
    auto numberLine = [](int32_t number, const std::string& name) {
        return shell::PadColumn(shell::PadColumn("        " + shell::ByteText(number), 32) + "OPC", 40) + name;
    };
    auto writeLine = [&](bool& first, const std::string& line) {
        // Only the first line of a group is preceded by a blank line, and only when something was
        // written before it.
        if (first && separatorPending) shell::WriteTextLine(output, "");
        first = false;
        shell::WriteTextLine(output, line);
        separatorPending = true;
    };
    bool first = true;
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) {
        const OpcodeListEntry& entry = Opcode(k);
        // The first group holds the used core opcodes, in list order, each under its own byte.
        if (entry.count > 0 && entry.kind == ImplementationKind::Core) writeLine(first, numberLine(entry.number, entry.name));
    }
    first = true;
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) {
        const OpcodeListEntry& entry = Opcode(k);
        // The second group holds used entries that have no byte of their own and name another
        // entry; each is shown under the byte of the entry it is named onto.
        if (entry.number >= 0 || entry.count <= 0 || entry.target <= 0) continue;
        const std::string line = numberLine(Opcode(entry.target).number, entry.name);
        writeLine(first, shell::PadColumn(line, 48) + "=> " + entry.mapped);
    }
}

void ListOpcodes(shell::TextOutput& output) {
    WriteBlockTitle(output, "Opcode List", FullHeading);
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) shell::WriteTextLine(output, EntryLine(k, Opcode(k).number > 0));
}

void ListCoreOpcodes(shell::TextOutput& output) {
    WriteBlockTitle(output, "Core Opcode List", FullHeading);
    int32_t listed = 0;
    // listed counts every core row of the table from position 65, whatever its count; left is 64,
    // the size of 192..255, less that number.
    for (int32_t k = FirstTableEntry; k <= Opcodes.opcodeCount; ++k) {
        if (Opcode(k).kind != ImplementationKind::Core) continue;
        shell::WriteTextLine(output, EntryLine(k, Opcode(k).number >= 0));
        listed += 1;
    }
    shell::WriteTextLine(output, "");
    shell::WriteTextLine(output, shell::NumberText(listed) + " Opcodes Used ( " + shell::NumberText(64 - listed) +
                                     " left )");
}

void ListLibraryOpcodes(shell::TextOutput& output) {
    ListLibraryGroup(output, "Library Opcode List ( Standard )", false);
    ListLibraryGroup(output, "Library Opcode List ( Floating Point )", true);
}

void ListAllocatedOpcodes(shell::TextOutput& output) {
    // In full form, the group lines gain the range column and the entries below use full entry
    // lines.
    const bool full = shell::OptionPresent(shell::Option::ListAll) || shell::DevelopmentMode();
    WriteBlockTitle(output, "Opcodes Allocated", full ? FullHeading : BriefHeading);
    bool anyGroup = false;
    for (const PushGroup& group : PushGroups) {
        const int32_t sum = SumPackedCounts(group.first, group.last);
        if (sum == 0) continue;
        std::vector<std::string> items = {group.opc, shell::NumberText(sum), group.name};
        if (full) items.insert(items.begin(), group.range);
        shell::WriteTextLine(output, TabbedLine(items));
        anyGroup = true;
    }
    if (anyGroup) shell::WriteTextLine(output, "");
    bool pushWritten = false, coreWritten = false;
    for (int32_t k = 1; k <= Opcodes.opcodeCount; ++k) {
        const OpcodeListEntry& entry = Opcode(k);
        // Only entries with both a byte and a use are listed: used push forms, then allocated core
        // opcodes.
        if (entry.number <= 0 || entry.count <= 0) continue;
        // Push forms come before table rows in the list, so a single blank line separates the two,
        // written only if a push form came first.
        if (entry.number >= FirstCoreNumber && !coreWritten && pushWritten) shell::WriteTextLine(output, "");
        if (entry.number >= FirstCoreNumber) coreWritten = true;
        else pushWritten = true;
        if (full)
            shell::WriteTextLine(output, EntryLine(k, true));
        else
            shell::WriteTextLine(output, TabbedLine({OpcText(entry), shell::NumberText(entry.count), entry.name}));
    }
}

}  // namespace bytecode
