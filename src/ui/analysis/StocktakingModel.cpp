#include "ui/analysis/StocktakingModel.h"

#include "analysis/Stocktaking.h"
#include "ui/widgets/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace clgl {

StocktakingModel::StocktakingModel(Session& s, QObject* parent)
    : QAbstractTableModel(parent)
    , m_s(s)
{
}

void StocktakingModel::reload()
{
    beginResetModel();
    m_lines = stocktakingLines(m_s);
    m_typed.assign(m_lines.rows.size(), {});
    endResetModel();
}

int StocktakingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_lines.size();
}

int StocktakingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StocktakingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row();
    const Typed& t = m_typed[size_t(r)];
    if (role == Qt::TextAlignmentRole) {
        if (index.column() >= Surplus && index.column() <= Difference && index.column() != Kind)
            return QVariant::fromValue(numfmt::kNumberAlignment);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    auto field = [&](const char* f) { return m_lines.value(r, QString::fromLatin1(f)); };
    switch (index.column()) {
    case Name:
        return field("clmc").toString();
    case Spec:
        return field("gg").toString();
    case Unit:
        return field("dw").toString();
    case Surplus:
        return numfmt::quantity(field("pysl").toDouble());
    case Shortage:
        return numfmt::quantity(field("pksl").toDouble());
    case Stock:
        return numfmt::quantity(field("kcsl").toDouble());
    case Count:
        return t.count;
    case Kind:
        return t.kind;
    case Difference:
        return t.difference;
    case Note:
        return t.note;
    case Clid:
        return field("clid").toString();
    default:
        return {};
    }
}

bool StocktakingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Typed& t = m_typed[size_t(index.row())];
    const QString text = value.toString().trimmed();
    const QString clid = m_lines.value(index.row(), u"clid"_s).toString();
    if (index.column() == Note) {
        if (text == t.note || !storeCountNote(m_s, clid, text))
            return false;
        t.note = text;
    } else if (index.column() == Count) {
        if (text == t.count)
            return false; // retyping the same count stores nothing
        const auto o = storeCount(m_s, clid, text);
        if (!o)
            return false;
        t.count = text;
        t.kind = o->lx;
        t.difference = QString::number(o->diff, 'f', 2);
    } else {
        return false;
    }
    emit dataChanged(this->index(index.row(), Count), this->index(index.row(), Note));
    return true;
}

Qt::ItemFlags StocktakingModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const bool hasMaterial = !m_lines.value(index.row(), u"clid"_s).toString().isEmpty();
    if (hasMaterial && (index.column() == Count || index.column() == Note))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant StocktakingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const QStringList captions = {u"材料名称"_s, u"规格"_s,     u"单位"_s,     u"累计盘赢"_s,
                                         u"累计盘亏"_s, u"现有库存"_s, u"本次盘点"_s, u"盘点类型"_s,
                                         u"赢亏数量"_s, u"备注"_s,     u"CLID"_s};
    return captions.value(section);
}

} // namespace clgl
