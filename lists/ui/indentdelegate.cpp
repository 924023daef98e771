/*
 * Draws an item in two passes: the style paints background, selection and focus with the text
 * removed, then the text is drawn in a rectangle narrowed on both sides.
 */
#include "lists/ui/indentdelegate.h"

#include <QApplication>
#include <QPainter>

#include "lists/ui/pagemodel.h"

namespace dorv {

void IndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QString text = opt.text;
    opt.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    // Integer division rounds down: with unit_ 7, an indent of 2 gives 14 / 4 = 3 pixels.
    int indent = pixels(index.data(PageModel::IndentRole).toInt());
    QRect r = option.rect.adjusted(indent, 0, -indent, 0);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(r, static_cast<int>(opt.displayAlignment), text);
    painter->restore();
}

} // namespace dorv
