/*
 * Presents a category's material records as an editable Qt table and writes each committed cell
 * edit straight through the material service. setRows replaces the rows and re-reads the class
 * id-to-name lookup from the session, appendEmptyRow adds a blank record tied to the shown
 * category, and removeRowAt drops one row. data renders cells through cellText, except for the
 * line number, the striped background and the class column, which shows a name. setData sends the
 * old and new cell text to editMaterialCell and stores the returned value in the row only when the
 * service reports a write.
 */
#include "ui/catalogue/MaterialGridModel.h"

#include "catalogue/ClassService.h"
#include "session/Session.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Renders a number with up to 15 significant digits, so 0.1 shows as "0.1" and not as a long
// expansion. A null or invalid value gives an empty cell.
QString numberText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return QString::number(v.toDouble(), 'g', 15);
}
} // namespace

MaterialGridModel::MaterialGridModel(Session& s, QObject* parent)
    : QAbstractTableModel(parent)
    , m_s(s)
{
}

// The field list is read once and indexed from Name, so it must follow the column order Name
// through Note. Line, Id and any out-of-range column give an empty string, which flags() and
// setData() treat as read-only.
QString MaterialGridModel::fieldOf(int column)
{
    static const QStringList fields = editableMaterialFields();
    return column >= Name && column <= Note ? fields.at(column - Name) : QString();
}

void MaterialGridModel::setRows(std::vector<MaterialRecord> rows, const QString& category)
{
    // A full reset, because both the rows and the class lookup change and views must drop their
    // indexes.
    beginResetModel();
    m_rows = std::move(rows);
    m_category = category;
    // Class names are re-read on every reset, so the class column reflects the classes that exist
    // at load time.
    m_classNames.clear();
    for (const MaterialClass& c : materialClasses(m_s))
        m_classNames.insert(c.id, c.mc);
    endResetModel();
}

// A new row has an empty id, which setData takes as the sign that its first write creates the
// record; pid places that record in the shown category.
void MaterialGridModel::appendEmptyRow()
{
    beginInsertRows({}, rowCount(), rowCount());
    MaterialRecord m;
    m.pid = m_category;
    m_rows.push_back(m);
    endInsertRows();
}

// Rows out of range are ignored.
void MaterialGridModel::removeRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    // Line numbers come from row positions, so every later row's Line cell is reported changed.
    // For example, removing row 2 of 5 renumbers the former rows 3 and 4.
    if (row < rowCount())
        emit dataChanged(index(row, Line), index(rowCount() - 1, Line));
}

// Bounds-checked access that gives nullptr outside 0..rowCount()-1. data, setData and the window's
// commands use this as their guard.
const MaterialRecord* MaterialGridModel::rowAt(int row) const
{
    return row >= 0 && row < rowCount() ? &m_rows[size_t(row)] : nullptr;
}

int MaterialGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MaterialGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Gives the stored text of a cell. It is used for display and as the old value passed to the
// service on an edit; for the class column it is the bare id, not the name.
QString MaterialGridModel::cellText(const MaterialRecord& m, int column) const
{
    switch (column) {
    case Name:
        return m.name;
    case Spec:
        return m.spec;
    case Unit:
        return m.unit;
    case Hsdw:
        return m.hsdw;
    case Hsxs:
        return numberText(m.hsxs);
    case Class:
        return m.flbh.isNull() ? QString() : QString::number(m.flbh.toInt());
    case Note:
        return m.note;
    case Id:
        return m.id;
    default:
        return {};
    }
}

QVariant MaterialGridModel::data(const QModelIndex& index, int role) const
{
    const MaterialRecord* m = rowAt(index.row());
    if (!m)
        return {};
    // Odd rows get a pale background to stripe the grid; even rows keep the view's default.
    if (role == Qt::BackgroundRole)
        return index.row() % 2 == 1 ? QVariant(QColor(255, 250, 230)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Line numbers are one-based positions, not stored data.
    if (index.column() == Line)
        return index.row() + 1;
    if (index.column() == Class && !m->flbh.isNull()) {
        // the grid shows the class's name; its editor starts from "id:name" like its drop-down
        const int id = m->flbh.toInt();
        const QString name = m_classNames.value(id);
        if (role == Qt::EditRole)
            return u"%1:%2"_s.arg(id).arg(name);
        // An id with no known class shows as the bare number.
        return name.isEmpty() ? QString::number(id) : name;
    }
    return cellText(*m, index.column());
}

bool MaterialGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the editable columns of existing rows accept an edit.
    if (role != Qt::EditRole || !rowAt(index.row()) || fieldOf(index.column()).isEmpty())
        return false;
    MaterialRecord& m = m_rows[size_t(index.row())];
    const QString field = fieldOf(index.column());
    const QString text = value.toString();
    // The service receives the id, the parent category (the shown one for a blank row), the field,
    // the old text and the new text. It also gets the name and spec as they would be after the
    // edit, so a name or spec change is judged by its new value.
    const MaterialCellResult r =
        editMaterialCell(m_s, {m.id, m.pid.isEmpty() ? m_category : m.pid, field, cellText(m, index.column()), text,
                               index.column() == Name ? text : m.name, index.column() == Spec ? text : m.spec});
    // When the service declines, the row is left unchanged.
    if (!r.written)
        return false;
    // An empty id means this write created the record, so the row adopts the id the service
    // returned.
    const bool created = m.id.isEmpty();
    m.id = r.id;
    if (created)
        m.pid = m_category;
    // The row keeps the value the service returned, which may differ from what was typed. An empty
    // factor or class becomes null.
    if (field == u"name"_s)
        m.name = r.value;
    else if (field == u"spec"_s)
        m.spec = r.value;
    else if (field == u"unit"_s)
        m.unit = r.value;
    else if (field == u"hsdw"_s)
        m.hsdw = r.value;
    else if (field == u"note"_s)
        m.note = r.value;
    else if (field == u"hsxs"_s)
        m.hsxs = r.value.isEmpty() ? QVariant() : QVariant(r.value.toDouble());
    else if (field == u"flbh"_s)
        m.flbh = r.value.isEmpty() ? QVariant() : QVariant(r.value.toInt());
    // The whole row is refreshed, because a newly created record also gains an id.
    emit dataChanged(this->index(index.row(), Line), this->index(index.row(), Id));
    return true;
}

Qt::ItemFlags MaterialGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable exactly where fieldOf names a field, so Line and Id stay read-only.
    if (!fieldOf(index.column()).isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant MaterialGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions are supplied here; the caption list follows the Column
    // order.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList captions = {u"序号"_s,     u"材料名称"_s, u"规格"_s, u"记账单位"_s, u"换算单位"_s,
                                         u"换算系数"_s, u"材料分类"_s, u"摘要"_s, u"ID"_s};
    return section >= 0 && section < captions.size() ? captions.at(section) : QVariant();
}

} // namespace clgl
