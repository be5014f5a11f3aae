// What the picture tests share: Picture › Load through the window's shortcut, waiting for its
// outcome, and the small files they make by hand.
#pragma once

#include "Form1.h"
#include "PngBytes.h"

#include <QByteArray>
#include <QFont>
#include <QMessageBox>
#include <QString>

namespace orvik::test {

// What the warning of a load said, if one was shown.
struct Warning {
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString reason;
    Qt::TextFormat textFormat = Qt::AutoText;
    // The main text's label as it was laid out.
    QFont labelFont;
    int labelWidth = 0;
};

// Beyond the decoder's deadline, for a load to end.
inline constexpr int kSlackMs = 1000;

// Picture › Load by its shortcut, with `asker` standing in for the dialog, then awaitLoad().
Warning loadByKeys(Form1& window, Form1::FileNameAsker asker);
// Waits for the running load to end, within the decoder's deadline and some slack, and closes
// the warning it left, if any.
Warning awaitLoad(Form1& window);

void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace orvik::test
