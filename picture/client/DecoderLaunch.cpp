#include "DecoderLaunch.h"

#include "Sanitizers.h"
#include "Socket.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#ifndef ORVIK_DECODER_DIR_FROM_BIN
#error "ORVIK_DECODER_DIR_FROM_BIN must name the decoder's folder relative to the program's"
#endif

namespace orvik {

namespace {

constexpr const char* kDecoderName = "orvik-picture-decoder";

// Only system calls from here on: the process is a fork of one that may run other threads.
void setLimit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    if (::setrlimit(resource, &limit) != 0) {
        ::_exit(127);
    }
}

void becomeDecoder(const DecoderLimits& limits, int socket, pid_t window) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != window ||
        ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        ::_exit(127);
    }
    const auto cpu = static_cast<rlim_t>(limits.cpuSeconds);
    setLimit(RLIMIT_CPU, cpu, cpu + 1);
    if (limits.memoryBytes > 0) {
        const auto memory = static_cast<rlim_t>(limits.memoryBytes);
        setLimit(RLIMIT_AS, memory, memory);
    }
    setLimit(RLIMIT_FSIZE, 0, 0);
    setLimit(RLIMIT_CORE, 0, 0);
    const auto files = static_cast<rlim_t>(limits.openFiles);
    setLimit(RLIMIT_NOFILE, files, files);
    if (socket == protocol::kSocket) {
        ::fcntl(socket, F_SETFD, 0);
    } else if (::dup2(socket, protocol::kSocket) != protocol::kSocket) {
        ::_exit(127);
    }
    // Every other descriptor closes when the program starts.
    ::close_range(protocol::kSocket + 1, ~0U, CLOSE_RANGE_CLOEXEC);
}

// Nothing of the window's environment: no display, bus, plugin path or library to preload for
// the decoder to follow; Qt finds its image plugins in its own install. Under the sanitizers,
// their options, such as where the leak suppressions are.
QProcessEnvironment decoderEnvironment() {
    QProcessEnvironment environment;
    if (kAddressSanitizer) {
        const QProcessEnvironment window = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const QString key = QLatin1String(name);
            if (window.contains(key)) {
                environment.insert(key, window.value(key));
            }
        }
    }
    return environment;
}

} // namespace

QString installedDecoderProgram() {
    const QDir here(QCoreApplication::applicationDirPath());
    QString beside = here.filePath(QLatin1String(kDecoderName));
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QDir::cleanPath(here.filePath(QStringLiteral(ORVIK_DECODER_DIR_FROM_BIN "/") +
                                         QLatin1String(kDecoderName)));
}

bool launchDecoderProgram(QProcess& process, const QString& program, int socket,
                          const DecoderLimits& limits) {
    process.setProgram(program);
    process.setArguments({});
    process.setProcessEnvironment(decoderEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    // A sanitizer's report is the one thing a decoder prints.
    if (kAddressSanitizer) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    const pid_t window = ::getpid();
    process.setChildProcessModifier(
        [limits, socket, window] { becomeDecoder(limits, socket, window); });
    process.start();
    // A start that fails before the program runs, for want of a descriptor or a process, has
    // been reported by now; the program's own failure to run comes later.
    return process.state() != QProcess::NotRunning;
}

} // namespace orvik
