#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// What /proc tells the tests and the benches of a process: whether it is gone, its memory, and
// the fields of its status file.
namespace orvik::test {

// The process has ended and been reaped: no process has its number any more.
bool processGone(std::int64_t pid);

// The resident memory of this process now, in bytes; -1 when /proc cannot tell.
std::int64_t residentBytes();

// The peak resident memory of process `pid` (this one by default) so far, in KiB; -1 when /proc
// cannot tell.
std::int64_t peakResidentKiB(pid_t pid = 0);

// The value of `field` in /proc/PID/status, such as "NoNewPrivs", without the blanks around
// it; empty when there is no such field or process.
std::string statusField(pid_t pid, const std::string& field);

} // namespace orvik::test
