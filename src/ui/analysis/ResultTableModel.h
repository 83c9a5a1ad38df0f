#pragma once

#include "analysis/ResultTable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <optional>
#include <vector>

namespace clgl {

// How a column of a result grid shows its value.
enum class CellFormat { Text, Quantity, Money, Date };

struct ResultColumn {
    QString field;
    QString caption;
    CellFormat format = CellFormat::Text;
};

// A read-only grid over the rows of a query, however many: the columns name the fields they show and
// how; rows may carry a background colour and the grid may end with a total row in red.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultTableModel(QObject* parent = nullptr);

    void setColumns(std::vector<ResultColumn> columns);
    void setTable(ResultTable table, std::vector<QColor> backgrounds = {}, QVariantList total = {});
    void clear();

    const ResultTable& table() const { return m_table; }
    const std::vector<ResultColumn>& columns() const { return m_columns; }
    // The value of a data row (not the total row); invalid outside.
    QVariant value(int row, const QString& field) const;
    bool isTotalRow(int row) const { return !m_total.isEmpty() && row == int(m_table.rows.size()); }
    // The rows as the spreadsheet export takes them: captions and shown texts.
    TableData exported() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const QVariant& v, CellFormat f) const;

    std::vector<ResultColumn> m_columns;
    std::vector<int> m_index; // field index of each column in the table, -1 when missing
    ResultTable m_table;
    std::vector<QColor> m_backgrounds;
    QVariantList m_total; // values by table field
};

} // namespace clgl
