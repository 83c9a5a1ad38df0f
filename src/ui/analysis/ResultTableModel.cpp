/*
 * Serves a read-only grid whose columns name their fields by string. m_index caches where each
 * column's field sits in the current table, or -1 when the table lacks it; setColumns and setTable
 * both rebuild it, so either can be called first. A non-empty m_total adds one row after the data
 * rows, looked up by the same field indices and drawn in red. data formats each cell by its
 * CellFormat, and exported yields the same rows for the spreadsheet export, with numbers kept as
 * doubles.
 */
#include "ui/analysis/ResultTableModel.h"

#include "ui/widgets/NumberFormat.h"

#include <QBrush>
#include <QDate>

using namespace Qt::StringLiterals;

namespace clgl {

ResultTableModel::ResultTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ResultTableModel::setColumns(std::vector<ResultColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_index.clear();
    for (const ResultColumn& c : m_columns)
        m_index.push_back(m_table.fields.indexOf(c.field));
    endResetModel();
}

void ResultTableModel::setTable(ResultTable table, std::vector<QColor> backgrounds, QVariantList total)
{
    beginResetModel();
    m_table = std::move(table);
    m_backgrounds = std::move(backgrounds);
    m_total = std::move(total);
    m_index.clear();
    for (const ResultColumn& c : m_columns)
        m_index.push_back(m_table.fields.indexOf(c.field));
    endResetModel();
}

void ResultTableModel::clear()
{
    // clear keeps the columns and drops the rows, backgrounds and total, so the headers stay
    // visible.
    setTable({});
}

QVariant ResultTableModel::value(int row, const QString& field) const
{
    return m_table.value(row, field);
}

int ResultTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // For example, 10 data rows and a total give 11 rows, and the total row is row 10, which
    // equals rows.size().
    return int(m_table.rows.size()) + (m_total.isEmpty() ? 0 : 1);
}

int ResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ResultTableModel::text(const QVariant& v, CellFormat f) const
{
    // Null or invalid values show as blank in every format, so a missing quantity does not read as
    // 0.
    if (v.isNull() || !v.isValid())
        return {};
    switch (f) {
    case CellFormat::Text:
        return v.toString().trimmed();
    case CellFormat::Quantity:
        return numfmt::quantity(v.toDouble());
    case CellFormat::Money:
        return numfmt::money(v.toDouble());
    case CellFormat::Date:
        return v.toDate().toString(u"yyyy-M-d"_s);
    }
    return v.toString();
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= int(m_columns.size()))
        return {};
    const ResultColumn& c = m_columns[size_t(index.column())];
    const int field = m_index[size_t(index.column())];
    const bool total = isTotalRow(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        // A column whose field the table lacks shows empty cells instead of indexing out of range.
        if (field < 0)
            return {};
        const QVariant v = total ? m_total.value(field) : m_table.rows[size_t(index.row())].value(field);
        // On the total row, a Money column for "rkje" is formatted with numfmt::total and any
        // other valid Money value with numfmt::money. Every other cell goes through text().
        if (total && c.format == CellFormat::Money && c.field == u"rkje"_s)
            return numfmt::total(v.toDouble());
        if (total && v.isValid() && !v.isNull() && c.format == CellFormat::Money)
            return numfmt::money(v.toDouble());
        return text(v, c.format);
    }
    case Qt::TextAlignmentRole:
        if (c.format == CellFormat::Quantity || c.format == CellFormat::Money)
            return QVariant::fromValue(numfmt::kNumberAlignment);
        return {};
    case Qt::BackgroundRole:
        // Backgrounds apply per data row. A row past the end of the vector, or one with an invalid
        // QColor, keeps the view's default, and the total row never takes a background.
        if (!total && size_t(index.row()) < m_backgrounds.size() && m_backgrounds[size_t(index.row())].isValid())
            return QBrush(m_backgrounds[size_t(index.row())]);
        return {};
    case Qt::ForegroundRole:
        if (total)
            return QBrush(Qt::red);
        return {};
    default:
        return {};
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < int(m_columns.size()) ? QVariant(m_columns[size_t(section)].caption) : QVariant();
}

TableData ResultTableModel::exported() const
{
    TableData d;
    QStringList captions;
    for (const ResultColumn& c : m_columns)
        captions << c.caption;
    d.headerRows.push_back(captions);
    for (int r = 0; r < rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < columnCount(); ++c) {
            const ResultColumn& col = m_columns[size_t(c)];
            const int field = m_index[size_t(c)];
            const QVariant v = field < 0       ? QVariant()
                               : isTotalRow(r) ? m_total.value(field)
                                               : m_table.rows[size_t(r)].value(field);
            // Quantity and Money cells export as doubles, with null or invalid values as empty
            // cells. Every other cell exports its displayed text, so on the total row Money is a
            // plain number rather than the numfmt::total text.
            if (col.format == CellFormat::Quantity || col.format == CellFormat::Money)
                row << (v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toDouble()));
            else
                row << text(v, col.format);
        }
        d.rows.push_back(row);
    }
    return d;
}

} // namespace clgl
