#pragma once
// Keeps a window's controls where their designed rules put them as the window is resized, and the
// window no smaller than its designed size.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

#include "base/windowdescription.h"

class QWidget;

namespace dorv {

using ResizeRule = Resize;

// A control's new geometry for a window grown by (dw, dh) over its designed size (of width designedWidth).
QRect resizedGeometry(const QRect& designed, ResizeRule rule, int dw, int dh, int designedWidth = 0);

class WindowResizer : public QObject {
public:
    // window's current size is its designed size; it becomes its minimum size.
    explicit WindowResizer(QWidget* window);

    // The control's current geometry is its designed one.
    void add(QWidget* control, ResizeRule rule);
    // Re-applies every rule to the window's present size.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect designed;
        ResizeRule rule;
    };
    QWidget* window_;
    QSize designed_;
    std::vector<Entry> entries_;
};

} // namespace dorv
