#pragma once
#include <QStyledItemDelegate>

namespace dorv {

// Draws a cell's text inside its justification indent.
class IndentDelegate : public QStyledItemDelegate {
public:
    IndentDelegate(int unitPixels, QObject* parent) : QStyledItemDelegate(parent), unit_(unitPixels) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int pixels(int dialogUnits) const { return dialogUnits * unit_ / 4; }

private:
    int unit_;
};

} // namespace dorv
