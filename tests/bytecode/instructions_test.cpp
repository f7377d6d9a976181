/*
 * Checks the opcode equivalence table and the small lookups built around instructions. Each row of
 * EquivalenceTable maps an opcode to an implementation, and KindOfRow sorts the rows into core,
 * named, no-code or library rows. FollowImplementation walks named rows until it reaches the row
 * that finally supplies code. Other tests pin the splitting of opcode text into mnemonic and type,
 * the special register names, the lcc type suffixes, the data item opcodes and the operand
 * prefixes that decide how a push is addressed. The expected counts and orders come from the table
 * itself, so any added, removed or reordered row shows up here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "bytecode/instructions.h"

using namespace bytecode;

TEST(EquivalenceTable, DividesIntoCoreNamedNoCodeAndLibraryRows) {
    std::map<ImplementationKind, int> counts;
    int untyped = 0;
    for (int n = 0; n < EquivalenceRowCount; ++n) {
        counts[KindOfRow(EquivalenceTable[n])] += 1;
        if (std::string(EquivalenceTable[n].implementation).empty()) untyped += 1;
    }
    // The four kind counts sum to 363, so the six rows with empty implementation text fall inside
    // those kinds rather than apart from them; the Implementations test shows ENT and ROM, both
    // empty, as Core.
    EXPECT_EQ(EquivalenceRowCount, 363);
    EXPECT_EQ(counts[ImplementationKind::Core], 55);
    EXPECT_EQ(untyped, 6);
    EXPECT_EQ(counts[ImplementationKind::Named], 261);
    EXPECT_EQ(counts[ImplementationKind::NoCode], 10);
    EXPECT_EQ(counts[ImplementationKind::Library], 37);
}

TEST(EquivalenceTable, LibraryRowsInStoredOrder) {
    const std::vector<std::string> expected = {
        "ABS.S32", "ABS.F32", "ADD.F32", "DIV.I32", "DIV.S32", "DIV.F32", "F2S.S08", "F2S.S16",
        "F2S.S32", "HGH.I32", "HGH.S32", "HGH.F32", "I2F.F32", "JEQ.F32", "JGE.F32", "JGT.F32",
        "JLE.F32", "JLT.F32", "JNE.F32", "JPF.F32", "JPT.F32", "LOW.I32", "LOW.S32", "LOW.F32",
        "MOD.I32", "MOD.S32", "MOD.F32", "MOV.I08", "MBG.I32", "MBG.S32", "MPY.I32", "MPY.S32",
        "MPY.F32", "NEG.F32", "S2F.F32", "SQR.F32", "SUB.F32"};
    // Library rows are collected in table order, and each must name itself followed by " LIB", as
    // "DIV.S32" has "DIV.S32 LIB".
    std::vector<std::string> library;
    for (int n = 0; n < EquivalenceRowCount; ++n)
        if (KindOfRow(EquivalenceTable[n]) == ImplementationKind::Library) {
            library.push_back(EquivalenceTable[n].opcode);
            EXPECT_EQ(std::string(EquivalenceTable[n].implementation), library.back() + " LIB");
        }
    EXPECT_EQ(library, expected);
}

TEST(EquivalenceTable, StoredOrderOfMnemonicsAndTypes) {
    const std::vector<std::string> mnemonics = {
        "ABS", "ADD", "AND", "ARG", "ASR", "DEC", "DIV", "DUP", "ENT", "EXT", "F2I", "F2P",
        "F2S", "F2F", "GTI", "HGH", "I2I", "I2P", "I2S", "I2F", "INC", "IOR", "JEQ", "JFI",
        "JGE", "JGT", "JLE", "JLT", "JNE", "JPF", "JPI", "JPT", "JSI", "LMM", "LOW", "MOD",
        "MOV", "MBG", "MPY", "NEG", "NOT", "P2I", "P2P", "P2S", "P2F", "PTI", "RET", "ROM",
        "S2I", "S2P", "S2S", "S2F", "SHL", "SHR", "SL2", "SPR", "SQR", "SR2", "SUB", "XOR"};
    const std::string typeOrder = "I08 I16 I32 P16 P32 S08 S16 S32 F32";
    std::vector<std::string> seen;
    std::set<std::string> opcodes;
    // A mnemonic is recorded only when it differs from the previous row's. A mnemonic whose rows
    // were split by another would be recorded twice and fail the final comparison, so the rows of
    // one mnemonic must stay together.
    for (int n = 0; n < EquivalenceRowCount; ++n) {
        const std::string opcode = EquivalenceTable[n].opcode;
        // insert returns false for an opcode already seen, which flags a duplicate row.
        EXPECT_TRUE(opcodes.insert(opcode).second) << "twice: " << opcode;
        if (seen.empty() || seen.back() != Mnemonic(opcode)) {
            seen.push_back(Mnemonic(opcode));
            continue;
        }
        // Within one mnemonic each type must come later in typeOrder than the row before it. For
        // example, ADD.I32 precedes ADD.F32 because "I32" is found at position 8 and "F32" at 32.
        const std::string before = OpcodeType(EquivalenceTable[n - 1].opcode);
        EXPECT_LT(typeOrder.find(before), typeOrder.find(OpcodeType(opcode))) << opcode;
    }
    EXPECT_EQ(seen, mnemonics);
}

TEST(EquivalenceTable, NamedRowsNameExistingRows) {
    for (int n = 0; n < EquivalenceRowCount; ++n) {
        if (KindOfRow(EquivalenceTable[n]) == ImplementationKind::Named) {
            // FindEquivalence returns 0 when no row has the opcode, so every named implementation
            // must itself be an opcode in the table.
            EXPECT_NE(FindEquivalence(EquivalenceTable[n].implementation), 0) << EquivalenceTable[n].opcode;
        }
    }
}

TEST(EquivalenceTable, ChainsEndInCoreLibraryOrNoCode) {
    // Every row's chain is followed. 267, 86 and 10 sum to the 363 rows, so each chain stops at a
    // core, library or no-code row. The 86 library ends against 37 library rows mean 49 other rows
    // reach a library routine through named steps.
    std::map<ImplementationKind, int> ends;
    for (int n = 0; n < EquivalenceRowCount; ++n) ends[FollowImplementation(EquivalenceTable[n].opcode).kind] += 1;
    // F2P.P32 ends in the library conversion F2S.S32, so 86 chains end in a library routine.
    EXPECT_EQ(ends[ImplementationKind::Core], 267);
    EXPECT_EQ(ends[ImplementationKind::Library], 86);
    EXPECT_EQ(ends[ImplementationKind::NoCode], 10);
    EXPECT_EQ(ends[ImplementationKind::NoRow], 0);
}

TEST(EquivalenceTable, Implementations) {
    // Each case gives the opcode, the text Implementation returns, and the kind and opcode where
    // FollowImplementation stops; a library end is reported by its opcode without the " LIB"
    // suffix.
    struct Row {
        std::string opcode, implementation;
        ImplementationKind kind;
        std::string end;
    };
    const auto Core = ImplementationKind::Core, Library = ImplementationKind::Library,
               NoCode = ImplementationKind::NoCode, NoRow = ImplementationKind::NoRow;
    // The cases cover a self-named core row (GTI.S08) and named steps to core or library rows
    // (ADD.S08 to ADD.I32, DIV.S08 to DIV.S32). ENT and ROM have no implementation text and end at
    // themselves. Absent opcodes give empty text and NoRow: NUM has no rows, RET has no V00 row,
    // lookup is case sensitive, and the empty string matches nothing.
    const std::vector<Row> rows = {
        {"F2F.F32", "NOP", NoCode, ""},
        {"I2I.I32", "NOP", NoCode, ""},
        {"S2S.S32", "NOP", NoCode, ""},
        {"I2S.S32", "NOP", NoCode, ""},
        {"I2S.S16", "I2I.I16", Core, "I2I.I16"},
        {"GTI.S08", "GTI.S08", Core, "GTI.S08"},
        {"GTI.S16", "GTI.S16", Core, "GTI.S16"},
        {"GTI.S32", "GTI.I32", Core, "GTI.I32"},
        {"GTI.P16", "GTI.I16", Core, "GTI.I16"},
        {"ADD.S08", "ADD.I32", Core, "ADD.I32"},
        {"ADD.F32", "ADD.F32 LIB", Library, "ADD.F32"},
        {"DIV.S08", "DIV.S32", Library, "DIV.S32"},
        {"ABS.P16", "ABS.S32", Library, "ABS.S32"},
        {"ASR.I08", "ASR.S32", Core, "ASR.S32"},
        {"P2F.F32", "I2F.F32", Library, "I2F.F32"},
        {"MOV.I08", "MOV.I08 LIB", Library, "MOV.I08"},
        {"F2P.P16", "F2S.S16", Library, "F2S.S16"},
        {"F2P.P32", "F2S.S32", Library, "F2S.S32"},
        {"F2I.I32", "F2S.S32", Library, "F2S.S32"},
        {"ENT", "", Core, "ENT"},
        {"ROM", "", Core, "ROM"},
        {"NUM.P16", "", NoRow, ""},
        {"NUM.S32", "", NoRow, ""},
        {"LAB", "", NoRow, ""},
        {"RET.V00", "", NoRow, ""},
        {"add.i32", "", NoRow, ""},
        {"", "", NoRow, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Implementation(row.opcode), row.implementation) << row.opcode;
        ImplementationEnd end = FollowImplementation(row.opcode);
        EXPECT_EQ(end.kind, row.kind) << row.opcode;
        EXPECT_EQ(end.opcode, row.end) << row.opcode;
    }
}

TEST(EquivalenceTable, MissingRows) {
    // None of the bitwise, shift, special-register, increment or decrement mnemonics has a float
    // row.
    for (const char* mnemonic : {"AND", "IOR", "XOR", "NOT", "SHL", "SHR", "SL2", "SR2", "SPR", "ASR", "INC", "DEC"})
        EXPECT_EQ(FindEquivalence(std::string(mnemonic) + ".F32"), 0) << mnemonic;
    // MOV has exactly one row, the byte move, which is also a library row.
    int movRows = 0;
    for (int n = 0; n < EquivalenceRowCount; ++n)
        if (Mnemonic(EquivalenceTable[n].opcode) == "MOV") movRows += 1;
    EXPECT_EQ(movRows, 1);
    EXPECT_EQ(FindEquivalence("MOV.I08"), 226);  // table order gives the opcode list's order
}

TEST(Instruction, MnemonicAndType) {
    struct Row {
        std::string opcode, mnemonic, type;
    };
    // Mnemonic is at most the first three characters, so "CHAR" gives "CHA" and "AB" stays "AB".
    // OpcodeType is the text after a dot, so "CHAR" and "ADD." have no type, and a suffix such as
    // "K2M" is returned as written.
    for (const Row& row : std::vector<Row>{{"ADD.I32", "ADD", "I32"},
                                           {"JFI.F32", "JFI", "F32"},
                                           {"ENT", "ENT", ""},
                                           {"NUM.K2M", "NUM", "K2M"},
                                           {"CHAR", "CHA", ""},
                                           {"AB", "AB", ""},
                                           {"ADD.", "ADD", ""},
                                           {"", "", ""}}) {
        EXPECT_EQ(Mnemonic(row.opcode), row.mnemonic) << row.opcode;
        EXPECT_EQ(OpcodeType(row.opcode), row.type) << row.opcode;
    }
    // KernelRoutineName turns the dot into an underscore and leaves opcodes without a dot
    // unchanged, four-letter ones included.
    EXPECT_EQ(KernelRoutineName("ADD.I32"), "ADD_I32");
    EXPECT_EQ(KernelRoutineName("ENT"), "ENT");
    EXPECT_EQ(KernelRoutineName("NUM.K1M"), "NUM_K1M");
    EXPECT_EQ(KernelRoutineName("CHAR"), "CHAR");
}

TEST(Instruction, SpecialRegistersAndTypes) {
    // The 19 special registers cover numbers 496 through 514; the numbers just outside that range
    // give an empty name.
    EXPECT_EQ(SpecialRegisterCount, 19);
    EXPECT_EQ(SpecialRegisterName(496), "PAR");
    EXPECT_EQ(SpecialRegisterName(500), "OUTA");
    EXPECT_EQ(SpecialRegisterName(511), "VSCL");
    EXPECT_EQ(SpecialRegisterName(514), "CHIPVER");
    EXPECT_EQ(SpecialRegisterName(495), "");
    EXPECT_EQ(SpecialRegisterName(515), "");
    // TypeForLcc maps an lcc type letter and size to a dotted opcode type: unsigned one byte gives
    // I08, signed four bytes S32, and void V00. An eight-byte float has no type here and gives an
    // empty string.
    EXPECT_EQ(TypeForLcc("U1"), ".I08");
    EXPECT_EQ(TypeForLcc("I4"), ".S32");
    EXPECT_EQ(TypeForLcc("V"), ".V00");
    EXPECT_EQ(TypeForLcc("F8"), "");
    // Data item names such as BYTE are not mnemonics.
    EXPECT_TRUE(IsMnemonic("SQR"));
    EXPECT_FALSE(IsMnemonic("BYTE"));
}

TEST(DataItems, UnitsValuesAndTheIntegerItemOfEachSize) {
    struct Row {
        std::string opcode;
        bool item, value;
        int32_t unit;
    };
    // SKIP is a data item that holds no value and has no unit. Names compare exactly, so lower
    // case or a typed suffix is not a data item.
    for (const Row& row : std::vector<Row>{{"BYTE", true, true, 1},
                                           {"CHAR", true, true, 1},
                                           {"WORD", true, true, 2},
                                           {"LONG", true, true, 4},
                                           {"REAL", true, true, 4},
                                           {"SKIP", true, false, 0},
                                           {"LAB", false, false, 0},
                                           {"END", false, false, 0},
                                           {"byte", false, false, 0},
                                           {"LONG.I32", false, false, 0},
                                           {"", false, false, 0}}) {
        EXPECT_EQ(IsDataItem(row.opcode), row.item) << row.opcode;
        EXPECT_EQ(FindDataItem(row.opcode) != nullptr, row.item) << row.opcode;
        EXPECT_EQ(IsValueItem(row.opcode), row.value) << row.opcode;
        EXPECT_EQ(DataItemUnit(row.opcode), row.unit) << row.opcode;
    }
    EXPECT_EQ(DataItemCount, 6);
    // IntegerItem gives the integer item for a size of 1, 2 or 4 bytes; a size of 3 falls back to
    // BYTE.
    EXPECT_EQ(std::string(IntegerItem(1)), "BYTE");
    EXPECT_EQ(std::string(IntegerItem(2)), "WORD");
    EXPECT_EQ(std::string(IntegerItem(4)), "LONG");
    EXPECT_EQ(std::string(IntegerItem(3)), "BYTE");
}

TEST(OperandPrefixes, PushKindsAndTheLongestPrefixFirst) {
    struct Row {
        std::string text, prefix;
        PushKind kind;  // of a push with that prefix
    };
    // Prefixes must include their plus sign, so "#MEM" alone is only the plain "#" prefix. "#LIB+"
    // is recognised as a prefix but still pushes as Plain, and text without "#" has no prefix.
    for (const Row& row : std::vector<Row>{{"#MEM+x", "#MEM+", PushKind::Memory},
                                           {"#ARG+8", "#ARG+", PushKind::Arguments},
                                           {"#LOC+4", "#LOC+", PushKind::Locals},
                                           {"#LIB+0", "#LIB+", PushKind::Plain},
                                           {"#-5", "#", PushKind::Plain},
                                           {"#MEM", "#", PushKind::Plain},
                                           {"x", "", PushKind::Plain},
                                           {"", "", PushKind::Plain}}) {
        EXPECT_EQ(PrefixOfOperand(row.text), row.prefix) << row.text;
        EXPECT_EQ(PushKindOfPrefix(PrefixOfOperand(row.text)), row.kind) << row.text;
    }
}
