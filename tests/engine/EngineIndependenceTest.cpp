// The engine is standard C++ only: no header or source under engine/ includes a Qt header, and its
// CMake target links no Qt library (engine/CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#ifndef ORVIK_ENGINE_DIR
#error "ORVIK_ENGINE_DIR must name the engine's source directory"
#endif

namespace {

namespace fs = std::filesystem;

// The extension is compared with its dot and in its exact case. CMakeLists.txt is not in the set;
// the second test reads it.
bool isSource(const fs::path& path) {
    static const std::set<std::string> extensions{".h",  ".hh",  ".hpp", ".hxx", ".c",
                                                  ".cc", ".cpp", ".cxx", ".ipp", ".inl"};
    return extensions.contains(path.extension().string());
}

// Binary mode keeps the bytes as they are in the file. For an empty file the insertion sets the
// stream's failbit, and the result is still an empty string.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EngineIndependence, NoEngineFileIncludesAQtHeader) {
    const fs::path engine(ORVIK_ENGINE_DIR);
    // An assertion rather than an expectation: the directory iterator below would throw if the
    // directory did not exist.
    ASSERT_TRUE(fs::is_directory(engine)) << engine;
    // <QString>, <QtCore/QObject>, "QDebug", <QtGlobal> and the like.
    const std::regex qtInclude(R"(^\s*#\s*include\s*[<"](Qt\w*/|Q[A-Z]\w*|Qt\w*)[>"/.])",
                               std::regex::multiline);
    int scanned = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(engine)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) {
            continue;
        }
        ++scanned;
        // The text needs a name of its own because `match` keeps iterators into it, which the
        // failure message reads.
        const std::string text = contents(entry.path());
        std::smatch match;
        // For <QtCore/QObject> the pattern takes "QtCore" and then the slash; for <QString> it
        // takes the whole name and the closing bracket. A header such as "Quantity.h" does not
        // match, since a Q must be followed by a capital or by "t".
        EXPECT_FALSE(std::regex_search(text, match, qtInclude))
            << entry.path() << " includes " << match.str();
    }
    // Guards against an empty pass: with no file scanned, the loop would report nothing.
    EXPECT_GE(scanned, 4) << "the engine's headers at least: CalculatorState.h, SharedSteps.h, "
                             "Keys.h, KeyTable.h";
    // The count alone could be reached by other files, so these four are looked up by name,
    // directly in the engine's directory.
    for (const char* header : {"CalculatorState.h", "SharedSteps.h", "Keys.h", "KeyTable.h"}) {
        EXPECT_TRUE(fs::exists(engine / header)) << header;
    }
}

TEST(EngineIndependence, TheEngineTargetLinksNoQt) {
    const fs::path lists = fs::path(ORVIK_ENGINE_DIR) / "CMakeLists.txt";
    ASSERT_TRUE(fs::exists(lists)) << lists;
    // Matches, in upper or lower case, "find_package(Qt6", "Qt::Core", "Qt6::Core",
    // "qt_add_library" or "qt6_add_resources". The whole text is searched, so a CMake comment
    // containing one of these fails the test too.
    const std::regex qtUse(R"(find_package\s*\(\s*Qt|Qt[56]?::|qt_add_|qt[56]_)",
                           std::regex::icase);
    std::smatch match;
    const std::string text = contents(lists);
    EXPECT_FALSE(std::regex_search(text, match, qtUse)) << lists << " uses " << match.str();
}

} // namespace
