#pragma once

#include "siterecords/MovementDetail.h"

#include <QWidget>

class QAction;
class QDateEdit;
class QTableWidget;

namespace clgl {

struct Session;

// "材料动态明细表" (FrmDTMX): for a period, every inspection line with what was issued from it and the
// balance; "导出EXCEL" and "打印预览" of "动态明细表" from the rows of this seat's last query.
class MovementDetailWindow : public QWidget {
    Q_OBJECT
public:
    explicit MovementDetailWindow(Session& s, QWidget* parent = nullptr);

    void query();
    void exportGrid();
    void print();
    void quit();

    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QTableWidget* table() const { return m_table; }
    QAction* exportAction() const { return m_export; }

private:
    Session& m_s;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QTableWidget* m_table;
    QAction* m_export;
};

} // namespace clgl
