// The chain around Optimise and Compile: the front stage (lcc's stack code in, a bytecode
// file out), the link stage (an optimised bytecode file in, a placed program written as a
// generator file out), and the Build driver that runs every stage from C source to a
// Propeller binary.
//
// Both stages run inside the calling program and report through the tool shell: problems
// are counted errors (shell::ReportError), and a stage that counted any writes no output,
// so the next stage never gets a partial file. Names are in the tool chain's Windows form.
//
// Files between the stages, for a program whose base name is NAME:
//   NAME.$bi   the converted program (front stage), read by Optimise
//   NAME.$sy   the program's functions with their signatures, one line each:
//              "function square = int function(int)" (front stage), read by the
//              generator-file writer for SUBS and METHODS
//   NAME.$al   the alignment of each data label, one line each: "table 4" (front stage),
//              read by the link stage when present
//   NAME.$bo   the optimised program (Optimise), read by the link stage
//   NAME.$gn   the generator file (link stage), read by Compile; NAME.Lst with a listing
#pragma once

#include <string>
#include <vector>

namespace builder {

// Converts the lcc stack-code files into one program and writes `outputBase` + ".$bi",
// ".$sy" and ".$al". Returns true when they were written (no error counted).
bool FrontStage(const std::vector<std::string>& lccFiles, const std::string& outputBase);

// Places `base` + ".$bo" with the libraries of the kernel template the build options name,
// and writes `base` + ".$gn" (and the listing `base` + ".Lst" when `listing`). Returns true
// when written with no error counted.
bool LinkStage(const std::string& base, bool listing);

}  // namespace builder
