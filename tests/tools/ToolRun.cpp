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
        path_ = (std::filesystem::temp_directory_path() / "orvik-keys-test-XXXXXX").string();
        const int fd = mkstemp(path_.data());
        if (fd < 0) {
            throw std::runtime_error("mkstemp: " + std::string(std::strerror(errno)));
        }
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
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0) {
        run.err = "cannot run " + program + ": " + std::strerror(spawned);
        return run;
    }
    int status = 0;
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
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A strict reader of one flat JSON object.
class FlatObjectParser {
public:
    explicit FlatObjectParser(std::string_view text) : s_(text) {}

    std::optional<std::vector<JsonMember>> parse() {
        std::vector<JsonMember> members;
        if (!take('{')) {
            return std::nullopt;
        }
        if (!take('}')) {
            do {
                JsonMember member;
                if (!string(member.name) || !take(':') || !value(member)) {
                    return std::nullopt;
                }
                members.push_back(std::move(member));
            } while (take(','));
            if (!take('}')) {
                return std::nullopt;
            }
        }
        skipSpace();
        if (i_ != s_.size()) {
            return std::nullopt;
        }
        return members;
    }

private:
    void skipSpace() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) {
            ++i_;
        }
    }

    bool take(char c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    bool takeWord(std::string_view word) {
        if (s_.substr(i_).starts_with(word)) {
            i_ += word.size();
            return true;
        }
        return false;
    }

    bool value(JsonMember& member) {
        skipSpace();
        const std::size_t start = i_;
        bool ok = false;
        if (i_ < s_.size() && s_[i_] == '"') {
            member.type = JsonMember::Type::String;
            ok = string(member.text);
        } else if (takeWord("true") || takeWord("false")) {
            member.type = JsonMember::Type::Bool;
            ok = true;
        } else {
            member.type = JsonMember::Type::Number;
            ok = number();
        }
        member.raw = std::string(s_.substr(start, i_ - start));
        if (member.type != JsonMember::Type::String) {
            member.text = member.raw;
        }
        return ok;
    }

    bool digits() {
        const std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            ++i_;
        }
        return i_ > start;
    }

    bool number() {
        takeWord("-");
        if (takeWord("0")) {
            // no more digits before the fraction
        } else if (i_ >= s_.size() || s_[i_] < '1' || s_[i_] > '9' || !digits()) {
            return false;
        }
        if (takeWord(".") && !digits()) {
            return false;
        }
        if (takeWord("e") || takeWord("E")) {
            if (!takeWord("+")) {
                takeWord("-");
            }
            return digits();
        }
        return true;
    }

    bool hex4(char32_t& code) {
        if (i_ + 4 > s_.size()) {
            return false;
        }
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    bool escape(std::string& text) {
        if (i_ >= s_.size()) {
            return false;
        }
        const char c = s_[i_++];
        constexpr std::string_view from = "\"\\/bfnrt";
        constexpr std::string_view to = "\"\\/\b\f\n\r\t";
        if (const std::size_t at = from.find(c); at != std::string_view::npos) {
            text += to[at];
            return true;
        }
        char32_t code = 0;
        if (c != 'u' || !hex4(code)) {
            return false;
        }
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low = 0;
            if (!takeWord("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(text, code);
        return true;
    }

    // One UTF-8 encoded character, checked by decoding it.
    bool utf8Character(std::string& text) {
        const auto lead = static_cast<unsigned char>(s_[i_]);
        const int length = lead < 0x80         ? 1
                           : lead >> 5 == 0x6  ? 2
                           : lead >> 4 == 0xE  ? 3
                           : lead >> 3 == 0x1E ? 4
                                               : 0;
        if (length == 0 || i_ + static_cast<std::size_t>(length) > s_.size()) {
            return false;
        }
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s_[i_ + static_cast<std::size_t>(k)]);
            if (next >> 6 != 0x2) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        text.append(s_.substr(i_, static_cast<std::size_t>(length)));
        i_ += static_cast<std::size_t>(length);
        return true;
    }

    bool string(std::string& text) {
        if (!take('"')) {
            return false;
        }
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c == '\\') {
                ++i_;
                if (!escape(text)) {
                    return false;
                }
            } else if (!utf8Character(text)) {
                return false;
            }
        }
        return false;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

} // namespace

std::optional<std::vector<JsonMember>> parseFlatObject(std::string_view line) {
    return FlatObjectParser(line).parse();
}

} // namespace orvik::test
