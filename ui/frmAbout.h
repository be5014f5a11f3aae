#pragma once

#include <QDialog>
#include <QEventLoopLocker>

class QLabel;
class QPushButton;

namespace orvik {

// The modeless About dialog: the application's icon, title, version and a few notices, and an
// OK key that closes and discards it. It stays above its parent window and has no task-bar
// button of its own.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent);

    void setTitleText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void load();
    void showText(QLabel* label, const QString& text);
    void showFixedColours();

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
    // Qt ends the program when its last window closes, but a dialog that belongs to a window does
    // not count as one: without this, closing the main window would end the program under an
    // open About dialog. Released when the dialog is discarded, which then ends the program if
    // no window is left.
    QEventLoopLocker keepProgramRunning_;
};

} // namespace orvik
