/*
 * Presents an ImportPreview as a read-only table. Column 0 holds the sheet row number, the middle
 * columns hold the target's fields in their declared order, and the last column holds the row's
 * verdict. setPreview replaces the whole preview inside a model reset, so attached views re-read
 * every row and column. The column count depends on the target of the preview.
 */
#include "ui/importing/ImportPreviewModel.h"

#include <QBrush>
#include <QColor>

using namespace Qt::StringLiterals;

namespace clgl {

void ImportPreviewModel::setPreview(const ImportPreview& p)
{
    beginResetModel();
    m_preview = p;
    endResetModel();
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_preview.rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    // The field count plus the row-number column and the verdict column; for example, 5 fields
    // give 7 columns.
    return parent.isValid() ? 0 : int(importTarget(m_preview.target).fields.size()) + 2;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ImportRow& r = m_preview.rows[size_t(index.row())];
    const int last = columnCount() - 1;
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return r.sheetRow;
        if (index.column() == last)
            return r.ok() ? u"可导入"_s : r.message;
        // Column c shows cell c-1. value() returns an empty string when the row has fewer cells
        // than the target has fields.
        return r.cells.value(index.column() - 1);
    }
    if (role == Qt::ForegroundRole && !r.ok())
        return QBrush(QColor(200, 0, 0));
    // Rows with odd indices are shaded to alternate the background.
    if (role == Qt::BackgroundRole && index.row() % 2 == 1)
        return QBrush(QColor(255, 250, 230));
    if (role == Qt::TextAlignmentRole && index.column() > 0 && index.column() < last) {
        // Quantities, prices and amounts right-aligned, as every grid shows them.
        static const QStringList numbers = {u"sl"_s, u"sum1"_s, u"sum2"_s, u"price"_s, u"hsxs"_s};
        // The field behind column c is at index c-1, and it is right-aligned when its key is one
        // of the listed keys.
        if (numbers.contains(importTarget(m_preview.target).fields[size_t(index.column() - 1)].key.toString()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == last && !r.ok())
        return r.message;
    return {};
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return u"行号"_s;
    if (section == columnCount() - 1)
        return u"检查结果"_s;
    return importTarget(m_preview.target).fields[size_t(section - 1)].caption.toString();
}

} // namespace clgl
