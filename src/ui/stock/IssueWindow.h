#pragma once

#include "catalogue/CatalogueTypes.h"
#include "stock/Issue.h"
#include "ui/widgets/DocumentWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace clgl {

class SideListPanel;

// The issue window "领料出库" (FrmCKD): the receiver and the list values in the header, the entry grid
// of materials in stock, and the side list of recent issues.
class IssueWindow : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit IssueWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    Issue issue() const;

    void pickMaterials();
    void pickReceiver();
    // A new line goes to the end of the grid.
    void addLine() override;
    void reset() override;
    void runQuery();
    void takeFromSideList(int row);

    SideListPanel* sideList() const { return m_side; }
    QLabel* codeLabel() const { return m_code; }
    QDateEdit* dateEdit() const { return m_date; }
    QLineEdit* receiverEdit() const { return m_llr; }
    QLineEdit* departmentEdit() const { return m_llbm; }
    QComboBox* buildingBox() const { return m_dlh; }
    QComboBox* partBox() const { return m_sgbw; }

    QString staffId() const { return m_ygid; }
    QString departmentId() const { return m_bmid; }
    void setReceiver(const QString& name, const QString& department, const QString& staffId, const QString& bmid);

protected:
    SaveOutcome saveDocument() override;

private:
    void onLineEdited(int row, const QString& key);
    void onCurrentCellChanged(int row, int col);
    void onEditorClosed(int hint);

    SideListPanel* m_side;
    QLabel* m_code;
    QDateEdit* m_date;
    QLineEdit* m_llr;
    QLineEdit* m_llbm;
    QComboBox* m_dlh;
    QComboBox* m_sgbw;
    QString m_ygid;
    QString m_bmid;
};

} // namespace clgl
