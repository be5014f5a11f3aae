#include "PictureLoadWarning.h"

#include "ApplicationInfo.h"
#include "UserLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace orvik {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
// Unicode's pictures of the controls U+0000 to U+001F, and of DEL.
constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

// The name with every character that would act on the text instead of showing made visible: a
// newline or a tab as its control picture (␊, ␉), and the marks that turn the direction of
// text, the line and paragraph separators and the other invisible formats as their code point
// ("<U+202E>"), so that a name cannot pass for another.
QString visibleCharacters(const QString& name) {
    QString shown;
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (c < 0x20) {
            shown += QChar(char16_t(kControlPictures + c));
        } else if (c == 0x7F) {
            shown += QChar(kDeletePicture);
        } else if (category == QChar::Other_Control || category == QChar::Other_Format ||
                   category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            shown += QStringLiteral("<U+%1>").arg(QString::number(uint(c), 16).toUpper(), 4,
                                                  QLatin1Char('0'));
        } else {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

// The widest a name may be: the box wraps its text at half the screen's width, at most 500
// pixels (Qt's QMessageBox), less its icon and margins, and a name with no space in it is one
// word, which would run out of the box.
int nameWidth(const QWidget& box) {
    constexpr int kNarrowest = 200;
    constexpr int kIconAndMargins = 100;
    const QScreen* screen = box.screen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1000;
    return std::max(kNarrowest, std::min(screenWidth / 2, 500) - kIconAndMargins);
}

} // namespace

QString shownFileName(const QString& fileName, const QFontMetrics& metrics, int width) {
    // The label wraps a path after its separators, so only a folder or a name too wide for a line
    // on its own is cut, in its middle, and a short name is never cut for a long folder.
    QStringList parts =
        visibleCharacters(QDir::toNativeSeparators(fileName)).split(QDir::separator());
    for (QString& part : parts) {
        part = metrics.elidedText(part, Qt::ElideMiddle, width);
    }
    return QChar(kFirstStrongIsolate) + parts.join(QDir::separator()) +
           QChar(kPopDirectionalIsolate);
}

void warnPictureNotLoaded(QWidget* parent, const QString& fileName, const QString& reason) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), {},
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("pictureLoadWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics(label != nullptr ? label->font() : box->font());
    box->setText(QCoreApplication::translate("orvik::PictureLoadWarning",
                                             "Orvik cannot show the picture “%1”.")
                     .arg(shownFileName(fileName, metrics, nameWidth(*box))));
    box->setInformativeText(reason);
    // QMessageBox::setTextFormat in Qt 6.4 sets the format of its main text only.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
    }
    keepLeftToRight(box);
    box->open();
}

} // namespace orvik
