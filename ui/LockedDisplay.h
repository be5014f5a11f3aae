#pragma once

#include <QLineEdit>

namespace orvik {

// The calculator's display: one right-aligned line whose text only the window sets. Neither the
// keyboard nor an assistive tool can change it; both can read, select and copy it.
class LockedDisplay : public QLineEdit {
    Q_OBJECT

public:
    explicit LockedDisplay(QWidget* parent);

    // Where a character of the text is drawn, in the display's own coordinates; empty for an
    // offset outside the text.
    QRect characterBox(int offset) const;
};

} // namespace orvik
