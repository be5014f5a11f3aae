#pragma once

namespace orvik {

// While it lives, the messages Qt's image readers give are taken as what they say about the
// file, and not printed: Qt 6.4's JPEG reader reports damaged data only so (libjpeg's warnings
// through qWarning), and an allocation refused or failed shows only so in any format. Each is
// known by its logging category and its exact words, as Qt 6.4.2 and libjpeg-turbo 2.1.5
// (Debian 12) print them; any other message means nothing.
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
