// The front stage: lcc's stack code in, a bytecode file out.
#include "builder/builder.h"

#include "shell/shell.h"

namespace builder {

bool FrontStage(const std::vector<std::string>& lccFiles, const std::string& outputBase) {
    shell::ReportError("The front stage is not built yet");
    return false;
}

}  // namespace builder
