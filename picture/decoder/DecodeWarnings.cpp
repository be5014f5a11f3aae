#include "DecodeWarnings.h"

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvik {

namespace {

enum class Meaning : std::uint8_t { Nothing, Damage, MemoryShortage };

struct KnownMessage {
    const char* category;
    const char* words; // a pattern of the whole message: the library's format, %d as \d+
    Meaning meaning;
};

// The JPEG library's warnings about the image data itself, the first one of a file alone: it
// prints no other after it. Its others (an unknown JFIF version, a bad colour profile) leave the
// picture whole; its errors end decoding, and the reader returns no picture. Stray bytes before
// the end-of-image marker follow the whole picture; anywhere else they would silence a warning
// about what follows, so the rest cannot be known to be whole. Premature end of the file is no
// message of Qt's reader, which ends data that runs out with a marker of its own; the device
// tells it (WatchedBytes).
constexpr const char* kJpeg = "qt.gui.imageio.jpeg";
constexpr KnownMessage kKnownMessages[] = {
    {kJpeg, R"(Corrupt JPEG data: \d+ extraneous bytes before marker 0xd9)", Meaning::Nothing},
    {kJpeg, R"(Corrupt JPEG data: \d+ extraneous bytes before marker 0x[0-9a-f]{2})",
     Meaning::Damage},
    {kJpeg, R"(Corrupt JPEG data: premature end of data segment)", Meaning::Damage},
    {kJpeg, R"(Corrupt JPEG data: bad Huffman code)", Meaning::Damage},
    {kJpeg, R"(Corrupt JPEG data: bad arithmetic code)", Meaning::Damage},
    {kJpeg, R"(Corrupt JPEG data: found marker 0x[0-9a-f]{2} instead of RST\d+)", Meaning::Damage},
    {kJpeg, R"(Inconsistent progression sequence for component -?\d+ coefficient -?\d+)",
     Meaning::Damage},
    {kJpeg, R"(Invalid SOS parameters for sequential JPEG)", Meaning::Damage},
    // The JPEG library's own allocation failing.
    {kJpeg, R"(Insufficient memory \(case \d+\))", Meaning::MemoryShortage},
    // Any reader asking for a picture larger than QImageReader::allocationLimit().
    {"qt.gui.imageio",
     R"(QImageIOHandler: Rejecting image as it exceeds the current allocation limit of \d+ megabytes)",
     Meaning::MemoryShortage},
    // Scaling and converting the picture (QImage::scaled, convertToFormat).
    {"default", R"(QImage: out of memory, returning null( image)?)", Meaning::MemoryShortage},
};

std::atomic<bool> damage{false};
std::atomic<bool> memoryShortage{false};

void note(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Compiled once, on the first message.
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> compiled;
        for (const KnownMessage& known : kKnownMessages) {
            compiled.emplace_back(
                QRegularExpression::anchoredPattern(QString::fromLatin1(known.words)));
        }
        return compiled;
    }();
    const char* category = context.category != nullptr ? context.category : "default";
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const KnownMessage& known = kKnownMessages[i];
        if (std::strcmp(category, known.category) == 0 && patterns[i].match(message).hasMatch()) {
            if (known.meaning != Meaning::Nothing) {
                (known.meaning == Meaning::Damage ? damage : memoryShortage) = true;
            }
            return;
        }
    }
}

} // namespace

DecodeWarnings::DecodeWarnings() {
    damage = false;
    memoryShortage = false;
    qInstallMessageHandler(note);
}

DecodeWarnings::~DecodeWarnings() { qInstallMessageHandler(nullptr); }

bool DecodeWarnings::sawDamage() const { return damage; }
bool DecodeWarnings::sawMemoryShortage() const { return memoryShortage; }

} // namespace orvik
