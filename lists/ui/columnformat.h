#pragma once
// A list column as the table shows it: the description's widths, headers and alignments in Qt terms.
#include <QString>
#include <QtCore/qnamespace.h>
#include <vector>

#include "lists/listdescription.h"

namespace dorv {

struct ColumnFormat {
    int width = 0; // dialog units
    QString header;
    Qt::Alignment cellAlign = Qt::AlignLeft;
    int cellIndent = 0; // dialog units
    Qt::Alignment headerAlign = Qt::AlignLeft;
    int headerIndent = 0;
};

Qt::Alignment qtAlign(Align a);
std::vector<ColumnFormat> columnFormats(const std::vector<ListColumn>& columns);

} // namespace dorv
