#include "Form1.h"

#include "AfterFirstFrame.h"
#include "Artwork.h"
#include "ControlTable.h"
#include "GraphicalButtonStyle.h"
#include "InstalledFamily.h"
#include "KeyTable.h"
#include "LockedDisplay.h"
#include "MemoryIndicator.h"
#include "PictureLoadWarning.h"
#include "PictureLoader.h"
#include "PicturePanel.h"
#include "QtConversions.h"
#include "ThemeFollower.h"
#include "Twips.h"
#include "UserLanguage.h"
#include "WindowSizing.h"
#include "frmAbout.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>

namespace orvik {

namespace {

void applyFont(QWidget* widget, const ControlInfo& control) {
    QFont font = widget->font();
    if (!control.fontFace.empty()) {
        font.setFamily(installedFamily(control.fontFace));
        font.setPointSizeF(control.fontPointSize);
    }
    font.setBold(true);
    font.setItalic(false);
    widget->setFont(font);
}

const char* styleName(ButtonStyle style) {
    return style == ButtonStyle::Graphical ? "graphical" : "standard";
}

} // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(QLocale().decimalPoint().toStdString()) {
    new ThemeFollower(this);
    setWindowTitle(tr("Calculator"));
    // The icon is not drawn in the window: read before the first frame, it would hold it back.
    runAfterFirstFrame(this, [this] { setWindowIcon(applicationIcon()); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    setCentralWidget(client);
    buildControls(client);
    Image1->setPendingPicture(builtInPicture);
    pictureLoader_ = new PictureLoader(this);
    connect(pictureLoader_, &PictureLoader::finished, this, &Form1::showLoadedPicture);
    buildMenus();
    keepLeftToRight(this);
    // The window takes exactly the size of its client area and menu bar, and cannot be resized.
    layout()->setSizeConstraint(fixedWindowSizeConstraint());
    keepWindowSizeFixed(this);
    showState();
}

void Form1::buildControls(QWidget* client) {
    auto* graphical = new GraphicalButtonStyle(this);
    for (const ControlInfo& control : controlTable()) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Display:
            Text1 = new LockedDisplay(client);
            widget = Text1;
            break;
        case ControlKind::MemoryIndicator:
            Label1 = new MemoryIndicator(client);
            widget = Label1;
            break;
        case ControlKind::Key: {
            auto* button = new QPushButton(qtText(control.caption), client);
            button->setAutoDefault(false);
            button->setProperty("buttonStyle", styleName(control.style));
            if (control.style == ButtonStyle::Graphical) {
                button->setStyle(graphical);
            }
            // The hidden keys exist but have no operation and are never shown.
            if (const KeyInfo* key = keyByControl(control.name); key != nullptr) {
                connect(button, &QPushButton::clicked, this,
                        [this, operation = key->operation] { press(operation); });
            }
            widget = button;
            break;
        }
        case ControlKind::Picture:
            Image1 = new PicturePanel(client);
            widget = Image1;
            break;
        }
        widget->setObjectName(qtText(control.name));
        widget->setAccessibleName(tr(control.accessibleName.data()));
        widget->setGeometry(pixelGeometry(control));
        if (control.kind == ControlKind::Display) {
            // A line edit lays its text out as soon as it gets a font, which loads the face before
            // the window is shown. Posted, the display's face loads once the window is shown and
            // before its first paint: the window maps with the menu bar's font alone.
            QMetaObject::invokeMethod(
                widget, [widget, &control] { applyFont(widget, control); }, Qt::QueuedConnection);
        } else if (control.kind != ControlKind::Picture) {
            applyFont(widget, control);
        }
        widget->setVisible(!control.hidden);
    }

    QWidget* previous = nullptr;
    for (std::string_view name : focusOrder()) {
        auto* widget = client->findChild<QWidget*>(qtText(name), Qt::FindDirectChildrenOnly);
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous != nullptr) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
    client->findChild<QWidget*>(qtText(focusOrder().front()))->setFocus();
}

void Form1::buildMenus() {
    QMenu* mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* mnuExit = mnuFile->addAction(tr("E&xit"), this, &Form1::mnuExit_Click);
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuExit->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* mnuPicture = menuBar()->addMenu(tr("&Picture"));
    mnuPicture->setObjectName(QStringLiteral("mnuPicture"));
    QAction* mnuLoad = mnuPicture->addAction(tr("&Load"), this, &Form1::mnuLoad_Click);
    mnuLoad->setObjectName(QStringLiteral("mnuLoad"));
    mnuLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));

    QMenu* mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction* mnuAbout = mnuHelp->addAction(tr("&About"), this, &Form1::mnuAbout_Click);
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void Form1::press(KeyOperation operation) {
    operation(state_);
    showState();
}

void Form1::showState() {
    Text1->setText(QString::fromStdString(state_.display));
    Label1->setText(QString::fromStdString(state_.indicator));
    // A screen reader speaks the description; a bare "M" or silence would tell the user nothing.
    Label1->setAccessibleDescription(state_.indicator.empty() ? tr("Memory empty")
                                                              : tr("Memory stored"));
}

// Ends the program at once: no window is asked, nothing is saved.
void Form1::mnuExit_Click() { QCoreApplication::exit(0); }

// A cancelled dialog, and a file that cannot be shown, leave the picture as it was. The load runs
// on while the keys work; a second Picture › Load cancels it.
void Form1::mnuLoad_Click() {
    pictureLoader_->cancel();
    unsetCursor();
    // The decoder starts while the user picks the file.
    pictureLoader_->prepare();
    const QString fileName = askFileName_ ? askFileName_(this) : askWithCommonDialog();
    if (fileName.isEmpty()) {
        pictureLoader_->cancel();
        return;
    }
    setCursor(Qt::BusyCursor);
    pictureLoader_->load(fileName, Image1->devicePixelSize());
}

void Form1::showLoadedPicture(const PictureLoad& loaded) {
    unsetCursor();
    if (!loaded.ok()) {
        warnPictureNotLoaded(this, loaded.fileName, loaded.error);
        return;
    }
    Image1->setDecodedPicture(loaded.picture);
}

// A load belongs to the window: it ends with it, even while the About dialog keeps the program.
void Form1::closeEvent(QCloseEvent* event) {
    pictureLoader_->cancel();
    unsetCursor();
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && !about_.isNull()) {
        about_->outliveMainWindow();
    }
}

QString Form1::askWithCommonDialog() {
    if (CommonDialog1 == nullptr) {
        CommonDialog1 = new QFileDialog(this);
        CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
        CommonDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        CommonDialog1->setFileMode(QFileDialog::ExistingFile);
    }
    const int result = CommonDialog1->exec();
    // Works around Qt 6.4's file dialog: a name entered before the dialog has read its folder
    // leaves its completer to open the name's completion list once the folder is read, over the
    // window even though the dialog has closed; without a prefix to complete there is no list.
    for (QCompleter* completer : CommonDialog1->findChildren<QCompleter*>()) {
        completer->setCompletionPrefix(QString());
        completer->popup()->hide();
    }
    if (result != QDialog::Accepted) {
        return {};
    }
    return CommonDialog1->selectedFiles().value(0);
}

void Form1::mnuAbout_Click() {
    // A dialog just closed is hidden until it is deleted on return to the event loop; it is not
    // open any more, so a new one takes its place.
    if (about_.isNull() || !about_->isVisible()) {
        about_ = new frmAbout(this);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
    about_->setTitleText(tr("Calculator"));
}

} // namespace orvik
