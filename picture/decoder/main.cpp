// orvik-picture-decoder: decodes one picture file for Orvik's window, in a process of its own
// under the limits the window set before it started. It takes no arguments and opens no file:
// the window hands it the file's bytes as a sealed memory file over the socket on descriptor 3
// (DecoderProtocol.h), and it writes back the pixels or why there are none.
#include "DecodeToSize.h"
#include "DecoderSandbox.h"
#include "Socket.h"

#include <QThreadPool>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvik;

namespace {

enum ExitCode { kDecoded = 0, kNoRequest = 2, kNotAlone = 3, kNoReply = 4, kUnprotected = 5 };

constexpr uint kThreadStackBytes = 1024 * 1024;

// Landlock and seccomp hold for every thread only when the process has no other yet.
bool runsAlone() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return false;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(tasks);
    return count == 1;
}

// The memory file must be sealed against shrinking: a mapped file cut short under the decoder
// would end it with SIGBUS.
std::span<const std::uint8_t> mapSealed(int memoryFile) {
    struct stat status {};
    const int seals = ::fcntl(memoryFile, F_GET_SEALS);
    if (::fstat(memoryFile, &status) != 0 || seals < 0 || (seals & F_SEAL_SHRINK) == 0 ||
        (seals & F_SEAL_WRITE) == 0 || status.st_size <= 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, memoryFile, 0);
    if (bytes == MAP_FAILED) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(bytes), size};
}

// What the address-space limit leaves for decoding, besides what the decoder has mapped already
// and a margin for its threads and allocator; 0 for no limit.
std::int64_t memoryAvailable() {
    constexpr std::int64_t kMargin = 32 * 1024 * 1024;
    rlimit limit{};
    std::int64_t mappedPages = 0;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 0;
    }
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%" SCNd64, &mappedPages) != 1) {
            mappedPages = 0;
        }
        std::fclose(statm);
    }
    const std::int64_t left =
        static_cast<std::int64_t>(limit.rlim_cur) - mappedPages * ::sysconf(_SC_PAGESIZE) - kMargin;
    return std::max<std::int64_t>(left, 1);
}

DecodedPicture decode(std::span<const std::uint8_t> bytes, QSize size, std::int64_t memory) {
    try {
        return decodeToSize(bytes, size, memory);
    } catch (const std::bad_alloc&) {
        DecodedPicture failed;
        failed.report.outcome = Outcome::OutOfMemory;
        return failed;
    }
}

bool reply(const DecodedPicture& decoded) {
    protocol::Reply reply{decoded.report, protocol::PixelFormat::Rgb32};
    if (decoded.picture.format() == QImage::Format_ARGB32_Premultiplied) {
        reply.pixelFormat = protocol::PixelFormat::Argb32Premultiplied;
    }
    std::span<const std::uint8_t> pixels;
    if (decoded.report.outcome == Outcome::Decoded) {
        pixels = {decoded.picture.constBits(),
                  static_cast<std::size_t>(decoded.picture.sizeInBytes())};
    }
    return protocol::sendReply(protocol::kSocket, reply, pixels);
}

} // namespace

// Every way out ends the process at once, running no one's destructors or exit handlers: there
// is nothing to tidy, and inside the sandbox a leak checker could not even look.
int main() {
    // The window starts it with an environment of its own already; should anything else start
    // it, that one's plugin path, display or bus is not followed either: Qt's image plugins
    // come from Qt's own install.
    ::clearenv();
    loadPictureReaders();
    if (!runsAlone()) {
        std::_Exit(kNotAlone);
    }
    // Read while /proc may still be read.
    const std::int64_t memory = memoryAvailable();
    // The window sends a file only to a decoder that says its sandbox holds; one that does not
    // hold ends here all the same, whatever a window might send it.
    const SandboxState sandbox = enterSandbox();
    if (!protocol::sendHello(protocol::kSocket, sandbox)) {
        std::_Exit(kNoRequest);
    }
    if (!sandbox.required()) {
        std::_Exit(kUnprotected);
    }
    // A few threads scale about as fast as many. Each would take an allocator arena of 64 MiB of
    // address space of its own, and a stack of 8 MiB: within the decoder's address-space limit
    // they share one arena and keep small stacks.
    ::mallopt(M_ARENA_MAX, 1);
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(4, QThread::idealThreadCount()));
    QThreadPool::globalInstance()->setStackSize(kThreadStackBytes);

    int memoryFile = -1;
    const std::optional<protocol::Request> request =
        protocol::receiveRequest(protocol::kSocket, memoryFile);
    if (!request) {
        std::_Exit(kNoRequest);
    }
    DecodedPicture decoded;
    if (const std::span<const std::uint8_t> bytes = mapSealed(memoryFile); bytes.empty()) {
        decoded.report.outcome = Outcome::Damaged;
    } else {
        // The file is mapped now too.
        const auto mapped = static_cast<std::int64_t>(bytes.size());
        decoded = decode(bytes, QSize(request->width, request->height),
                         memory > 0 ? std::max<std::int64_t>(memory - mapped, 1) : 0);
    }
    std::_Exit(reply(decoded) ? kDecoded : kNoReply);
}
