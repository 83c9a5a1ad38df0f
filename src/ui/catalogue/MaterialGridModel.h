#pragma once

#include "catalogue/MaterialService.h"

#include <QAbstractTableModel>
#include <QHash>

namespace clgl {

struct Session;

// The material grid of the management window, edited in place: every committed edit goes to the
// material service at once, and the cell keeps what was written.
class MaterialGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Name, Spec, Unit, Hsdw, Hsxs, Class, Note, Id, ColumnCount };

    MaterialGridModel(Session& s, QObject* parent = nullptr);

    void setRows(std::vector<MaterialRecord> rows, const QString& category);
    void appendEmptyRow();
    void removeRowAt(int row);
    const MaterialRecord* rowAt(int row) const;
    QString category() const { return m_category; }
    static QString fieldOf(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString cellText(const MaterialRecord& m, int column) const;
    Session& m_s;
    QString m_category;
    std::vector<MaterialRecord> m_rows;
    QHash<int, QString> m_classNames; // class names by id, read with the rows
};

} // namespace clgl
