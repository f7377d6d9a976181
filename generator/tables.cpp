// The generator tables and the generator file being read.
#include "generator/tables.h"

namespace generator {

GeneratorTables Tables;
InputFileState Input;

void ResetTables() { Tables = GeneratorTables(); }

void ResetInputFile() { Input = InputFileState(); }

}  // namespace generator
