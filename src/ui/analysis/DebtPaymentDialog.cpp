/*
 * Builds the debt payment dialog: seven radio options choose how debtList is queried, a form shows
 * the chosen receipt and takes the payment, and a table lists the rows found. query() builds a
 * DebtQuery from the current option and its condition box. A click on a table row copies that row
 * into the form through choose(). pay() calls payDebt and, when the payment goes through, reloads
 * the table with the paid document only and empties the form. The supplier condition is read-only
 * and is filled by double-clicking it, which opens SupplierPicker through this dialog's
 * eventFilter.
 */
#include "ui/analysis/DebtPaymentDialog.h"

#include "session/Session.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/SupplierPicker.h"
#include "util/Numbers.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// A form field that shows values copied from the table but cannot be typed into.
QLineEdit* readOnly()
{
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    return e;
}

// A condition box that empties itself when it gets the focus.
class EmptyOnFocus : public QObject {
public:
    using QObject::QObject;
    // Clears the box on each focus-in, so the starting hint text and any earlier condition are
    // both lost; read-only boxes, such as the supplier one, keep their text. Returning false lets
    // the focus event go on to the edit.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(o); edit && !edit->isReadOnly())
                edit->clear();
        }
        return false;
    }
};

} // namespace

DebtPaymentDialog::DebtPaymentDialog(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"FrmQK"_s);
    setWindowTitle(u"支付材料欠款"_s);
    auto* heading = new QLabel(u"材料欠款支付"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    heading->setAlignment(Qt::AlignCenter);

    auto* frame = new QGroupBox(u"分类查询"_s);
    auto* fg = new QGridLayout(frame);
    auto* focus = new EmptyOnFocus(this);
    // Condition boxes start with their hint as real text, which EmptyOnFocus removes on focus.
    auto box = [&](const QString& placeholder) {
        auto* e = new QLineEdit(placeholder);
        e->installEventFilter(focus);
        return e;
    };
    m_supplierBox = box(u"双击选择供应商"_s);
    m_supplierBox->setReadOnly(true);
    // The dialog filters this box too, to catch the double-click that opens the supplier picker.
    m_supplierBox->installEventFilter(this);
    m_codeBox = box(u"请输入入库单号"_s);
    m_ysdhBox = box(u"请输入原始单号"_s);
    m_dateBox = new QDateEdit(s.clock.today());
    m_dateBox->setCalendarPopup(true);
    m_dateBox->setDisplayFormat(u"yyyy-M-d"_s);
    m_owedBox = box(u"请输入欠款金额"_s);
    m_paidBox = box(u"请输入已付金额"_s);
    // options and bys are parallel arrays: the radio button at index i sets m_by to bys[i] and
    // shows the widget of options[i]. setOption repeats the same seven values in the same order,
    // so the three lists must change together.
    const std::vector<std::pair<QString, QWidget*>> options = {
        {u"查询全部"_s, nullptr},         {u"按供应商查询"_s, m_supplierBox}, {u"按入库单号查询"_s, m_codeBox},
        {u"按原始单号查询"_s, m_ysdhBox}, {u"按入库时间查询"_s, m_dateBox},   {u"按欠款金额查询"_s, m_owedBox},
        {u"按已付金额查询"_s, m_paidBox}};
    const DebtQuery::By bys[] = {DebtQuery::By::All,          DebtQuery::By::Supplier, DebtQuery::By::Code,
                                 DebtQuery::By::SupplierCode, DebtQuery::By::Date,     DebtQuery::By::Owed,
                                 DebtQuery::By::Paid};
    for (int i = 0; i < int(options.size()); ++i) {
        auto* b = new QRadioButton(options[size_t(i)].first);
        m_options << b;
        fg->addWidget(b, i, 0);
        if (QWidget* w = options[size_t(i)].second) {
            fg->addWidget(w, i, 1);
            // Each condition widget stays hidden until its option is checked.
            w->setVisible(false);
        }
        connectGuarded(b, &QRadioButton::toggled, this, m_s.prompt,
                       [this, by = bys[i], w = options[size_t(i)].second](bool on) {
                           if (w)
                               w->setVisible(on);
                           if (on)
                               m_by = by;
                       });
    }
    // The toggle handlers are already connected, so this runs the first one and sets m_by to
    // By::All.
    m_options[0]->setChecked(true);
    auto* find = new QPushButton(u"确定"_s);
    connectGuarded(find, &QPushButton::clicked, this, m_s.prompt, &DebtPaymentDialog::query);
    fg->addWidget(find, int(options.size()), 1);

    m_code = readOnly();
    m_ysdh = readOnly();
    m_supplier = readOnly();
    m_total = readOnly();
    m_paid = readOnly();
    m_owed = readOnly();
    m_payDate = new QDateEdit(s.clock.today());
    m_payDate->setCalendarPopup(true);
    m_payDate->setDisplayFormat(u"yyyy-M-d"_s);
    m_payment = new QLineEdit;
    // Only digits and dots can be typed, with no sign; turning the text into a number is left to
    // numberValue.
    m_payment->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), m_payment));
    m_remaining = readOnly();
    for (QLineEdit* e : {m_total, m_paid, m_owed, m_payment, m_remaining})
        numfmt::alignNumber(e);
    connectGuarded(m_payment, &QLineEdit::textChanged, this, m_s.prompt, &DebtPaymentDialog::updateRemaining);
    // Both the payment and the owed field recompute the remaining debt, so choosing a row or
    // clearing the form also updates it.
    connectGuarded(m_owed, &QLineEdit::textChanged, this, m_s.prompt, &DebtPaymentDialog::updateRemaining);
    auto* form = new QFormLayout;
    form->addRow(u"入库单号"_s, m_code);
    form->addRow(u"原始单号"_s, m_ysdh);
    form->addRow(u"供应商"_s, m_supplier);
    form->addRow(u"本单金额"_s, m_total);
    form->addRow(u"已付金额"_s, m_paid);
    form->addRow(u"欠款金额"_s, m_owed);
    form->addRow(u"支付日期"_s, m_payDate);
    form->addRow(u"本次支付"_s, m_payment);
    form->addRow(u"尚欠金额"_s, m_remaining);
    auto* payButton = new QPushButton(u"确定"_s);
    auto* cancel = new QPushButton(u"取消"_s);
    connectGuarded(payButton, &QPushButton::clicked, this, m_s.prompt, &DebtPaymentDialog::pay);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(payButton);
    buttons->addWidget(cancel);
    form->addRow(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(form, 1);

    m_model = new ResultTableModel(this);
    m_model->setColumns({{u"ondate"_s, u"入库时间"_s, CellFormat::Date},
                         {u"supp"_s, u"供应商"_s, CellFormat::Text},
                         {u"code"_s, u"入库单号"_s, CellFormat::Text},
                         {u"zje"_s, u"总金额"_s, CellFormat::Money},
                         {u"yfje"_s, u"已付金额"_s, CellFormat::Money},
                         {u"qkje"_s, u"欠款金额"_s, CellFormat::Money},
                         {u"ysdh"_s, u"原始单号"_s, CellFormat::Text},
                         {u"note"_s, u"备注"_s, CellFormat::Text},
                         {u"gysid"_s, u"供应商ID"_s, CellFormat::Text}});
    m_view = resultView(m_model, this);
    // Column 8, gysid, stays in the model but is hidden from view.
    m_view->setColumnHidden(8, true);
    m_view->setColumnWidth(2, 170);
    connectGuarded(m_view, &QTableView::clicked, this, m_s.prompt, [this](const QModelIndex& i) { choose(i.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    resize(960, 640);
    // Opens with the result of a By::All query.
    query();
}

// The text box of each option that has one; All, Date and any other value give null.
QLineEdit* DebtPaymentDialog::conditionEdit(DebtQuery::By by) const
{
    switch (by) {
    case DebtQuery::By::Supplier:
        return m_supplierBox;
    case DebtQuery::By::Code:
        return m_codeBox;
    case DebtQuery::By::SupplierCode:
        return m_ysdhBox;
    case DebtQuery::By::Owed:
        return m_owedBox;
    case DebtQuery::By::Paid:
        return m_paidBox;
    default:
        return nullptr;
    }
}

void DebtPaymentDialog::setOption(DebtQuery::By by)
{
    const DebtQuery::By bys[] = {DebtQuery::By::All,          DebtQuery::By::Supplier, DebtQuery::By::Code,
                                 DebtQuery::By::SupplierCode, DebtQuery::By::Date,     DebtQuery::By::Owed,
                                 DebtQuery::By::Paid};
    // The loop runs over the seven values above; a by not among them checks nothing.
    for (int i = 0; i < 7; ++i) {
        if (bys[i] == by)
            m_options[i]->setChecked(true);
    }
}

void DebtPaymentDialog::query()
{
    DebtQuery q;
    q.by = m_by;
    // The supplier id and the date go with every query, whatever the option; m_supplierId stays 0
    // until a supplier is picked.
    q.gysid = m_supplierId;
    q.date = m_dateBox->date();
    // Only options with a text box add text, so All and Date leave q.text empty.
    if (QLineEdit* e = conditionEdit(m_by))
        q.text = e->text();
    m_model->setTable(debtList(m_s, q));
}

void DebtPaymentDialog::choose(int row)
{
    // A row without a code leaves the form as it was.
    const QString code = m_model->value(row, u"code"_s).toString();
    if (code.isEmpty())
        return;
    m_code->setText(code);
    m_supplier->setText(m_model->value(row, u"supp"_s).toString());
    // Amounts are shown formatted by numfmt::money, and updateRemaining parses that text back with
    // numberValue.
    m_total->setText(numfmt::money(m_model->value(row, u"zje"_s).toDouble()));
    m_paid->setText(numfmt::money(m_model->value(row, u"yfje"_s).toDouble()));
    m_owed->setText(numfmt::money(m_model->value(row, u"qkje"_s).toDouble()));
    m_ysdh->setText(m_model->value(row, u"ysdh"_s).toString());
    updateRemaining();
}

bool DebtPaymentDialog::eventFilter(QObject* o, QEvent* e)
{
    // A double-click on the supplier box opens the picker; cancelling keeps the previous supplier
    // name and id. The event is consumed, so the box does nothing more with it.
    if (o == m_supplierBox && e->type() == QEvent::MouseButtonDblClick) {
        guard(m_s.prompt, [this] {
            const SupplierChoice c = SupplierPicker::pick(m_s, this);
            if (c.chosen()) {
                m_supplierId = c.id;
                m_supplierBox->setText(c.name);
            }
        });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void DebtPaymentDialog::updateRemaining()
{
    // With no owed amount, as before any row is chosen or after a payment, nothing remains to
    // show.
    if (m_owed->text().isEmpty()) {
        m_remaining->clear();
        return;
    }
    // Text that numberValue rejects counts as 0. The owed value is read under the signed rule and
    // the payment under the amount rule.
    const double owed = numberValue(m_owed->text(), kSignedRule).value_or(0);
    const double pay = numberValue(m_payment->text(), kAmountRule).value_or(0);
    const double left = remainingDebt(owed, pay);
    // When the owed value is negative and remainingDebt returns a positive amount, a minus sign is
    // put in front of the formatted amount.
    m_remaining->setText(owed < 0 && left > 0 ? u"-"_s + numfmt::money(left) : numfmt::money(left));
}

bool DebtPaymentDialog::pay()
{
    const QString code = m_code->text();
    // payDebt gets the code from the form and the payment exactly as typed; the code is empty when
    // no row has been chosen.
    const PaymentOutcome o = payDebt(m_s, code, m_payment->text(), m_payDate->date());
    // On failure the form and the table stay as they were, so the entry can be corrected.
    if (!o.paid)
        return false;
    DebtQuery q;
    q.by = DebtQuery::By::Code;
    q.text = code;
    // After paying, the table lists only the lines of the paid document, found by its code.
    m_model->setTable(debtList(m_s, q));
    // Clearing m_owed also clears m_remaining, through updateRemaining.
    for (QLineEdit* e : {m_code, m_ysdh, m_supplier, m_total, m_paid, m_owed, m_payment, m_remaining})
        e->clear();
    return true;
}

} // namespace clgl
