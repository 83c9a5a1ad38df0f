#pragma once

#include "catalogue/CatalogueTypes.h"
#include "stock/Issue.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace clgl {

class EditorGrid;
class SideListPanel;
struct Session;

// The issue window "领料出库" (FrmCKD): receiver and department, building and construction part, the
// entry grid of materials in stock and the side list of issued materials.
class IssueWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit IssueWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    Issue issue() const;

    void pickMaterials();
    void pickReceiver();
    bool save();
    void addLine();
    void deleteLines();
    void quit();
    void reset();
    void runQuery();
    void takeFromSideList(int row);

    EditorGrid* grid() const { return m_grid; }
    SideListPanel* sideList() const { return m_side; }
    QLabel* codeLabel() const { return m_code; }
    QDateEdit* dateEdit() const { return m_date; }
    QLineEdit* receiverEdit() const { return m_llr; }
    QLineEdit* departmentEdit() const { return m_llbm; }
    QComboBox* buildingBox() const { return m_dlh; }
    QComboBox* partBox() const { return m_sgbw; }
    // The staff id and department id of the receiver.
    QString staffId() const { return m_ygid; }
    QString departmentId() const { return m_bmid; }
    void setReceiver(const QString& name, const QString& department, const QString& staffId, const QString& bmid);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void onLineEdited(int row, const QString& key);
    void onCurrentCellChanged(int row, int col);
    void onEditorClosed(int hint);

    Session& m_s;
    EditorGrid* m_grid;
    SideListPanel* m_side;
    QLabel* m_code = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_llr = nullptr;
    QLineEdit* m_llbm = nullptr;
    QComboBox* m_dlh = nullptr;
    QComboBox* m_sgbw = nullptr;
    QString m_ygid;
    QString m_bmid;
    bool m_filling = false;
};

} // namespace clgl
