// Placeholder until this piece is built.
#include "generator/generator.h"

namespace generator {

void InsertLccCode() {}
void InsertLibNames() {}
void InsertLibPtrTable() {}
void InsertMethods() {}
void InsertOpcJmpTable() {}
void InsertOpcNames() {}
void InsertOpcPtrTable() {}
void InsertVarNames() {}
}  // namespace generator
