#pragma once

#include <string>
#include <vector>

// One run of a program in a process of its own, so that its memory peak is its own.
struct ChildRun {
    std::string output; // what it wrote to standard output
    double wallMs = 0;  // from start to end, process start included
    long maxRssKiB = 0; // its peak resident memory
    int status = -1;    // its exit status, or -1 when it did not exit normally
};

// Runs `argv` (the program first, found on PATH) and waits for it to end.
ChildRun runChild(const std::vector<std::string>& argv);
