#pragma once

#include "parties/Payees.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;

namespace clgl {

struct Session;

// The directory search "查询" of the payee dialog.
class PayeeSearchDialog : public QDialog {
    Q_OBJECT
public:
    PayeeSearchDialog(Session& s, int type, const QString& text, QWidget* parent = nullptr);

    QLineEdit* textBox() const { return m_text; }
    QListWidget* list() const { return m_list; }
    // The entry handed back ("确定" or a double-click); nothing after "取消".
    const std::optional<DirectoryLine>& chosen() const { return m_chosen; }
    void search();
    void onOk();

private:
    Session& m_s;
    int m_type;
    QLineEdit* m_text;
    QListWidget* m_list;
    std::vector<DirectoryLine> m_lines;
    std::optional<DirectoryLine> m_chosen;
};

} // namespace clgl
