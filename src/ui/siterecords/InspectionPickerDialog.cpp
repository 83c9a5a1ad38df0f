/*
 * Lets the user pick an inspection number from a table of inspection lines fetched by
 * inspectionPickerRows, either all lines or those of one day. The static pick runs the dialog
 * modally and returns what choose stored. The constructor shows all lines at once, F5 reloads all
 * of them, and the OK button loads the day in the date edit. The first cell of each row keeps the
 * inspection number as user data, and choose reads it on a double-click before accepting.
 */
#include "ui/siterecords/InspectionPickerDialog.h"

#include "session/Session.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

InspectionPickerDialog::InspectionPickerDialog(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"FrmDRDYD"_s);
    setWindowTitle(u"导入点验单"_s);
    // The day filter starts at the session clock's today.
    m_date = new QDateEdit(s.clock.today(), this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    auto* ok = new QPushButton(u"确定"_s, this);
    auto* cancel = new QPushButton(u"取消"_s, this);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &InspectionPickerDialog::showDay);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"按点验日期查询"_s, this));
    top->addWidget(m_date);
    top->addWidget(ok);
    top->addWidget(cancel);
    top->addStretch();
    top->addWidget(new QLabel(u"F5键刷新查询所有点验单,双击导入点验单据"_s, this));

    static const QStringList captions = {u"点验单号"_s, u"材料类别"_s, u"序号"_s, u"材料名称"_s, u"规格"_s,
                                         u"单位"_s,     u"供应商"_s,   u"数量"_s, u"单价"_s,     u"金额"_s,
                                         u"进仓日期"_s, u"点验日期"_s, u"备注"_s};
    m_table = new QTableWidget(0, int(captions.size()), this);
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    // The column argument is ignored: a double-click anywhere in a row picks that row's number.
    connectGuarded(m_table, &QTableWidget::cellDoubleClicked, this, m_s.prompt, [this](int row, int) { choose(row); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    resize(1000, 480);
    guard(m_s.prompt, [this] { showAll(); });
}

QString InspectionPickerDialog::pick(Session& s, QWidget* parent)
{
    // The dialog lives on the stack, and chosen stays empty unless a row was double-clicked, so an
    // empty result means nothing was picked.
    InspectionPickerDialog d(s, parent);
    d.exec();
    return d.chosen();
}

void InspectionPickerDialog::showAll()
{
    fill(std::nullopt);
}

void InspectionPickerDialog::showDay()
{
    guard(m_s.prompt, [this] { fill(m_date->date()); });
}

void InspectionPickerDialog::fill(const std::optional<QDate>& day)
{
    // Rows are cleared before the query, so a query that yields nothing leaves the table empty
    // instead of showing the previous rows.
    m_table->setRowCount(0);
    const auto rows = inspectionPickerRows(m_s, day);
    if (!rows)
        return;
    m_table->setRowCount(int(rows->size()));
    // A null value gives an empty cell rather than a formatted zero; money selects the money
    // format, otherwise the quantity format is used.
    auto num = [](const QVariant& v, bool money) {
        auto* it = new QTableWidgetItem(v.isNull() ? QString()
                                        : money    ? numfmt::money(v.toDouble())
                                                   : numfmt::quantity(v.toDouble()));
        numfmt::alignNumber(it);
        return it;
    };
    for (int r = 0; r < int(rows->size()); ++r) {
        const InspectionPickerRow& p = (*rows)[size_t(r)];
        // Equal adjacent numbers show once.
        const bool sameAsAbove = r > 0 && (*rows)[size_t(r - 1)].code == p.code;
        const QStringList texts = {
            sameAsAbove ? QString() : p.code, p.flmc, QString::number(p.dyh), p.clmc, p.spec, p.dw, p.supp};
        for (int c = 0; c < texts.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(texts[c]));
        // The full number is stored even when the shown text is blank, so double-clicking the
        // second A row still returns A.
        m_table->item(r, 0)->setData(Qt::UserRole, p.code);
        m_table->setItem(r, 7, num(p.sl, false));
        m_table->setItem(r, 8, num(p.dj, true));
        m_table->setItem(r, 9, num(p.je, true));
        m_table->setItem(r, 10, new QTableWidgetItem(p.jcdate.toString(u"yyyy-M-d"_s)));
        m_table->setItem(r, 11, new QTableWidgetItem(p.ondate.toString(u"yyyy-M-d"_s)));
        m_table->setItem(r, 12, new QTableWidgetItem(p.note));
    }
    m_table->resizeColumnsToContents();
}

void InspectionPickerDialog::choose(int row)
{
    const QTableWidgetItem* it = m_table->item(row, 0);
    // A row without a first-column item picks nothing and leaves the dialog open.
    if (!it)
        return;
    m_chosen = it->data(Qt::UserRole).toString();
    accept();
}

void InspectionPickerDialog::keyPressEvent(QKeyEvent* e)
{
    // F5 is consumed here; every other key goes on to QDialog, which keeps Escape closing the
    // dialog.
    if (e->key() == Qt::Key_F5) {
        guard(m_s.prompt, [this] { showAll(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace clgl
