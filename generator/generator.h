// The Spin generator: the generator tables read from a ".$gn" file, the kernel template
// expander with its directives and conditions, the kernel assembly checker, the inserts
// that fill the template, the header box, and the generator-file writer with its listing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "shell/shell.h"

namespace generator {

// ---------------------------------------------------------------------------------
// The generator tables: they live for the run; reading a section replaces its table.
// Vectors hold entries 1..n at indexes 0..n-1.
struct LibraryEntry {
    std::string name;      // the C function's name
    std::string linkedTo;  // label of the routine that implements it
    int32_t parameters = 0;
};
struct OpcodeEntry {
    int32_t number = 0;  // byte value 0..255
    std::string name;    // "ADD_I32" (fourth character made "_")
};
struct VariableEntry {
    int32_t type = 0;  // 1 BYTE, 2 WORD, 3 CHAR, 4 LONG, 5 REAL, 0 other
    int32_t address = 0;
    std::string name;  // the rest of the line: "@table[3] = 1,2,3"
};
struct MethodEntry {
    std::string address;    // four hexadecimal digits, or "----"
    std::string name;
    std::string signature;  // "int(int,int)"
};

struct GeneratorTables {
    std::vector<LibraryEntry> LibraryTable;
    std::vector<OpcodeEntry> OpcodeTable;
    bool OpcodeUsed[256] = {};
    std::vector<VariableEntry> VariableTable;
    std::vector<MethodEntry> MethodTable;
    std::string PreprocessorText;
    std::string CompilerText;
    std::string TemplateName;     // current input file only
    shell::TextInput GeneratorFile;  // open while one input file is generated
    bool CodeReached = false;        // the current input file's CODE section has been met
};
extern GeneratorTables Tables;

// ---------------------------------------------------------------------------------
// Expansion state: one expansion per input file, plus two run-wide values.
enum class OutputState { Off, Spin, Dat };
const int32_t MaxDepth = 100;

struct ExpansionState {
    shell::TextOutput SpinFile;   // InputPathBase + ".Spin"
    shell::TextOutput TraceFile;  // InputPathBase + ".$pi"
    OutputState levels[MaxDepth + 1] = {};
    int32_t Depth = 0;
    bool BlankPending = false;    // the last line written to the Spin file was empty
    bool MarkerWritten = false;   // run-wide: the first kernel mistake has been marked
    std::string LastGlobalLabel;  // run-wide: most recent assembly label not starting ":"
    shell::TextInput TemplateFile;  // the kernel template being expanded
    bool TemplateEnded = false;     // the template ran out inside a block comment or insert
};
extern ExpansionState Expansion;

// Empties the tables and the expansion state (for tests; a process runs once).
void ResetGenerator();

// ---------------------------------------------------------------------------------
// The program's work.
void GenerateSpin();                                // one input file
void ExpandKernel(const std::string& templateName);  // writes the three output files
void KernelMistake(const std::string& message, const std::string& detail);
// Writes one line to the Spin file; BlankPending then tells whether that line was empty.
void WriteSpinLine(const std::string& line);

// The template language, open for the inserts and for tests.
// Runs one directive: its text as read between "<<" and the first ">" ("IF TEST").
void ExecuteDirective(const std::string& text);
// The condition of IF, IFNOT, CASE and OR, given the directive's argument.
bool EvaluateCondition(const std::string& argument);
// Output state of the current condition level.
OutputState CurrentState();

// ---------------------------------------------------------------------------------
// The kernel assembly checker: writes a DAT line to the Spin file, checks it, traces it.
void CheckKernelLine(const std::string& line);

// ---------------------------------------------------------------------------------
// Inserts. ProduceInsert runs the insert of that name; false when the name is unknown.
bool ProduceInsert(const std::string& name);

// Configuration inserts.
void InsertClkMode();
void InsertSxPin();
void InsertTvPin();
void InsertCogDebug();
void InsertHeader();
void InsertKernelVersion();
void InsertSourceFile();

// Code and table inserts.
void InsertLccCode();
void InsertLibNames();
void InsertLibPtrTable();
void InsertMethods();
void InsertOpcJmpTable();
void InsertOpcNames();
void InsertOpcPtrTable();
void InsertVarNames();

// The header box, written to the given file (the Spin program or the listing).
void HeaderBox(shell::TextOutput& output, const std::string& linePrefix,
               const std::string& titlePrefix, const std::string& sourceFileName);
// One line of the box ("*" a rule, "" a blank box line), and a labelled value wrapped
// before a separator when longer than 44 characters; both with the box's line prefix.
void HeaderLine(shell::TextOutput& output, const std::string& linePrefix, const std::string& text,
                const std::string& value);
void HeaderField(shell::TextOutput& output, const std::string& linePrefix, const std::string& label,
                 const std::string& value, char separator);

// ---------------------------------------------------------------------------------
// The generator-file writer and its listing: a placed program in the bytecode store, with
// the library store and the allocated opcode list, written as a ".$gn" file and a ".Lst"
// listing. Neither program calls it; it defines what the generator files hold.
struct WriterState {
    std::string PendingLabel;       // the last LAB slot's name, not yet on an item line
    bool SeparatorPending = false;  // an empty listing line is due before the next item line
    bool LastWasCode = false;       // the last item written was an instruction, not data
    bool DataWritten = false;       // the DATA line has been written
    int32_t NextAddress = 0;        // the address after the last instruction slot written
    bool CodesChecked = false;      // the image's instructions without code are counted
    std::unordered_set<std::string> MissingReported;  // opcodes reported as having no code
    std::string ProgramFile;        // the program file name the writer was given
    shell::TextOutput GeneratorFile;  // open unless "/NOMAKE"
    shell::TextOutput ListingFile;    // open unless "/NOLIST"
};
extern WriterState Writer;

// Writes PathAndBase(file) + LogExtension + ".$gn" (unless "/NOMAKE") and ".Lst" (unless
// "/NOLIST") from the bytecode store, the library store and the opcode list.
void WriteGeneratorFile(const std::string& programFile);
// The same with the two files named by the caller; an empty name writes no such file. The
// functions are read from PathAndBase(programFile) + ".$sy". Every instruction without
// code is counted (once per opcode) before the ERRS line is written.
void WriteGeneratorFiles(const std::string& programFile, const std::string& generatorName,
                         const std::string& listingName);

// How the image codes an instruction that is neither a push, a special register nor a
// data item: the byte of the opcode it finally stands for (its own number, or that of the
// opcode it collapses onto), no bytes for a conversion that needs no code, or no code at
// all (an unknown opcode, one left without a number, a library opcode that is no call).
enum class OpcodeCoding { Byte, NoBytes, Missing };
struct OpcodeCode {
    OpcodeCoding coding = OpcodeCoding::Missing;
    int32_t number = -1;  // the byte, for Byte
};
OpcodeCode CodeOfOpcode(const std::string& opcode);
// A library opcode that calls its routine ("DIV.S32 #LIB+1"): coded as a push of the
// library's index.
bool IsLibraryCall(const std::string& opcode, const std::string& prefix);
// One item of the image to both open files: an instruction slot (index above 0) or a data
// record (index 0, kind "comment", "file" ...), or with index 0 and an empty kind a label
// left over at the end.
void WriteItem(int32_t index, const std::string& label, const std::string& kind, const std::string& prefix,
               const std::string& operand);
// Blocks of the listing after the image.
void ListRest();
void ListPackedNumbers();
void ListMethods(const std::string& fileName);

}  // namespace generator
