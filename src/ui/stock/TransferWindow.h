#pragma once

#include "catalogue/CatalogueTypes.h"
#include "session/PrintCommand.h"
#include "stock/Transfer.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace clgl {

class EditorGrid;
struct Session;

// The transfer window "材料调拨" (FrmCLDB): on the left the transfers addressed to the open project and
// warehouse in one of three views, the unconfirmed one opening the confirmation dialog on
// double-click; on the right the editor that sends a transfer to another project.
class TransferWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit TransferWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    Transfer transfer() const;

    void pickMaterials();
    bool save();
    void addLine();
    void deleteLines();
    void quit();
    void reset();

    // The incoming list in one state; the unconfirmed view opens the confirmation on double-click.
    void showIncoming(TransferState state);
    TransferState incomingState() const { return m_state; }
    void openConfirmation(int row);
    // What "打印预览" prints: "调拨入库单" of the incoming list's current row.
    PrintSource printSource() const;

    // The target lists: a warehouse chosen offers every other project; a project chosen sets its own
    // warehouse.
    void chooseWarehouse(int index);
    void chooseProject(int index);

    EditorGrid* grid() const { return m_grid; }
    QTableWidget* incomingList() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QComboBox* warehouseBox() const { return m_warehouse; }
    QComboBox* projectBox() const { return m_project; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void onLineEdited(int row, const QString& key);
    void fillProjects(bool inUseOnly);

    Session& m_s;
    EditorGrid* m_grid;
    QTableWidget* m_list;
    QLabel* m_code;
    QComboBox* m_warehouse;
    QComboBox* m_project;
    std::vector<IncomingTransfer> m_incoming;
    TransferState m_state = TransferState::Unconfirmed;
    bool m_filling = false;
};

} // namespace clgl
