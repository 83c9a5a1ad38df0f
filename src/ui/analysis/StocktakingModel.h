#pragma once

#include "analysis/ResultTable.h"

#include <QAbstractTableModel>

#include <vector>

namespace clgl {

struct Session;

// The count grid of the stocktaking window: one line per stock row; "本次盘点" and "备注" are typed and
// kept as pending until save() stores them through the stocktaking service, so a typo changes no stock.
class StocktakingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Spec, Unit, Surplus, Shortage, Stock, Count, Kind, Difference, Note, Clid, ColumnCount };

    explicit StocktakingModel(Session& s, QObject* parent = nullptr);
    void reload();
    // Lines with a typed count or remark not stored yet.
    int pendingCount() const;
    // Stores every pending line (a count with its remark, or the remark alone); the lines stored. A line
    // the service refuses stays pending. Reloads the stock columns afterwards.
    int save();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Typed {
        QString count, kind, difference, note;
        bool countPending = false;
        bool notePending = false;
        bool pending() const { return countPending || notePending; }
    };
    Session& m_s;
    ResultTable m_lines;
    std::vector<Typed> m_typed;
};

} // namespace clgl
