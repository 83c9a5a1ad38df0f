#pragma once

#include "siterecords/IssueList.h"

#include <QDialog>

class QDateEdit;
class QTableWidget;

namespace clgl {

struct Session;

// The picker "导入点验单": the inspection lines of the open project and warehouse; F5 shows them all,
// "确定" those of the day picked under "按点验日期查询"; a double-click on a line hands back its inspection
// number, "取消" nothing.
class InspectionPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit InspectionPickerDialog(Session& s, QWidget* parent = nullptr);

    // Shows the picker modally; the chosen inspection number, empty when none.
    static QString pick(Session& s, QWidget* parent = nullptr);

    void showAll();
    void showDay();
    void choose(int row);
    const QString& chosen() const { return m_chosen; }
    QTableWidget* table() const { return m_table; }
    QDateEdit* dateEdit() const { return m_date; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fill(const std::optional<QDate>& day);

    Session& m_s;
    QDateEdit* m_date;
    QTableWidget* m_table;
    QString m_chosen;
};

} // namespace clgl
