// The generator-file reader: the Compile program's way into the generator. It fills the
// generator tables from a ".$gn" file section by section and, at the CODE section, runs the
// kernel template expander.
//
// Layer: the top of the Compile side. Uses the expander, the generator tables, the resets of
// the checker's and the Spin output channel's records, the bytecode's data-item table (the
// VARS types) and the shell. Nothing of the generator calls it.
#pragma once

namespace generator {

// The run's start: every record of the run and of an input file back to its first state
// (open outputs discarded, earlier files left as they were). Compile calls it once; tests
// and fuzz targets between their runs. The writer's record is the writer's own.
void ResetGenerator();

// Generates the Spin program of the current input file (the shell's InputFile).
void GenerateSpin();

}  // namespace generator
