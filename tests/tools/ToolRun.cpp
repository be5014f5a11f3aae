/*
 * Starts a program as a child process and gathers its exit status or ending signal and what it
 * wrote to its two output streams. The input is written to a temporary file before the start, the
 * child's three standard streams are opened on such files, and the output files are read back only
 * after the child has ended. A failed start or wait is reported through the error text of the
 * result, while a temporary file that cannot be made throws.
 */
#include "ToolRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvik::test {

namespace {

// A file in the temporary directory that holds `content` and is removed with this object. The
// tool reads its input from one and writes its output to others, so no pipe can fill up.
class TempFile {
public:
    explicit TempFile(std::string_view content = {}) {
        // mkstemp overwrites the six X characters in place, so path_ itself must be the buffer it
        // gets.
        path_ = (std::filesystem::temp_directory_path() / "orvik-keys-test-XXXXXX").string();
        const int fd = mkstemp(path_.data());
        if (fd < 0) {
            throw std::runtime_error("mkstemp: " + std::string(std::strerror(errno)));
        }
        // write may take fewer bytes than asked, so each pass goes on from where the last one
        // stopped. Empty content skips the loop and leaves an empty file.
        for (std::size_t written = 0; written < content.size();) {
            const ssize_t n = write(fd, content.data() + written, content.size() - written);
            if (n < 0) {
                close(fd);
                throw std::runtime_error("write: " + std::string(std::strerror(errno)));
            }
            written += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    ~TempFile() { std::filesystem::remove(path_); }
    // A copy would remove the same file a second time, or while the other object still needs it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

    std::string content() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

} // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                std::string_view input) {
    const TempFile in(input);
    const TempFile out;
    const TempFile err;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.path().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.path().c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.path().c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    // The array borrows the characters of program and args, which outlive the spawn call, and must
    // end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns the error number itself, so spawned rather than errno goes to strerror.
    // The program is taken as a path, with no search through PATH.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0) {
        run.err = "cannot run " + program + ": " + std::strerror(spawned);
        return run;
    }
    int status = 0;
    // A signal arriving in this process can interrupt the wait, which then has to be repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.err = "waitpid: " + std::string(std::strerror(errno));
            return run;
        }
    }
    if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.out = out.content();
    run.err = err.content();
    return run;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Without a line end, end is npos and substr takes all the rest. "a\n\nb" gives "a", ""
        // and "b", while "a\n" gives just "a".
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

} // namespace orvik::test
