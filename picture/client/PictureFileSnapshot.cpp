#include "PictureFileSnapshot.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace orvik {

namespace {

PictureFileSnapshot refused(Outcome outcome, std::int64_t amount = 0, std::int64_t limit = 0) {
    PictureFileSnapshot snapshot;
    snapshot.refusal.outcome = outcome;
    snapshot.refusal.amount = amount;
    snapshot.refusal.limit = limit;
    return snapshot;
}

PictureFileSnapshot refusedFor(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return refused(Outcome::NoSuchFile);
    case EACCES:
    case EPERM:
        return refused(Outcome::NotAllowed);
    default:
        return refused(Outcome::Unreadable, error);
    }
}

// Why a file of this kind and size is not read, if it is not.
std::optional<PictureFileSnapshot> refusedFor(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        return refused(Outcome::Folder);
    }
    // Reading a pipe or a device could wait for ever, or never end.
    if (!S_ISREG(status.st_mode)) {
        return refused(Outcome::NotOrdinaryFile);
    }
    if (status.st_size > kPictureFileBytes) {
        return refused(Outcome::FileTooLarge, status.st_size, kPictureFileBytes);
    }
    return std::nullopt;
}

// The file systems whose files the kernel makes up as they are read: their sizes say nothing
// (most are 0), and reading one can take any time or do something.
constexpr std::array<std::uint32_t, 9> kSystemFileSystems{
    PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEBUGFS_MAGIC, TRACEFS_MAGIC,  SECURITYFS_MAGIC,
    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,  EFIVARFS_MAGIC,
};

bool onSystemFileSystem(const struct statfs& system) {
    return std::find(kSystemFileSystems.begin(), kSystemFileSystems.end(),
                     static_cast<std::uint32_t>(system.f_type)) != kSystemFileSystems.end();
}

// Copies up to `limit` bytes kernel to kernel: the number copied, -1 with errno set, or nothing
// when the file's file system cannot send.
std::optional<std::int64_t> sendFile(int from, int to, std::int64_t limit) {
    std::int64_t copied = 0;
    while (copied < limit) {
        const ssize_t sent = ::sendfile(to, from, nullptr, static_cast<size_t>(limit - copied));
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && copied == 0 && (errno == EINVAL || errno == ENOSYS)) {
            return std::nullopt;
        }
        if (sent <= 0) {
            return sent < 0 ? -1 : copied;
        }
        copied += sent;
    }
    return copied;
}

// The same through a small buffer of this process.
std::int64_t readAndWrite(int from, int to, std::int64_t limit) {
    std::array<char, 64 * 1024> buffer;
    std::int64_t copied = 0;
    while (copied < limit) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? -1 : copied;
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::write(to, buffer.data() + put, static_cast<size_t>(got - put));
            if (wrote < 0 && errno != EINTR) {
                return -1;
            }
            put += std::max<ssize_t>(wrote, 0);
        }
        copied += got;
    }
    return copied;
}

std::int64_t copyFile(int from, int to, std::int64_t limit) {
    if (const std::optional<std::int64_t> sent = sendFile(from, to, limit)) {
        return *sent;
    }
    return readAndWrite(from, to, limit);
}

} // namespace

PictureFileSnapshot snapshotPictureFile(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status {};
    // Looked at before it is opened, since opening a device can itself do something.
    if (fileName.isEmpty() || ::stat(path.constData(), &status) != 0) {
        return refusedFor(fileName.isEmpty() ? ENOENT : errno);
    }
    if (auto refusal = refusedFor(status)) {
        return std::move(*refusal);
    }
    struct statfs system {};
    if (::statfs(path.constData(), &system) == 0 && onSystemFileSystem(system)) {
        return refused(Outcome::SystemFile);
    }
    // Without blocking, in case a pipe has taken the file's place since.
    const UniqueFd file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid()) {
        return refusedFor(errno);
    }
    if (::fstat(file.get(), &status) != 0 || ::fstatfs(file.get(), &system) != 0) {
        return refusedFor(errno);
    }
    if (auto refusal = refusedFor(status)) {
        return std::move(*refusal);
    }
    if (onSystemFileSystem(system)) {
        return refused(Outcome::SystemFile);
    }

    UniqueFd memory(::memfd_create("orvik-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory.valid()) {
        return refusedFor(errno);
    }
    // One byte past the limit tells a file that grew since it was looked at.
    const std::int64_t copied = copyFile(file.get(), memory.get(), kPictureFileBytes + 1);
    if (copied < 0) {
        return refusedFor(errno);
    }
    if (copied == 0) {
        return refused(Outcome::Empty);
    }
    // A file of no size that has bytes all the same is made up as it is read, wherever it is.
    if (status.st_size == 0) {
        return refused(Outcome::SystemFile);
    }
    if (copied > kPictureFileBytes) {
        return refused(Outcome::FileTooLarge, copied, kPictureFileBytes);
    }
    if (::fcntl(memory.get(), F_ADD_SEALS,
                F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        return refusedFor(errno);
    }
    PictureFileSnapshot snapshot;
    snapshot.memoryFile = std::move(memory);
    return snapshot;
}

} // namespace orvik
