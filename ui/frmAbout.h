#pragma once

#include <QDialog>
#include <QEventLoopLocker>
#include <QList>

#include <utility>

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
    // The main window is closing: the dialog stays on screen without it.
    void outliveMainWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void load();
    void showFixedColours();
    void layOut();
    // How far a row at this height in the table has moved down under the labels that grew above it.
    int shiftBelow(int topTwips) const;

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
    // The table's rows that grew, as their top in twips and their growth in pixels.
    QList<std::pair<int, int>> grownRows_;
    // Qt (6.4, as QGuiApplication::quitOnLastWindowClosed documents) ends the program when its
    // last window closes, but a dialog that belongs to a window does not count as one: without
    // this, closing the main window would end the program under an open About dialog. Released when
    // the dialog is discarded, which then ends the program if no window is left.
    QEventLoopLocker keepProgramRunning_;
};

} // namespace orvik
