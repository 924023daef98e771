#pragma once
// Lays its widgets out left to right, wrapping onto further rows when the window is too narrow for
// them all: the preview's toolbar.
#include <QLayout>
#include <vector>

namespace dorv {

class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int spacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < count() ? items_[std::size_t(i)] : nullptr; }
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The height the rows take; places the items, each centred in its row, when apply.
    int arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
};

} // namespace dorv
