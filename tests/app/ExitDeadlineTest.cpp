// The deadline on the teardown: a process held past it ends with the status it was given, and one
// that ends first keeps its own.
#include "ExitDeadline.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// Runs `body` in a child process and returns the status it ended with, or -1 if it did not end
// normally.
template <typename Body> int statusOf(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        std::_Exit(99);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(ExitDeadline, EndsAProcessHeldPastIt) {
    EXPECT_EQ(statusOf([] {
                  orvik::endWithin(50ms, 7);
                  // A teardown that never returns.
                  for (;;) {
                      pause();
                  }
              }),
              7);
}

TEST(ExitDeadline, LeavesAProcessThatEndsFirstItsOwnStatus) {
    EXPECT_EQ(statusOf([] {
                  orvik::endWithin(10s, 7);
                  std::exit(3);
              }),
              3);
}

} // namespace
