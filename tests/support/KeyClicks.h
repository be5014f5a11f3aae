// How the window tests press keys: by caption, through the key table, as a user clicks them.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace orvik::test {

// The key of the window with this caption, or nullptr when the key table has no such caption.
QPushButton* keyCaptioned(const QWidget& window, const QString& caption);

// Clicks a key sequence written as the engine's tests write it ("1 2 + 3 ="), and fails the
// running test at the first caption that names no key of the window.
void clickKeys(const QWidget& window, const QString& sequence);

} // namespace orvik::test
