/*
 * A read-only table model over a vector of picker rows, with one model row per entry and a fixed
 * set of columns. setRows swaps the whole vector inside a model reset. setMode changes only the
 * heading of the quantity column and announces just that header section. Numeric fields are shown
 * through numberText, odd rows get a pale background, and every cell carries the same double-click
 * tooltip.
 */
#include "ui/catalogue/PickerModel.h"

#include <QColor>

namespace clgl {

namespace {
// Null or invalid values give empty text. Anything that converts to double is printed with up to
// 15 significant digits, so 2.50 shows as 2.5 and 1e20 as 1e+20. Any other value falls back to its
// string form.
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
    // Only the Quantity heading depends on the mode, so only that one section is reported as
    // changed and the cell data is left alone.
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
    // Any out-of-range row, negative ones included, yields nullptr, which data() turns into an
    // empty value.
    return row >= 0 && row < size() ? &m_rows[size_t(row)] : nullptr;
}

int PickerModel::rowCount(const QModelIndex& parent) const
{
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
        return QStringLiteral("双击表格内容进行选择");
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Line:
        // Line numbers are one-based and come from the model row, not from anything stored in the
        // row.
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
        return numberText(r->price);
    case Pid:
        return r->pid;
    case Quantity:
        // A row flagged as main material shows the label "配比主材" in place of its quantity.
        return r->mainMaterial ? QStringLiteral("配比主材") : numberText(r->quantity);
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
        return QStringLiteral("序号");
    case Name:
        return QStringLiteral("材料名称");
    case Spec:
        return QStringLiteral("规格");
    case Unit:
        return QStringLiteral("单位");
    case Hsdw:
        return QStringLiteral("换算单位");
    case Hsxs:
        return QStringLiteral("换算系数");
    case Id:
        return QStringLiteral("材料ID");
    case Price:
        return QStringLiteral("单价");
    case Pid:
        return QStringLiteral("PID");
    case Quantity:
        return m_mode == PickMode::InStock  ? QStringLiteral("库存数量")
               : m_mode == PickMode::Issued ? QStringLiteral("累计出库")
                                            : QStringLiteral("数量");
    case Note:
        return QStringLiteral("备注");
    default:
        return {};
    }
}

} // namespace clgl
