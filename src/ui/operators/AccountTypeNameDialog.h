#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace clgl {

struct Session;

// Frmtjzh ("帐号类型名称"): names a new account type (callMode 321) or renames one (322) and sets
// its project scope.
class AccountTypeNameDialog : public QDialog {
    Q_OBJECT
public:
    // lb 0: a new type; otherwise the type to rename.
    AccountTypeNameDialog(Session& s, int lb, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* currentNameBox() const { return m_current; }
    QRadioButton* allProjects() const { return m_all; }
    QRadioButton* ownProjects() const { return m_own; }
    // The type added or renamed by "确定", 0 when none.
    int savedType() const { return m_saved; }
    QString savedName() const { return m_savedName; }

    void confirm(); // "确定"

private:
    Session& m_s;
    int m_lb;
    QLineEdit* m_name;
    QLineEdit* m_current = nullptr;
    QRadioButton* m_all;
    QRadioButton* m_own;
    int m_saved = 0;
    QString m_savedName;
};

} // namespace clgl
