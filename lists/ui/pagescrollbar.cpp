#include "lists/ui/pagescrollbar.h"

#include <QSignalBlocker>
#include <optional>

namespace dorv {
namespace {

std::optional<PageMove> moveOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return PageMove::Down;
    case QAbstractSlider::SliderSingleStepSub: return PageMove::Up;
    case QAbstractSlider::SliderPageStepAdd: return PageMove::PageDown;
    case QAbstractSlider::SliderPageStepSub: return PageMove::PageUp;
    case QAbstractSlider::SliderToMinimum: return PageMove::Home;
    case QAbstractSlider::SliderToMaximum: return PageMove::End;
    default: return std::nullopt;
    }
}

} // namespace

PageScrollBar::PageScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setRange(0, 100);
    setPageStep(10);
    setFocusPolicy(Qt::NoFocus); // the keys stay with the page
    connect(this, &QScrollBar::actionTriggered, this, [this](int action) {
        auto move = moveOf(action);
        if (!move) return;
        Q_EMIT moveAsked(*move);
        // The bar would apply its own step after this signal; the thumb the owner set stays.
        setSliderPosition(value());
    });
}

void PageScrollBar::setThumb(int percent) {
    QSignalBlocker quiet(this);
    setValue(percent);
}

} // namespace dorv

#include "moc_pagescrollbar.cpp"
