#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace orvik {

// Keeps a window readable under whatever theme is in use: gives it the palette corrections its
// theme needs when it is built and again whenever the theme's colours change, then lets the
// window redo the colours it fixes itself.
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
};

} // namespace orvik
