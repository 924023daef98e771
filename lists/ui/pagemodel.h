#pragma once
// One page of a list as the table's model: texts already formatted, looked up by a repaint.
#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "lists/ui/columnformat.h"

namespace dorv {

// The page as a table of texts already formatted by the column pictures, made once per refresh:
// a repaint only looks them up.
class PageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PageModel(std::vector<ColumnFormat> columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    const std::vector<ColumnFormat>& columns() const { return columns_; }
    const QString& text(int row, int column) const {
        return cells_[static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column)];
    }
    // How far the rows shown now moved in a new page of the same height (new row i is old row
    // i + shift), when every row both pages hold agrees; 0 when none moved or they do not agree.
    int shiftTo(const std::vector<QString>& cells) const;
    // cells row by row, columns() of them to a row. Only rows whose texts changed are repainted;
    // with a shift, the rows it carries are taken as already on the screen.
    void setPage(std::vector<QString> cells, int shift = 0);

    static constexpr int IndentRole = Qt::UserRole + 1;

private:
    // Row a of cells equals row b of the page held now.
    bool sameRow(const std::vector<QString>& cells, int a, int b) const;

    std::vector<ColumnFormat> columns_;
    std::vector<QString> cells_;
    int rows_ = 0;
};

// A picture's text as a cell shows it: on one line, without the blanks that pad it on the right
// (they show nothing and would only be laid out).
QString cellText(std::string text);

} // namespace dorv
