// orvik-test-forbid-seccomp [PROGRAM ARGUMENT...]: runs PROGRAM, or else the picture decoder
// beside it, under a parent that forbids entering a seccomp filter (ForbidSeccomp.h), with this
// process's descriptors, environment and limits.
#include "ForbidSeccomp.h"

#include <array>
#include <string>

#include <unistd.h>

namespace {

constexpr int kNotForbidden = 125;
constexpr int kNotRun = 126;

std::string decoderBesideThis() {
    std::array<char, 4096> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string path(self.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + "orvik-picture-decoder";
}

} // namespace

int main(int argc, char** argv) {
    std::string decoder = decoderBesideThis();
    std::array<char*, 2> alone{decoder.data(), nullptr};
    char** run = argc > 1 ? argv + 1 : alone.data();
    if (!orvik::test::forbidSeccomp()) {
        return kNotForbidden;
    }
    ::execv(run[0], run);
    return kNotRun;
}
