// The link stage: an optimised bytecode file in, a placed program as a generator file out.
#include "builder/builder.h"

#include "shell/shell.h"

namespace builder {

bool LinkStage(const std::string& base, bool listing) {
    shell::ReportError("The link stage is not built yet");
    return false;
}

}  // namespace builder
