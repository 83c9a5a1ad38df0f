#pragma once

#include "analysis/ResultTable.h"

#include <QAbstractTableModel>

#include <vector>

namespace clgl {

struct Session;

// The count grid of the stocktaking window: one line per stock row; "本次盘点" and "备注" are typed, and
// each typed value is stored at once through the stocktaking service.
class StocktakingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Spec, Unit, Surplus, Shortage, Stock, Count, Kind, Difference, Note, Clid, ColumnCount };

    explicit StocktakingModel(Session& s, QObject* parent = nullptr);
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Typed {
        QString count, kind, difference, note;
    };
    Session& m_s;
    ResultTable m_lines;
    std::vector<Typed> m_typed;
};

} // namespace clgl
