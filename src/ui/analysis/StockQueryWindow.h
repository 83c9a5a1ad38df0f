#pragma once

#include "analysis/StockQuery.h"
#include "ui/widgets/QueryWindow.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace clgl {

class MaterialBox;
class ResultTableModel;
struct Session;

// The stock query "库存查询" (mifckc): five queries over the stock rows of the open project and
// warehouse, coloured against the stock-level plan, with the total, the export and the ledger of a row.
class StockQueryWindow : public QWidget, public QueryWindow {
    Q_OBJECT
public:
    explicit StockQueryWindow(Session& s, QWidget* parent = nullptr);

    // "确定": runs the chosen query; false when refused or nothing was found.
    bool query() override;
    void exportExcel();
    // Double-click on a result row: the material ledger of its material, modally.
    void openLedger(int row);
    void quit();
    void choose(StockQueryKind kind);

    bool gridEmpty() const;
    ResultTableModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QLineEdit* totalEdit() const { return m_total; }
    QLineEdit* quantityEdit() const { return m_quantity; }
    QComboBox* categoryBox() const { return m_category; }
    MaterialBox* materialBox() const { return m_material; }
    const StockQuery& service() const { return m_query; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setColumns(StockQueryKind kind);

    Session& m_s;
    StockQuery m_query;
    StockQueryKind m_kind = StockQueryKind::All;
    QList<QRadioButton*> m_options;
    QComboBox* m_category = nullptr;
    QList<int> m_categoryIds;
    QLineEdit* m_materialEdit = nullptr;
    MaterialBox* m_material = nullptr;
    QLabel* m_quantityLabel = nullptr;
    QLineEdit* m_quantity = nullptr;
    ResultTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_total = nullptr;
};

} // namespace clgl
