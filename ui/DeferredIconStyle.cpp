/*
 * Hands out standard icons whose images are fetched from the base style only when something asks
 * about them. The style's standardIcon wraps the request in an engine, and the engine's drawing
 * and measuring calls go through icon(), which loads once and keeps the result.
 */
#include "DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace orvik {

namespace {

// Stands for one standard icon of a style until it is first drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QProxyStyle* style, QStyle::StandardPixmap which,
                       const QWidget* widget)
        // QPointer watches only non-const objects; neither is changed through it.
        : style_(const_cast<QProxyStyle*>(style)), which_(which),
          widget_(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Only the real icon can tell, so this question also triggers the load.
    bool isNull() override { return icon().isNull(); }
    // The copy takes along an icon already loaded; one made earlier loads its own when needed.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    // If the style is destroyed before the first use, the icon stays empty.
    const QIcon& icon() {
        if (!loaded_ && style_ != nullptr) {
            // Asks the base style, because the proxy itself would answer a request without an
            // option with yet another deferred icon.
            icon_ = style_->baseStyle()->standardIcon(which_, nullptr, widget_);
            // Set even when the style has no such icon, so an empty answer is not asked for again.
            loaded_ = true;
        }
        return icon_;
    }

    QPointer<QProxyStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    QIcon icon_;
    bool loaded_ = false;
};

} // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // An option describes one drawing, which cannot wait.
    if (option != nullptr) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    // The QIcon owns the engine and deletes it.
    return QIcon(new DeferredIconEngine(this, standardIcon, widget));
}

} // namespace orvik
