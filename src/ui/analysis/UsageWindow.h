#pragma once

#include "analysis/MonthlyUsage.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace clgl {

class MaterialBox;
class ResultTableModel;
struct Session;

// Monthly usage "月份材料使用情况" (mifclsy): the movements of a period per material with their total
// row, and the documents of one movement kind of the clicked material.
class UsageWindow : public QWidget {
    Q_OBJECT
public:
    explicit UsageWindow(Session& s, QWidget* parent = nullptr);

    bool query();
    // A click on a summary row: the detail of the chosen kind (the total row does nothing).
    void showDetail(int row);
    void exportExcel();
    // "图表": the summary month by month over the period, for the chosen material, class or all.
    void showChart();
    void print();
    void quit();

    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QComboBox* kindBox() const { return m_kind; }
    QLabel* caption() const { return m_caption; }
    ResultTableModel* summary() const { return m_summary; }
    ResultTableModel* detail() const { return m_detail; }
    QTableView* summaryView() const { return m_summaryView; }

private:
    UsageQuery::Mode mode() const;
    // The query the window's fields describe.
    UsageQuery currentQuery() const;

    Session& m_s;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QList<QRadioButton*> m_modes;
    QComboBox* m_category = nullptr;
    QList<int> m_categoryIds;
    QLineEdit* m_materialEdit = nullptr;
    MaterialBox* m_material = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_caption = nullptr;
    ResultTableModel* m_summary = nullptr;
    ResultTableModel* m_detail = nullptr;
    QTableView* m_summaryView = nullptr;
    int m_detailRow = -1;
    QDate m_queriedFrom, m_queriedTo;
    std::optional<UsageQuery> m_shown; // the query of the summary listed
};

} // namespace clgl
