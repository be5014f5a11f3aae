#pragma once

namespace orvik {

// While it lives, the messages Qt's image readers give are taken as what they say about the
// file, and not printed: Qt 6.4's JPEG reader reports damaged data only so (libjpeg's warnings
// through qWarning), and allocation failures show only so in any format.
class DecodeWarnings {
public:
    DecodeWarnings();
    ~DecodeWarnings();
    DecodeWarnings(const DecodeWarnings&) = delete;
    DecodeWarnings& operator=(const DecodeWarnings&) = delete;

    bool sawDamage() const;
    bool sawMemoryShortage() const;
};

} // namespace orvik
