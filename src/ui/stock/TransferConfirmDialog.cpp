/*
 * Shows the lines of one incoming transfer in a read-only grid and lets the operator confirm or
 * reject the whole transfer by its code. The constructor fetches the lines once through
 * transferToConfirm and builds the grid from them. run builds the dialog and calls exec only when
 * there are lines, so an empty transfer never appears on screen. confirm and rejectDocument each
 * make one call keyed by m_code and close the dialog as Accepted when that call saved or returned
 * a message; otherwise the dialog stays open.
 */
#include "ui/stock/TransferConfirmDialog.h"

#include "session/Session.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

TransferConfirmDialog::TransferConfirmDialog(Session& s, const QString& code, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_code(code.trimmed())
    , m_lines(transferToConfirm(s, code))
{
    setObjectName(u"FrmQRDBD"_s);
    setWindowTitle(u"确认调拨单"_s);

    auto* title = new QLabel(u"调拨确认"_s, this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(u"font-size: 16pt; font-weight: bold"_s);
    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(u"调拨单号:"_s, this));
    auto* codeLabel = new QLabel(m_code, this);
    codeLabel->setStyleSheet(u"color: blue"_s);
    number->addWidget(codeLabel);
    number->addStretch();

    m_grid = new QTableWidget(this);

    GridExport::install(m_grid, s);
    const QStringList captions{u"拨出日期"_s, u"拨出仓库"_s, u"拨出工程"_s, u"材料名称"_s, u"规格"_s,
                               u"数量"_s,     u"单位"_s,     u"备注"_s,     u"拨出单号"_s};
    // The column count comes from the captions list, so adding a caption also needs a matching
    // cell in the row loop below.
    m_grid->setColumnCount(int(captions.size()));
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // All rows are created before any item is set, because setItem only places items in rows that
    // already exist.
    m_grid->setRowCount(int(m_lines.size()));
    for (int r = 0; r < int(m_lines.size()); ++r) {
        const IncomingTransfer& l = m_lines[size_t(r)];
        const QStringList cells{l.ondate.toString(u"yyyy-M-d"_s),
                                l.fromWarehouse,
                                l.fromProject,
                                l.name,
                                l.spec,
                                numfmt::quantity(l.sl),
                                l.dw,
                                l.note,
                                l.code};
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // Column 5 is "数量", the only numeric column, so it is the only one aligned as a
            // number.
            if (c == 5)
                numfmt::alignNumber(it);
            // Odd rows are shaded; for example rows 1, 3 and 5 are shaded while 0, 2 and 4 are
            // not.
            if (r % 2 == 1)
                it->setBackground(EditorGrid::shade());
            m_grid->setItem(r, c, it);
        }
    }
    // Widths are measured only after every item is in place, so each column fits its longest text.
    m_grid->resizeColumnsToContents();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* confirmButton = new QPushButton(u"确认"_s, this);
    auto* rejectButton = new QPushButton(u"拒绝确认"_s, this);
    auto* cancelButton = new QPushButton(u"取消"_s, this);
    for (QPushButton* b : {confirmButton, rejectButton, cancelButton})
        buttons->addWidget(b);
    // Each button reaches its slot through connectGuarded together with the session's prompter.
    connectGuarded(confirmButton, &QPushButton::clicked, this, m_s.prompt, &TransferConfirmDialog::confirm);
    connectGuarded(rejectButton, &QPushButton::clicked, this, m_s.prompt, &TransferConfirmDialog::rejectDocument);
    connectGuarded(cancelButton, &QPushButton::clicked, this, m_s.prompt, &TransferConfirmDialog::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(number);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(820, 360);
}

void TransferConfirmDialog::run(Session& s, const QString& code, QWidget* parent)
{
    // The dialog lives on the stack. When it has no lines it is destroyed at once without being
    // shown, and the result of exec is never read.
    TransferConfirmDialog d(s, code, parent);
    if (d.hasLines())
        d.exec();
}

void TransferConfirmDialog::confirm()
{
    // Both actions do nothing on an empty dialog, which can only happen when the dialog is built
    // directly rather than through run.
    if (m_lines.empty())
        return;
    const SaveOutcome o = confirmTransfer(m_s, m_code);
    // Done, or decided elsewhere meanwhile: nothing is left to confirm here.
    if (o.saved() || !o.message.isEmpty())
        done(Accepted);
}

void TransferConfirmDialog::rejectDocument()
{
    if (m_lines.empty())
        return;
    const SaveOutcome o = rejectTransfer(m_s, m_code);
    if (o.saved() || !o.message.isEmpty())
        done(Accepted);
}

void TransferConfirmDialog::cancel()
{
    // Cancel changes no data and only ends the modal loop with Rejected.
    done(Rejected);
}

} // namespace clgl
