/*
 * Shows stocktaking lines as an editable grid. reload fetches the lines and pairs each row with an
 * empty Typed entry that holds what has been typed for it. Only the Count and Note columns of rows
 * with a clid can be edited. A typed count derives its kind and difference from the row's kcsl,
 * and pending rows are tinted until save stores them. save writes pending rows in order and stops
 * at the first refusal; after any success it reloads the lines and carries the still-pending
 * entries across by clid.
 */
#include "ui/analysis/StocktakingModel.h"

#include "analysis/Stocktaking.h"
#include "session/Session.h"
#include "ui/widgets/NumberFormat.h"

#include <QBrush>
#include <QColor>
#include <QFont>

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
    // m_typed always has one entry per line, and index r means the same line in both.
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
    // The tint covers the columns from Count to Note, which relies on those enumerators being
    // contiguous.
    if (role == Qt::BackgroundRole && t.pending() && index.column() >= Count && index.column() <= Note)
        return QBrush(QColor(255, 236, 179)); // typed, not saved yet
    if (role == Qt::ToolTipRole && t.pending())
        return u"未保存:按\"保存盘点\"后才调整库存"_s;
    if (role == Qt::TextAlignmentRole) {
        // The numeric columns from Surplus to Difference are right-aligned, except Kind, which
        // holds text.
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
        // Count, Kind, Difference and Note show only typed values, so they are empty after reload.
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
    if (index.column() == Note) {
        if (text == t.note)
            return false;
        t.note = text;
        t.notePending = true;
    } else if (index.column() == Count) {
        if (text == t.count)
            return false; // retyping the same count changes nothing
        // Clearing the count withdraws it along with its kind and difference; a pending note on
        // the same row stays pending.
        if (text.isEmpty()) {
            t.count.clear();
            t.kind.clear();
            t.difference.clear();
            t.countPending = false;
        } else {
            const std::optional<double> counted = numberValue(text, kCountRule);
            // An unparsable count is rejected with a warning, and the row keeps what was typed
            // before.
            if (!counted) {
                m_s.prompt.warn(kBadCountText);
                return false;
            }
            // For example, kcsl 10 and a count of 7 give -3 and "盘亏". A count of 10 gives 0, which
            // counts as "盘赢".
            const double diff = *counted - m_lines.value(index.row(), u"kcsl"_s).toDouble();
            t.count = text;
            t.kind = diff >= 0 ? u"盘赢"_s : u"盘亏"_s;
            t.difference = numfmt::quantity(diff);
            t.countPending = true;
        }
    } else {
        return false;
    }
    // The whole range from Count to Note is signalled, since a count also changes Kind and
    // Difference.
    emit dataChanged(this->index(index.row(), Count), this->index(index.row(), Note));
    return true;
}

int StocktakingModel::pendingCount() const
{
    int n = 0;
    for (const Typed& t : m_typed)
        n += t.pending() ? 1 : 0;
    return n;
}

int StocktakingModel::save()
{
    int stored = 0;
    for (size_t r = 0; r < m_typed.size(); ++r) {
        Typed& t = m_typed[r];
        if (!t.pending())
            continue;
        const QString clid = m_lines.value(int(r), u"clid"_s).toString();
        const bool ok =
            t.countPending ? storeCount(m_s, clid, t.count, t.note).has_value() : storeCountNote(m_s, clid, t.note);
        if (!ok)
            break; // the refusal was shown; this line and the rest stay pending
        t.countPending = t.notePending = false;
        ++stored;
    }
    if (stored > 0) {
        // The stock columns show the stored counts; what is still pending is kept.
        std::vector<Typed> keep = m_typed;
        std::vector<QString> clids;
        for (int r = 0; r < m_lines.size(); ++r)
            clids.push_back(m_lines.value(r, u"clid"_s).toString());
        reload();
        for (size_t i = 0; i < clids.size(); ++i) {
            if (!keep[i].pending())
                continue;
            for (int r = 0; r < m_lines.size(); ++r) {
                // Pending entries are matched by clid, so they follow their line wherever reload
                // puts it. An old entry whose clid is no longer present is dropped.
                if (m_lines.value(r, u"clid"_s).toString() == clids[i])
                    m_typed[size_t(r)] = keep[i];
            }
        }
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
    return stored;
}

Qt::ItemFlags StocktakingModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Rows without a clid get no editable cells, so setData and save are only reached for lines
    // that have a material.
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
    // Sections past the caption list get an empty string from value().
    return captions.value(section);
}

} // namespace clgl
