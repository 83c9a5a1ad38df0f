#pragma once

#include "catalogue/CatalogueTypes.h"
#include "session/PrintCommand.h"
#include "stock/Transfer.h"
#include "ui/widgets/DocumentWindow.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace clgl {

// The transfer window "材料调拨" (FrmCLDB): on the left the transfers addressed to the open project and
// warehouse in one of three views, the unconfirmed one opening the confirmation dialog on
// double-click; on the right the editor that sends a transfer to another project.
class TransferWindow : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit TransferWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    Transfer transfer() const;

    void pickMaterials();
    // A new line goes to the end of the grid.
    void addLine() override;
    void reset() override;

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

    QTableWidget* incomingList() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QComboBox* warehouseBox() const { return m_warehouse; }
    QComboBox* projectBox() const { return m_project; }

protected:
    SaveOutcome saveDocument() override;
    // kTransferSentText: No closes the window.
    void afterSaved(const SaveOutcome& o) override;
    void changeEvent(QEvent* e) override;

private:
    void onLineEdited(int row, const QString& key);
    void fillProjects(bool inUseOnly);

    QTableWidget* m_list;
    QLabel* m_code;
    QComboBox* m_warehouse;
    QComboBox* m_project;
    std::vector<IncomingTransfer> m_incoming;
    TransferState m_state = TransferState::Unconfirmed;
};

} // namespace clgl
