/*
 * Reads a process's state from /proc and by signal 0. Pid 0 stands for the calling process in the
 * paths, and a file that cannot be read ends in -1 or an empty text, not in an error.
 */
#include "ProcessProbe.h"

#include <cerrno>
#include <csignal>
#include <fstream>

#include <unistd.h>

namespace orvik::test {

namespace {

std::string procPath(pid_t pid, const char* name) {
    return (pid == 0 ? std::string("/proc/self/") : "/proc/" + std::to_string(pid) + "/") + name;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

bool processGone(std::int64_t pid) {
    // Signal 0 is not delivered, it just tests for the process. Other errors, such as EPERM, mean
    // that it exists. Zero and negative numbers would address groups.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::int64_t residentBytes() {
    std::ifstream statm(procPath(0, "statm"));
    std::int64_t size = 0;
    std::int64_t resident = 0;
    if (!(statm >> size >> resident)) {
        return -1;
    }
    // statm counts in pages.
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::string statusField(pid_t pid, const std::string& field) {
    std::ifstream status(procPath(pid, "status"));
    // The colon keeps a field from matching a longer name.
    const std::string start = field + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(start, 0) == 0) {
            return trimmed(line.substr(start.size()));
        }
    }
    return {};
}

std::int64_t peakResidentKiB(pid_t pid) {
    const std::string peak = statusField(pid, "VmHWM");
    // stoll stops at the blank before the unit.
    return peak.empty() ? -1 : std::stoll(peak);
}

} // namespace orvik::test
