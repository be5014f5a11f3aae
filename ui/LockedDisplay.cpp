#include "LockedDisplay.h"

#include <QAccessibleWidget>
#include <QStyle>
#include <QStyleOptionFrame>

namespace orvik {

namespace {

// What assistive tools see of the display: a read-only text they can read and select, with no
// editable-text part, so that no tool can write a text the engine did not.
class LockedDisplayAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LockedDisplayAccessible(LockedDisplay* display)
        : QAccessibleWidget(display, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Value ? display()->text() : QAccessibleWidget::text(which);
    }
    // Qt 6.4's AT-SPI bridge answers an edit of an object without an editable text itself, by
    // setting its value, and reports success; the display keeps the engine's text.
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && display()->hasSelectedText()) {
            *startOffset = display()->selectionStart();
            *endOffset = display()->selectionEnd();
        }
    }
    int selectionCount() const override { return display()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            display()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            display()->setSelection(startOffset, endOffset - startOffset);
        }
    }

    int cursorPosition() const override { return display()->cursorPosition(); }
    void setCursorPosition(int position) override { display()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override {
        return display()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(display()->text().size()); }

    QRect characterRect(int offset) const override {
        const QRect box = display()->characterBox(offset);
        return box.isEmpty() ? box : box.translated(display()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point)) {
                return offset;
            }
        }
        return -1;
    }
    // The display is a single line that always shows its end, where a new number is typed.
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    LockedDisplay* display() const { return static_cast<LockedDisplay*>(widget()); }
};

QAccessibleInterface* lockedDisplayAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(LockedDisplay::staticMetaObject.className())) {
        return new LockedDisplayAccessible(static_cast<LockedDisplay*>(object));
    }
    return nullptr;
}

} // namespace

LockedDisplay::LockedDisplay(QWidget* parent) : QLineEdit(parent) {
    [[maybe_unused]] static const bool accessibleInstalled = [] {
        QAccessible::installFactory(lockedDisplayAccessible);
        return true;
    }();
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QRect LockedDisplay::characterBox(int offset) const {
    const QString shown = text();
    if (offset < 0 || offset >= shown.size()) {
        return {};
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins());
    // A line edit keeps two pixels free at each end of its line and centres the line vertically.
    constexpr int kLineMargin = 2;
    const QFontMetrics metrics = fontMetrics();
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    // Right-aligned, and showing the end of a text wider than the box, where its cursor stands.
    const int left = contents.right() - kLineMargin - metrics.horizontalAdvance(shown);
    return {left + metrics.horizontalAdvance(shown.left(offset)), top,
            metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height()};
}

} // namespace orvik
