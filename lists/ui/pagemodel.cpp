/*
 * Holds one page of cell texts, row after row in a flat vector, and serves it to a Qt view.
 * shiftTo compares a new page with the one still held, so it has to run before setPage replaces
 * those cells. setPage then uses the shift to report as changed only the rows that did not carry
 * over.
 */
#include "lists/ui/pagemodel.h"

#include <algorithm>

#include "widgets/qtcp1251.h"

namespace dorv {

PageModel::PageModel(std::vector<ColumnFormat> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

int PageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int PageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant PageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& c = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // With three columns, row 2, column 1 is cell 7.
        return cells_[static_cast<std::size_t>(index.row()) * columns_.size() + static_cast<std::size_t>(index.column())];
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.cellAlign | Qt::AlignVCenter);
    case IndentRole: return c.cellIndent;
    default: return {};
    }
}

QVariant PageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
    const auto& c = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    // The header's indent is carried by leading blanks: the header view has no indent of its own.
    case Qt::DisplayRole:
        return c.headerAlign & Qt::AlignHCenter ? c.header : QString(c.headerIndent, QLatin1Char(' ')) + c.header;
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.headerAlign | Qt::AlignVCenter);
    default: return {};
    }
}

// Row a is taken from the new cells, row b from the held ones; both must be in range, as nothing
// is checked here.
bool PageModel::sameRow(const std::vector<QString>& cells, int a, int b) const {
    const std::size_t n = columns_.size();
    return std::equal(cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(a) * n),
                      cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(a + 1) * n),
                      cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(b) * n));
}

// A shift k means new row i equals held row i + k: A B C D followed by B C D E gives 1. Zero
// stands for an unchanged page and for no overlap alike.
int PageModel::shiftTo(const std::vector<QString>& cells) const {
    if (columns_.empty() || cells.size() != cells_.size()) return 0;
    auto agrees = [&](int shift) {
        // Only rows present in both pages are compared: of four rows, 0 to 2 for shift 1, and 1 to
        // 3 for shift -1.
        for (int i = std::max(0, -shift); i < rows_ - std::max(0, shift); ++i)
            if (!sameRow(cells, i, i + shift)) return false;
        return true;
    };
    if (agrees(0)) return 0;
    // The nearest first: a key moves the page by a record or two far more often than by more.
    for (int k = 1; k < rows_; ++k) {
        if (agrees(k)) return k;
        if (agrees(-k)) return -k;
    }
    return 0;
}

void PageModel::setPage(std::vector<QString> cells, int shift) {
    int now = columns_.empty() ? 0 : static_cast<int>(cells.size() / columns_.size());
    if (now != rows_ || now == 0) {
        beginResetModel();
        cells_ = std::move(cells);
        rows_ = now;
        endResetModel();
        return;
    }
    // Same number of rows: new contents, no reset of the view's state.
    std::vector<bool> changed(static_cast<std::size_t>(now));
    for (int i = 0; i < now; ++i) {
        bool carried = shift != 0 && i + shift >= 0 && i + shift < now;
        // With a shift, just the rows that came into the page count as changed, such as row 3 of
        // four for shift 1; without one, each row is compared.
        changed[static_cast<std::size_t>(i)] = !carried && (shift != 0 || !sameRow(cells, i, i));
    }
    // Replaced after the comparisons, which need the old texts, and before the signals, whose
    // receivers may read the new ones.
    cells_ = std::move(cells);
    for (int i = 0; i < now;) {
        if (!changed[static_cast<std::size_t>(i)]) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < now && changed[static_cast<std::size_t>(last + 1)]) ++last;
        // Neighbouring changed rows share one signal.
        Q_EMIT dataChanged(index(i, 0), index(last, columnCount() - 1), {Qt::DisplayRole});
        i = last + 1;
    }
}

// Line breaks become blanks first, so trailing ones are trimmed too: "AB\r\n" ends as "AB".
QString cellText(std::string text) {
    for (char& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return qs(text);
}

} // namespace dorv

#include "moc_pagemodel.cpp"
