// The fuzz targets' way to report a broken property: the message, then an abort, so that
// libFuzzer keeps the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvik::fuzz {

[[noreturn]] inline void fail(const char* property, const std::string& detail) {
    std::fprintf(stderr, "broken property: %s\n%s\n", property, detail.c_str());
    std::abort();
}

} // namespace orvik::fuzz
