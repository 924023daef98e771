/*
 * Turns list column descriptions into Qt values, one format per column in the same order; widths
 * and indents stay in dialog units.
 */
#include "lists/ui/columnformat.h"

namespace dorv {

Qt::Alignment qtAlign(Align a) {
    switch (a) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Right: return Qt::AlignRight;
    case Align::Centre: return Qt::AlignHCenter;
    }
    // Reached only by a value outside the enumerators.
    return Qt::AlignLeft;
}

std::vector<ColumnFormat> columnFormats(const std::vector<ListColumn>& columns) {
    std::vector<ColumnFormat> out;
    for (const auto& c : columns)
        out.push_back({c.width, QString::fromUtf8(c.header), qtAlign(c.cellAlign), c.cellIndent, qtAlign(c.headerAlign),
                       c.headerIndent});
    return out;
}

} // namespace dorv
