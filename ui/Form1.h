#pragma once

#include "CalculatorState.h"

#include <QMainWindow>

class QLabel;
class QLineEdit;

namespace orvik {

class PicturePanel;

// The calculator's main window: display, memory indicator, keypad, picture panel and menus.
// It owns the engine state and shows it after every key; the keys' behaviour is the engine's.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    const CalculatorState& state() const { return state_; }

private:
    void buildControls(QWidget* client);
    void buildMenus();
    void press(KeyOperation operation);
    void showState();
    void mnuExit_Click();

    CalculatorState state_;
    QLineEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    PicturePanel* Image1 = nullptr;
};

} // namespace orvik
