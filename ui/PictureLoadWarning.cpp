#include "PictureLoadWarning.h"

#include "ApplicationInfo.h"
#include "UserLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

namespace orvik {

void warnPictureNotLoaded(QWidget* parent, const QString& fileName, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                    QCoreApplication::translate("orvik::PictureLoadWarning",
                                                "Orvik cannot show the picture “%1”.")
                        .arg(QDir::toNativeSeparators(fileName)),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("pictureLoadWarning"));
    box.setInformativeText(reason);
    keepLeftToRight(&box);
    box.exec();
}

} // namespace orvik
