#pragma once

#include <QLabel>

namespace orvik {

// The memory indicator: red text in a single plain border of the palette's own line colour, on
// a background that the red reads on.
class MemoryIndicator : public QLabel {
    Q_OBJECT

public:
    explicit MemoryIndicator(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvik
