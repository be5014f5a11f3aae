#pragma once

class QCoreApplication;
class QWidget;

namespace orvik {

// Installs the translation of Qt's own texts (the open-file dialog, the message boxes' buttons, the
// display's context menu) for the user's language. Where Qt has no catalogue for it, those texts
// stay English; the program's own texts are English in every language.
void installQtTranslation(QCoreApplication* app);

// Lays out a window of the program's own and its menus from left to right in every language: a
// right-to-left language would otherwise mirror the keypad and the display, and turn the key
// captions round ("M+" into "+M").
void keepLeftToRight(QWidget* window);

} // namespace orvik
