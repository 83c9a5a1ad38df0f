/*
 * Declares the debt payment dialog, whose query, choose, pay and setOption can be called directly
 * and whose form fields are reachable through accessors.
 */
#pragma once

#include "analysis/SupplyDetails.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace clgl {

class ResultTableModel;
struct Session;

// The debt payment "支付材料欠款" (mifqk): the receipt lines that still owe, the choice of a document and
// the payment of part or all of its debt.
class DebtPaymentDialog : public QDialog {
    Q_OBJECT
public:
    explicit DebtPaymentDialog(Session& s, QWidget* parent = nullptr);

    void query();
    void choose(int row);
    bool pay();
    // Checks the radio button of by, which also sets the current option and shows its condition
    // box.
    void setOption(DebtQuery::By by);

    ResultTableModel* model() const { return m_model; }
    // Null for options without a text box.
    QLineEdit* conditionEdit(DebtQuery::By by) const;
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* owedEdit() const { return m_owed; }
    QLineEdit* paymentEdit() const { return m_payment; }
    QLineEdit* remainingEdit() const { return m_remaining; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void updateRemaining();

    Session& m_s;
    // The option last checked; query() reads it.
    DebtQuery::By m_by = DebtQuery::By::All;
    // Radio buttons in the same order as the By values the constructor and setOption use.
    QList<QRadioButton*> m_options;
    QLineEdit* m_supplierBox = nullptr;
    // Supplier chosen by double-click; 0 until one is picked, and sent with every query.
    int m_supplierId = 0;
    QLineEdit* m_codeBox = nullptr;
    QLineEdit* m_ysdhBox = nullptr;
    QDateEdit* m_dateBox = nullptr;
    QLineEdit* m_owedBox = nullptr;
    QLineEdit* m_paidBox = nullptr;
    ResultTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    // m_code to m_remaining make up the payment form: choose() fills them and a successful pay()
    // empties them.
    QLineEdit* m_code = nullptr;
    QLineEdit* m_ysdh = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_paid = nullptr;
    QLineEdit* m_owed = nullptr;
    QDateEdit* m_payDate = nullptr;
    QLineEdit* m_payment = nullptr;
    QLineEdit* m_remaining = nullptr;
};

} // namespace clgl
