#pragma once

#include "CalculatorState.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QFileDialog;

class QLineEdit;

namespace orvik {

class MemoryIndicator;
class PictureLoader;
class PicturePanel;
class frmAbout;
struct PictureLoad;

// The calculator's main window: display, memory indicator, keypad, picture panel and menus.
// It owns the engine state and shows it after every key; the keys' behaviour is the engine's.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    const CalculatorState& state() const { return state_; }

    // Asks the user for the picture file to load; an empty name means the user cancelled. Without
    // one set, Picture › Load asks with the window's open-file dialog.
    using FileNameAsker = std::function<QString(QWidget* parent)>;
    void setFileNameAsker(FileNameAsker asker) { askFileName_ = std::move(asker); }
    // What Picture › Load reads picture files with.
    PictureLoader* pictureLoader() const { return pictureLoader_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildMenus();
    void press(KeyOperation operation);
    void showState();
    void mnuExit_Click();
    void mnuLoad_Click();
    void showLoadedPicture(const PictureLoad& loaded);
    void mnuAbout_Click();
    QString askWithCommonDialog();

    CalculatorState state_;
    QLineEdit* Text1 = nullptr;
    MemoryIndicator* Label1 = nullptr;
    PicturePanel* Image1 = nullptr;
    QFileDialog* CommonDialog1 = nullptr;
    PictureLoader* pictureLoader_ = nullptr;
    QPointer<frmAbout> about_;
    FileNameAsker askFileName_;
};

} // namespace orvik
