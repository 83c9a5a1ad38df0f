#pragma once

#include "siterecords/SiteRecord.h"
#include "ui/widgets/DocumentWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace clgl {

class PlanListPanel;

// The window of a site record drawn from receipts: "材料到料记录（非钢材类）" (FrmDLJL), "钢材到料记录（钢材类）"
// (FrmDLGC) and "材料点验" (FrmDYD). The list of records on the left, the header and the drawn lines on
// the right; "查询" draws the lines, the site fills in the acceptance cells (an inspection only its
// booked amounts), "保存" stores the record.
class SiteRecordWindow : public DocumentWindow {
    Q_OBJECT
public:
    SiteRecordWindow(Session& s, RecordKind kind, QWidget* parent = nullptr);

    RecordKind kind() const { return m_kind; }
    // The record as the controls hold it.
    SiteRecord record() const;

    // What the buttons and the list do.
    void draw();
    void reset() override;
    void openRecord(const QString& code);
    void voidRecord(const QString& code);
    void deleteRecord(const QString& code);
    void printSelected();
    void runQuery();
    void pickSupplier();
    void setSupplier(const QString& name, int id);

    PlanListPanel* list() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QDateEdit* dateEdit() const { return m_ondate; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QLineEdit* supplierEdit() const { return m_supp; }
    QComboBox* classBox() const { return m_class; }
    QLineEdit* inspectorEdit() const { return m_dyr; }
    QLineEdit* noteEdit() const { return m_note; }
    const QString& openedCode() const { return m_opened; }

protected:
    SaveOutcome saveDocument() override;

private:
    void fillLines(const std::vector<RecordLine>& lines);
    void onLineEdited(int row, const QString& key);
    void reloadList();

    RecordKind m_kind;
    PlanListPanel* m_list;
    QLabel* m_code;
    QDateEdit* m_ondate;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_supp;
    QString m_gysid;
    QComboBox* m_class = nullptr;
    QLineEdit* m_dyr = nullptr;
    QLineEdit* m_note;
    QString m_opened; // the record opened from the list, empty for a new one
};

} // namespace clgl
