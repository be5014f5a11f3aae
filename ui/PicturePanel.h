#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace orvik {

// Shows whatever picture it holds stretched to exactly its own box, proportions ignored.
class PicturePanel : public QWidget {
    Q_OBJECT

public:
    explicit PicturePanel(QWidget* parent);

    void setPicture(const QPixmap& picture);
    // The picture shown, decoding a pending one first.
    const QPixmap& picture() const;

    // A picture decoded only when it is first needed, for the box's device pixels: the window
    // maps before it spends time on it.
    using PictureAtSize = std::function<QImage(QSize devicePixels)>;
    void setPendingPicture(PictureAtSize picture);

    // The box in device pixels: the size a picture is best decoded at, to be shown unscaled.
    QSize devicePixelSize() const;
    // Shows a picture decoded at devicePixelSize().
    void setDecodedPicture(QImage picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QPixmap picture_;
    mutable PictureAtSize pending_;
};

} // namespace orvik
