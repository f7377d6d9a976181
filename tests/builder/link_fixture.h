// Helpers of the link-stage tests: what a placed push must hold, worked out from the
// labels' addresses with arithmetic of the tests' own, so that a test checks the
// placement rather than repeating it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bytecode/store.h"

namespace link_fixture {

// A push's kind by its prefix: 0 plain, 1 global memory, 2 arguments, 3 locals.
inline int32_t ExpectedKind(const std::string& prefix) {
    if (prefix == "#MEM+") return 1;
    if (prefix == "#ARG+") return 2;
    if (prefix == "#LOC+") return 3;
    return 0;
}

// The value a push's operand stands for: for "#MEM+name+12+4" or "#MEM+@38-128" the
// label's address plus the terms, for the others the sum of their terms; modulo 2^32.
inline uint32_t ExpectedValue(const bytecode::Instruction& slot) {
    const std::string& text = slot.operand;
    size_t at = 0;
    int64_t value = 0;
    if (slot.prefix == "#MEM+") {
        at = text.find_first_of("+-");
        if (at == std::string::npos) at = text.size();
        const int32_t label = bytecode::FindLabel(text.substr(0, at));
        value = label > 0 ? bytecode::Slot(label).address : 0;
    }
    while (at < text.size()) {
        int64_t sign = 1;
        if (text[at] == '+' || text[at] == '-') sign = text[at++] == '-' ? -1 : 1;
        size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        value += sign * std::strtoll(text.substr(at, end - at).c_str(), nullptr, 10);
        at = end;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(value));
}

// The value of a data item: CHAR 'A' is 65, REAL 1.5 its float's bits, any other its number.
inline uint32_t ExpectedDataValue(const bytecode::Instruction& slot) {
    const std::string& text = slot.operand;
    if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') return static_cast<unsigned char>(text[1]);
    if (slot.opcode == "REAL" && text.find('.') != std::string::npos) {
        const float number = std::strtof(text.c_str(), nullptr);
        uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        return bits;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10)));
}

}  // namespace link_fixture
