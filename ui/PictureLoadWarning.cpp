#include "PictureLoadWarning.h"

#include "ApplicationInfo.h"
#include "UserLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>

namespace orvik {

void warnPictureNotLoaded(QWidget* parent, const QString& fileName, const QString& reason) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                                QCoreApplication::translate("orvik::PictureLoadWarning",
                                                            "Orvik cannot show the picture “%1”.")
                                    .arg(QDir::toNativeSeparators(fileName)),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("pictureLoadWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(reason);
    // QMessageBox::setTextFormat in Qt 6.4 sets the format of its main text only.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
    }
    keepLeftToRight(box);
    box->open();
}

} // namespace orvik
