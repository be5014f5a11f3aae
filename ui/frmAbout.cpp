#include "frmAbout.h"

#include "AboutControlTable.h"
#include "ApplicationInfo.h"
#include "Artwork.h"
#include "TaskBar.h"
#include "Twips.h"
#include "UserLanguage.h"
#include "WindowSizing.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace orvik {

namespace {

constexpr int kIconPixels = 32;
// The margin the icon keeps from the dialog's left edge, kept by the labels at the right edge.
constexpr int kEdgeMarginTwips = 240;

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect pixelGeometry(const AboutControlInfo& control) {
    return {twipsToPixels(control.left), twipsToPixels(control.top), twipsToPixels(control.width),
            twipsToPixels(control.height)};
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    keepOffTaskBar(this);
    fixWindowSize(
        this, QSize(twipsToPixels(kAboutClientWidthTwips), twipsToPixels(kAboutClientHeightTwips)));
    buildControls();
    keepLeftToRight(this);
    load();
    cmdOK->setFocus();
}

void frmAbout::buildControls() {
    for (const AboutControlInfo& control : aboutControlTable()) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case AboutControlKind::Picture: {
            auto* picture = new QLabel(this);
            picture->setPixmap(
                applicationIcon().pixmap(QSize(kIconPixels, kIconPixels), devicePixelRatioF()));
            widget = picture;
            break;
        }
        case AboutControlKind::Label:
        case AboutControlKind::WrappedLabel: {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(control.kind == AboutControlKind::WrappedLabel);
            if (control.blackText) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, Qt::black);
                label->setPalette(palette);
            }
            widget = label;
            break;
        }
        case AboutControlKind::Button: {
            auto* button = new QPushButton(qtText(control.text), this);
            button->setAutoDefault(false);
            widget = button;
            break;
        }
        }
        widget->setObjectName(qtText(control.name));
        if (!control.accessibleName.empty()) {
            widget->setAccessibleName(tr(control.accessibleName.data()));
        }
        widget->setGeometry(pixelGeometry(control));
        widget->setVisible(!control.hidden);
        if (control.kind == AboutControlKind::Picture) {
            // A picture box takes the size of its picture.
            widget->resize(kIconPixels, kIconPixels);
        } else if (control.kind == AboutControlKind::Label) {
            showText(static_cast<QLabel*>(widget), qtText(control.text));
        } else if (control.kind == AboutControlKind::WrappedLabel) {
            static_cast<QLabel*>(widget)->setText(qtText(control.text));
        }
    }

    lblTitle = findChild<QLabel*>(QStringLiteral("lblTitle"));
    lblVersion = findChild<QLabel*>(QStringLiteral("lblVersion"));
    Label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    cmdOK = findChild<QPushButton*>(QStringLiteral("cmdOK"));
    // The default key is pressed by Enter; Esc closes the dialog as the cancel key would.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::load() {
    setWindowTitle(tr("About ") + QString::fromUtf8(kApplicationTitle));
    showText(lblTitle, QString::fromUtf8(kApplicationTitle));
    showText(lblVersion, QString::fromUtf8(kVersionText));
    showText(Label1, tr("Orvik is written by the Orvik project."));
}

void frmAbout::setTitleText(const QString& text) { showText(lblTitle, text); }

// The layout was drawn for a narrower font than the toolkit's default: a one-line label grows to
// the right as far as its text needs, up to the dialog's edge, rather than cut the text off.
void frmAbout::showText(QLabel* label, const QString& text) {
    label->setText(text);
    const int needed = label->sizeHint().width();
    const int room = width() - twipsToPixels(kEdgeMarginTwips) - label->x();
    label->resize(std::clamp(needed, label->width(), std::max(label->width(), room)),
                  label->height());
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (const AboutLineInfo& line : aboutLines()) {
        // Each line is a band of its width below its y, so the white band starts just under the
        // grey one; the white one runs past the dialog's right edge and is cut off there.
        const QPoint from(twipsToPixels(line.x1), twipsToPixels(line.y1));
        const QPoint to(twipsToPixels(line.x2), twipsToPixels(line.y2));
        painter.fillRect(QRect(from, QSize(to.x() - from.x() + 1, line.widthPixels)),
                         QColor(line.red, line.green, line.blue));
    }
}

} // namespace orvik
