#pragma once

#include "audit/AuditTrail.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

namespace clgl {

struct Session;

// Fills a grid with records of the trail: time, operator, project (by name), event, number, and what
// changed.
void showAuditRecords(QTableWidget* grid, const std::vector<AuditRecord>& records, const QHash<int, QString>& projects);
// The changes of a record as one line of text: "第1行 数量: 10 → 12; …".
QString auditSummary(const AuditRecord& r);

// "操作日志": the trail of changes by date, operator, project and kind, with the export of any grid
// (its context menu) and printing; for the system administrator and the account types given it.
class AuditLogWindow : public QWidget {
    Q_OBJECT
public:
    explicit AuditLogWindow(Session& s, QWidget* parent = nullptr);
    bool runQuery();
    QTableWidget* grid() const { return m_grid; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QLineEdit* operatorEdit() const { return m_zh; }
    QComboBox* kindBox() const { return m_kind; }

private:
    Session& m_s;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_zh = nullptr;
    QComboBox* m_project = nullptr;
    QComboBox* m_kind = nullptr;
    QTableWidget* m_grid = nullptr;
};

// "修改记录": the history of one document of the open project, oldest first, each change before → after.
class DocumentHistoryDialog : public QDialog {
    Q_OBJECT
public:
    DocumentHistoryDialog(Session& s, const QString& code, QWidget* parent = nullptr);
    QTableWidget* grid() const { return m_grid; }

private:
    QTableWidget* m_grid = nullptr;
};

} // namespace clgl
