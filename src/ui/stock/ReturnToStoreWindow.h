#pragma once

#include "catalogue/CatalogueTypes.h"
#include "stock/ReturnToStore.h"
#include "ui/widgets/DocumentWindow.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace clgl {

class SideListPanel;

// The return-to-store window "返料回库" (FrmFLHK): returner and department, the entry grid of the
// materials issued to the department, and the side list of issue documents whose lines a double-click
// copies into the grid.
class ReturnToStoreWindow : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit ReturnToStoreWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    ReturnToStore document() const;

    void pickMaterials();
    void pickReturner();
    void setReturner(const QString& name, const QString& department, const QString& staffId, const QString& bmid);
    // A new line goes to the end of the grid.
    void addLine() override;
    void reset() override;
    // The side list for the panel's query (also F5, and whenever the window becomes active, so that
    // issues saved meanwhile show).
    void runQuery();
    void takeFromSideList(int row);
    const std::vector<IssueDocumentRow>& sideRows() const { return m_rows; }
    // Enter in "返库数量": refuses a quantity above the issued one; true when it may go on.
    bool checkReturnedQuantity(int row);

    SideListPanel* sideList() const { return m_side; }
    QLabel* codeLabel() const { return m_code; }
    QDateEdit* dateEdit() const { return m_date; }
    QLineEdit* returnerEdit() const { return m_flr; }
    QLineEdit* departmentEdit() const { return m_flbm; }

protected:
    SaveOutcome saveDocument() override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onEditorClosed(int hint);
    void fillIssuedTotals();

    SideListPanel* m_side;
    QLabel* m_code = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_flr = nullptr;
    QLineEdit* m_flbm = nullptr;
    QString m_ygid;
    QString m_bmid;
    std::vector<IssueDocumentRow> m_rows;
};

} // namespace clgl
