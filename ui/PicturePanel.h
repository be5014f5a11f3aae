#pragma once

#include <QPixmap>
#include <QWidget>

namespace orvik {

// Shows whatever picture it holds stretched to exactly its own box, proportions ignored.
class PicturePanel : public QWidget {
    Q_OBJECT

public:
    explicit PicturePanel(QWidget* parent);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace orvik
