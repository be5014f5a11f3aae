#include "DecodeWarnings.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>

namespace orvik {

namespace {

// The JPEG library's warnings about the image data itself. Its others (an unknown JFIF version,
// a bad colour profile, stray bytes before a marker) leave the picture whole.
constexpr std::array kDamagePhrases{
    "Corrupt JPEG data: premature end of data segment",
    "Corrupt JPEG data: bad Huffman code",
    "Corrupt JPEG data: bad arithmetic code",
    "Corrupt JPEG data: found marker",
    "Premature end of JPEG file",
    "Inconsistent progression sequence",
    "Invalid SOS parameters",
};

// Allocation failures as the image readers and QImage word them.
constexpr std::array kMemoryPhrases{"memory", "allocation limit"};

std::atomic<bool> damage{false};
std::atomic<bool> memoryShortage{false};

template <std::size_t N>
bool mentions(const QString& message, const std::array<const char*, N>& phrases) {
    for (const char* phrase : phrases) {
        if (message.contains(QLatin1String(phrase), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void note(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (mentions(message, kMemoryPhrases)) {
        memoryShortage = true;
    } else if (mentions(message, kDamagePhrases)) {
        damage = true;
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
