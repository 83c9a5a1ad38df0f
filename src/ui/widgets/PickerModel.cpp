/*
 * Presents a list of PickerRow values as a flat, read-only table for the picker; setRows replaces
 * all rows with a model reset, and setMode only changes the title of the quantity column. Numbers
 * are turned into display strings here, so views show them as formatted text.
 */
#include "ui/widgets/PickerModel.h"

#include "ui/widgets/NumberFormat.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Numeric values print with up to 15 significant digits and no trailing zeros, so 2.5 shows "2.5"
// and 10.0 shows "10"; null or invalid values show nothing, and non-numeric text passes through as
// it is.
QString numberText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();
}
} // namespace

PickerModel::PickerModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void PickerModel::setMode(PickMode mode)
{
    m_mode = mode;
    // Only the Quantity title depends on the mode, so only that section is announced.
    emit headerDataChanged(Qt::Horizontal, Quantity, Quantity);
}

void PickerModel::setRows(std::vector<PickerRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const PickerRow* PickerModel::rowAt(int row) const
{
    return row >= 0 && row < size() ? &m_rows[size_t(row)] : nullptr;
}

int PickerModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : size();
}

int PickerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PickerModel::data(const QModelIndex& index, int role) const
{
    const PickerRow* r = rowAt(index.row());
    if (!r)
        return {};
    if (role == Qt::BackgroundRole)
        return index.row() % 2 == 1 ? QVariant(QColor(255, 250, 230)) : QVariant();
    if (role == Qt::ToolTipRole)
        return u"双击表格内容进行选择"_s;
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        return c == Price || c == Hsxs || c == Quantity ? QVariant(numfmt::kNumberAlignment) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Line:
        // Line numbers count from 1 and follow the row's position, not any stored value.
        return index.row() + 1;
    case Name:
        return r->name;
    case Spec:
        return r->spec;
    case Unit:
        return r->unit;
    case Hsdw:
        return r->hsdw;
    case Hsxs:
        return numberText(r->hsxs);
    case Id:
        return r->id;
    case Price:
        return r->price.isNull() ? QString() : numfmt::money(r->price.toDouble());
    case Pid:
        return r->pid;
    case Quantity:
        // A main-material row shows a label in place of its quantity.
        return r->mainMaterial ? u"配比主材"_s : numberText(r->quantity);
    default:
        return {};
    }
}

QVariant PickerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Line:
        return u"序号"_s;
    case Name:
        return u"材料名称"_s;
    case Spec:
        return u"规格"_s;
    case Unit:
        return u"单位"_s;
    case Hsdw:
        return u"换算单位"_s;
    case Hsxs:
        return u"换算系数"_s;
    case Id:
        return u"材料ID"_s;
    case Price:
        return u"单价"_s;
    case Pid:
        return u"PID"_s;
    case Quantity:
        return m_mode == PickMode::InStock ? u"库存数量"_s : m_mode == PickMode::Issued ? u"累计出库"_s : u"数量"_s;
    case Note:
        return u"备注"_s;
    default:
        return {};
    }
}

} // namespace clgl
