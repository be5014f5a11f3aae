#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace orvik {

// Keeps a window readable under whatever theme is in use: gives it the palette corrections its
// theme needs when it is built and again whenever the theme's colours or font change, then lets
// the window redo what it fixes itself: its own colours and the layout of its texts.
class ThemeFollower : public QObject {
    Q_OBJECT

public:
    explicit ThemeFollower(QWidget* window, std::function<void()> restyle = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* window_;
    std::function<void()> restyle_;
    bool following_ = false;
    bool followPending_ = false;
};

} // namespace orvik
