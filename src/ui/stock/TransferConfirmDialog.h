#pragma once

#include "stock/Transfer.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace clgl {

struct Session;

// The confirmation dialog "确认调拨单" (FrmQRDBD): the unconfirmed lines of one transfer addressed to
// the open project and warehouse, with "确认", "拒绝确认" and "取消".
class TransferConfirmDialog : public QDialog {
    Q_OBJECT
public:
    TransferConfirmDialog(Session& s, const QString& code, QWidget* parent = nullptr);

    // Shows the dialog modally when the transfer has lines waiting; returns at once otherwise.
    static void run(Session& s, const QString& code, QWidget* parent = nullptr);

    bool hasLines() const { return !m_lines.empty(); }
    void confirm();
    void rejectDocument(); // "拒绝确认"
    void cancel();

    QTableWidget* grid() const { return m_grid; }

private:
    Session& m_s;
    QString m_code;
    std::vector<IncomingTransfer> m_lines;
    QTableWidget* m_grid;
};

} // namespace clgl
