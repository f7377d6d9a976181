// The INSERT directive's names and the producers they call. Names are matched exactly,
// in upper case, as the kernel templates write them.
#include "generator/inserts.h"

namespace generator {

namespace {

struct InsertRow {
    const char* name;   // the INSERT directive's argument
    void (*produce)();  // writes the insert at the current place of the Spin file
};

const InsertRow InsertTable[] = {
    // name            producer
    {"CLKMODE", InsertClkMode},
    {"COGDEBUG", InsertCogDebug},
    {"HEADER", InsertHeader},
    {"KERNELVERSION", InsertKernelVersion},
    {"LCCCODE", InsertLccCode},
    {"LIBNAMES", InsertLibNames},
    {"LIBPTRTABLE", InsertLibPtrTable},
    {"METHODS", InsertMethods},
    {"OPCJMPTABLE", InsertOpcJmpTable},
    {"OPCNAMES", InsertOpcNames},
    {"OPCPTRTABLE", InsertOpcPtrTable},
    {"SOURCEFILE", InsertSourceFile},
    {"SXPIN", InsertSxPin},
    {"TVPIN", InsertTvPin},
    {"VARNAMES", InsertVarNames},
};

}  // namespace

bool ProduceInsert(const std::string& name) {
    for (const InsertRow& row : InsertTable) {
        if (name != row.name) continue;
        row.produce();
        return true;
    }
    return false;
}

}  // namespace generator
