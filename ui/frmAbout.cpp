#include "frmAbout.h"

#include "AboutControlTable.h"
#include "ApplicationInfo.h"
#include "Artwork.h"
#include "QtConversions.h"
#include "ReadableColours.h"
#include "TaskBar.h"
#include "ThemeFollower.h"
#include "Twips.h"
#include "UserLanguage.h"
#include "WaylandGlobals.h"
#include "WindowSizing.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace orvik {

namespace {

constexpr int kIconPixels = 32;
// The margin the icon keeps from the dialog's left edge, kept by the labels at the right edge.
constexpr int kEdgeMarginTwips = 240;

// The height a control of the table has before it runs into the next one shown below it.
int roomBelow(const AboutControlInfo& control) {
    const QRect box = pixelGeometry(control);
    int room = box.height();
    for (const AboutControlInfo& below : aboutControlTable()) {
        const QRect other = pixelGeometry(below);
        const bool overlapsAcross = other.left() <= box.right() && box.left() <= other.right();
        if (!below.hidden && below.top > control.top && overlapsAcross) {
            room = std::min(room, other.top() - box.top());
        }
    }
    return room;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    fixWindowSize(
        this, QSize(twipsToPixels(kAboutClientWidthTwips), twipsToPixels(kAboutClientHeightTwips)));
    buildControls();
    keepLeftToRight(this);
    load();
    // Lays the dialog out for the theme's font and colours, now and whenever they change.
    new ThemeFollower(this, [this] {
        showFixedColours();
        layOut();
    });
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
        widget->setVisible(!control.hidden);
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && !control.text.empty()) {
            label->setText(qtText(control.text));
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
    lblTitle->setText(QString::fromUtf8(kApplicationTitle));
    lblVersion->setText(QString::fromUtf8(kVersionText));
    Label1->setText(tr("Orvik is written by the Orvik project."));
}

void frmAbout::setTitleText(const QString& text) {
    lblTitle->setText(text);
    layOut();
}

// Qt's Wayland windows (6.4) close every window they are the transient parent of when their own
// native window goes, as a closed window's does; on X11 such a dialog stays. Only that link goes:
// the dialog is still the main window's child. As the program's last window, it takes a task-bar
// button, so that it is not lost once minimised.
void frmAbout::outliveMainWindow() {
    if (QWindow* window = windowHandle(); window != nullptr) {
        window->setTransientParent(nullptr);
        showOnTaskBar(window);
    }
}

// Black on a light theme, the theme's own text colour on a dark one, and readable on either.
void frmAbout::showFixedColours() {
    const QColor text = firstReadable(palette().color(QPalette::Window), kTextContrast,
                                      {themed(Qt::black, QPalette::WindowText, palette())});
    QPalette fixed;
    fixed.setColor(QPalette::WindowText, text);
    for (const AboutControlInfo& control : aboutControlTable()) {
        if (control.blackText) {
            findChild<QWidget*>(qtText(control.name))->setPalette(fixed);
        }
    }
}

// The layout was drawn for a smaller font than most desktops use. A one-line label that needs
// more room grows to the right up to the dialog's edge, and past that wraps; a label that needs
// more height grows downward, and everything below it moves down with it, the dialog too.
void frmAbout::layOut() {
    grownRows_.clear();
    for (const AboutControlInfo& control : aboutControlTable()) {
        auto* widget = findChild<QWidget*>(qtText(control.name));
        QRect box = pixelGeometry(control).translated(0, shiftBelow(control.top));
        if (control.kind == AboutControlKind::Picture) {
            // A picture box takes the size of its picture.
            box.setSize(QSize(kIconPixels, kIconPixels));
        } else if (control.kind != AboutControlKind::Button) {
            auto* label = static_cast<QLabel*>(widget);
            label->setWordWrap(control.kind == AboutControlKind::WrappedLabel);
            // The dialog's own width, not a larger surface a compositor may have given it.
            const int room = twipsToPixels(kAboutClientWidthTwips - kEdgeMarginTwips) - box.x();
            if (!label->wordWrap()) {
                box.setWidth(std::max(box.width(), std::min(label->sizeHint().width(), room)));
                label->setWordWrap(label->sizeHint().width() > box.width());
            }
            const int needed =
                label->wordWrap() ? label->heightForWidth(box.width()) : label->sizeHint().height();
            if (const int spare = roomBelow(control); needed > spare) {
                grownRows_.append({control.top, needed - spare});
            }
            box.setHeight(std::max(box.height(), needed));
        }
        widget->setGeometry(box);
    }
    fixWindowSize(
        this, QSize(twipsToPixels(kAboutClientWidthTwips),
                    twipsToPixels(kAboutClientHeightTwips) + shiftBelow(kAboutClientHeightTwips)));
    update();
}

int frmAbout::shiftBelow(int topTwips) const {
    int shift = 0;
    for (const auto& [top, growth] : grownRows_) {
        if (top < topTwips) {
            shift += growth;
        }
    }
    return shift;
}

// Qt has made the dialog's native window by now and maps it after this event. Asking the widget
// itself for a window id before that would make it a native widget, and Qt then makes every
// sibling native too: the main window's menu bar and client area.
void frmAbout::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        keepOffTaskBar(windowHandle());
        // weston's desktop shell gives the keyboard to a window's dialog whenever the window
        // itself is clicked, so there the main window could never be used with the dialog open:
        // there the dialog is a window of its own, which weston still places near the pointer.
        if (compositorOffers("weston_desktop_shell")) {
            windowHandle()->setTransientParent(nullptr);
        }
    }
    QDialog::showEvent(event);
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (const AboutLineInfo& line : aboutLines()) {
        // Each line is a band of its width below its y, so the white band starts just under the
        // grey one; the white one runs past the dialog's right edge and is cut off there.
        const QPoint from(twipsToPixels(line.x1), twipsToPixels(line.y1) + shiftBelow(line.y1));
        const QPoint to(twipsToPixels(line.x2), from.y());
        const QColor colour(line.red, line.green, line.blue);
        painter.fillRect(QRect(from, QSize(to.x() - from.x() + 1, line.widthPixels)),
                         themed(colour, line.darkThemeRole, palette()));
    }
}

} // namespace orvik
