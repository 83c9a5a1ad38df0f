#pragma once

#include "analysis/MaterialLedger.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QRadioButton;
class QTableView;

namespace clgl {

class ResultTableModel;
struct Session;

// The material ledger "指定材料流水帐" of one material: its stock summary and its movements, narrowed
// to a kind and a period, printed as "材料流水表" or, with the period, "材料流水副表".
class LedgerDialog : public QDialog {
    Q_OBJECT
public:
    LedgerDialog(Session& s, const QString& clid, QWidget* parent = nullptr);

    // The ledger was gathered (a material was handed over and the operator may see it).
    bool opened() const { return m_opened; }
    void narrow(LedgerFilter f);
    void setPeriod(bool on, const QDate& from = {}, const QDate& to = {});
    void print();
    // "库存曲线": the material's stock after each day of its ledger.
    void showChart();

    ResultTableModel* summary() const { return m_summary; }
    ResultTableModel* movements() const { return m_moves; }

private:
    void refresh();

    Session& m_s;
    MaterialLedger m_ledger;
    bool m_opened = false;
    LedgerFilter m_filter = LedgerFilter::All;
    QList<QRadioButton*> m_options;
    QCheckBox* m_byPeriod = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    ResultTableModel* m_summary = nullptr;
    ResultTableModel* m_moves = nullptr;
};

} // namespace clgl
