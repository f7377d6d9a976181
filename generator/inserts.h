// The inserts: the generated parts of the Spin program that the kernel template's INSERT
// directives name. Each writes at the current place of the Spin file.
//
// Layer: above the Spin output channel, the checker, the generator tables, the header box
// and the Spin vocabulary, which they use (with the shell); below the expander, which runs
// them by name. No insert calls the expander.
#pragma once

#include <string>

namespace generator {

// Runs the insert of that name; false when the name is unknown.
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

}  // namespace generator
