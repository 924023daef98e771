#pragma once
// The vertical bar of a page over a key, for the list's table and the drop list alike: the arrows
// ask for a record, the trough for a page, the ends for the first and the last record. The thumb,
// 0 to 100, stands over the key, not over rows; after a move the owner puts it where the page is.
#include <QScrollBar>

#include "lists/listpager.h"

namespace dorv {

class PageScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit PageScrollBar(QWidget* parent);
    // Where the page now stands, with no signal.
    void setThumb(int percent);

Q_SIGNALS:
    void moveAsked(PageMove move);
};

} // namespace dorv
