#pragma once

#include "catalogue/CatalogueTypes.h"

#include <QAbstractTableModel>

#include <vector>

namespace clgl {

// The picker's read-only grid: line number, name, spec, unit, conversion unit and factor,
// id (hidden), price, category (hidden), quantity, remark. Every second row shaded.
class PickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Name, Spec, Unit, Hsdw, Hsxs, Id, Price, Pid, Quantity, Note, ColumnCount };

    explicit PickerModel(QObject* parent = nullptr);

    void setMode(PickMode mode);
    void setRows(std::vector<PickerRow> rows);
    void clear() { setRows({}); }
    const PickerRow* rowAt(int row) const;
    int size() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PickMode m_mode = PickMode::Catalogue;
    std::vector<PickerRow> m_rows;
};

} // namespace clgl
