#pragma once

#include "parties/Payees.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QWidget;

namespace clgl {

struct Session;

// The payee dialog: a supplier or a staff member of the open project, added or modified. The caption
// is given by the opener ("添加员工", "添加供应商", "修改员工信息", "修改供应商信息").
class PayeeDialog : public QDialog {
    Q_OBJECT
public:
    PayeeDialog(Session& s, int type, PayeeMode mode, const QString& caption, QWidget* parent = nullptr);

    // What the directory search returns: the chosen entry, or nothing with the text searched for.
    struct SearchResult {
        std::optional<DirectoryLine> chosen;
        QString text;
    };
    // The directory search ("..."); opens the search dialog. Tests replace it.
    std::function<SearchResult(const QString& text)> search;
    // Opens department management ("新建部门"). Tests replace it.
    std::function<void()> manageDepartments;

    // Fills the dialog from a stored payee (modify mode).
    void setPayee(const Payee& p);
    // The number changed: a directory entry of that number fills every field and locks the name.
    void setNumber(const QString& payeeNo);
    QLineEdit* field(const QString& column) const { return m_fields.value(column); }
    QComboBox* sexBox() const { return m_sex; }
    QComboBox* departmentBox() const { return m_department; }
    QToolButton* okButton() const { return m_ok; }
    QTableWidget* subcontractGrid() const { return m_grid; }
    bool saved() const { return m_saved; }
    Payee payee() const;

    void onSearch();
    void onOk();
    void reloadDepartments();

private:
    void build(const QString& caption);
    void departmentChosen(int index);
    void recomputeGrid(int row, int column);

    Session& m_s;
    int m_type;
    PayeeMode m_mode;
    int m_id = 0;
    QHash<QString, QLineEdit*> m_fields;
    QComboBox* m_sex = nullptr;
    QComboBox* m_department = nullptr;
    QToolButton* m_find = nullptr;
    QToolButton* m_ok = nullptr;
    QTableWidget* m_grid = nullptr;
    bool m_saved = false;
};

} // namespace clgl
