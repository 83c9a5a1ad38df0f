#pragma once

#include "siterecords/IssueList.h"
#include "ui/widgets/DocumentWindow.h"

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace clgl {

class PlanListPanel;

// The issue list window "发料清单" (FrmFLQD): the list of issue lists on the left, the header with the
// recipient and the lines imported from an inspection on the right. Only the quantities are typed; each
// is checked against what its inspection line has left.
class IssueListWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit IssueListWindow(Session& s, QWidget* parent = nullptr);

    IssueList issueList() const;

    // "导入点验单": the picker's choice replaces the lines; nothing changes when it hands back nothing.
    void importInspection();
    void setReceiver(const QString& llr, const QString& llbm, const QString& ygid, const QString& bmid);
    void pickReceiver();
    void reset() override;
    void openList(const QString& code);
    void voidList(const QString& code);
    void deleteList(const QString& code);
    void printSelected();
    void runQuery();

    // The picker of "导入点验单"; tests replace it.
    std::function<QString()> pickInspection;

    PlanListPanel* list() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QDateEdit* dateEdit() const { return m_ondate; }
    QLineEdit* receiverEdit() const { return m_llr; }
    QLineEdit* departmentEdit() const { return m_llbm; }
    QLineEdit* noteEdit() const { return m_note; }
    const QString& openedCode() const { return m_opened; }

protected:
    SaveOutcome saveDocument() override;

private:
    void fillLines(const std::vector<IssueListLine>& lines);
    void onLineEdited(int row, const QString& key);
    void reloadList();

    PlanListPanel* m_list;
    QLabel* m_code;
    QDateEdit* m_ondate;
    QLineEdit* m_llr;
    QLineEdit* m_llbm;
    QLineEdit* m_note;
    QString m_ygid;
    QString m_bmid;
    QString m_opened;
};

} // namespace clgl
