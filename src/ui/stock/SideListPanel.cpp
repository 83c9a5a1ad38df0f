/*
 * Builds the query box and the list shown beside a document grid. Each option in texts.order gets
 * a radio button followed by its field. Toggling a button calls choose, which shows only that
 * field and resets the others to neutral values, so query() can copy every field without reading
 * stale ones. Enter in a field or in the date box, and double-clicks on the read-only material and
 * party fields, only emit signals. The owning window runs the query or the picker and feeds the
 * results back through setRows, setMaterial and setParty.
 */
#include "ui/stock/SideListPanel.h"

#include "ui/widgets/NumberFormat.h"

#include "stock/StockRules.h"
#include "ui/widgets/ColumnFit.h"
#include "ui/widgets/EditorGrid.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Gives the caption for each kind of option; a value outside the enum gets an empty caption.
QString optionText(SideListQuery::Kind k)
{
    switch (k) {
    case SideListQuery::Kind::Recent:
        return u"查询最近记录"_s;
    case SideListQuery::Kind::ByDate:
        return u"按日期查询"_s;
    case SideListQuery::Kind::ByMaterial:
        return u"按材料查询"_s;
    case SideListQuery::Kind::ByParty:
        return u"按单位查询"_s;
    case SideListQuery::Kind::ByNumber:
        return u"按单号查询"_s;
    }
    return {};
}
} // namespace

SideListPanel::SideListPanel(const Texts& texts, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_clock(clock)
{
    auto* box = new QGroupBox(u"查询"_s, this);
    auto* boxLayout = new QVBoxLayout(box);
    m_count = new QLineEdit(box);
    m_count->setPlaceholderText(u"请输入查询记录数量"_s);
    // The count accepts at most four digits, so at most 9999 records.
    m_count->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), m_count));
    m_number = new QLineEdit(box);
    m_number->setPlaceholderText(u"请输入单据单号"_s);
    m_material = new QLineEdit(box);
    m_material->setReadOnly(true);
    m_material->setPlaceholderText(u"双击选择材料名称"_s);
    m_party = new QLineEdit(box);
    m_party->setReadOnly(true);
    m_party->setPlaceholderText(texts.partyPrompt);
    m_date = new QDateEdit(m_clock.today(), box);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    // The filter catches double-clicks on the material and party fields and Enter in the date box.
    for (QWidget* w : std::initializer_list<QWidget*>{m_count, m_number, m_material, m_party, m_date})
        w->installEventFilter(this);
    for (Kind k : texts.order) {
        auto* rb = new QRadioButton(optionText(k), box);
        m_options.push_back({k, rb});
        boxLayout->addWidget(rb);
        // Each option's field sits right under its button; a kind that matches none of the first
        // four tests gets the number field.
        QWidget* field = k == Kind::Recent       ? static_cast<QWidget*>(m_count)
                         : k == Kind::ByDate     ? static_cast<QWidget*>(m_date)
                         : k == Kind::ByMaterial ? static_cast<QWidget*>(m_material)
                         : k == Kind::ByParty    ? static_cast<QWidget*>(m_party)
                                                 : static_cast<QWidget*>(m_number);
        boxLayout->addWidget(field);
        // Radio buttons in one box are exclusive in Qt, so checking one unchecks the rest. Only
        // the toggle to on calls choose.
        connect(rb, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                choose(k);
        });
    }
    // Enter in the four line edits asks for a query. The date box has no returnPressed, so its
    // Enter goes through eventFilter.
    connect(m_count, &QLineEdit::returnPressed, this, &SideListPanel::queryRequested);
    connect(m_number, &QLineEdit::returnPressed, this, &SideListPanel::queryRequested);
    connect(m_material, &QLineEdit::returnPressed, this, &SideListPanel::queryRequested);
    connect(m_party, &QLineEdit::returnPressed, this, &SideListPanel::queryRequested);

    auto* title = new QLabel(texts.title, this);
    m_list = new QTableWidget(this);
    // 库存数量 and the optional 单价 are the numeric columns, from index 3 on, that setRows aligns as
    // numbers.
    QStringList captions{u"材料名称"_s, u"单位"_s, u"规格"_s, u"库存数量"_s};
    if (texts.withPrice)
        captions << u"单价"_s;
    m_list->setColumnCount(int(captions.size()));
    m_list->setHorizontalHeaderLabels(captions);
    ColumnFit::install(m_list);
    m_list->verticalHeader()->setVisible(false);
    m_list->verticalHeader()->setDefaultSectionSize(22);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setToolTip(texts.tooltip);
    // Double-click only emits the list row; the window decides what that row means.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { emit rowTaken(row); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    if (texts.title.isEmpty())
        title->hide();
    else
        layout->addWidget(title);
    layout->addWidget(m_list, 1);
    // The first kind in texts.order starts chosen, so the order must hold at least one kind.
    choose(texts.order.front());
}

QRadioButton* SideListPanel::option(Kind kind) const
{
    // Linear search; a kind not in texts.order has no button and gives null.
    for (const auto& [k, rb] : m_options) {
        if (k == kind)
            return rb;
    }
    return nullptr;
}

void SideListPanel::choose(Kind kind)
{
    // Checking the button fires toggled, which calls choose again for the same kind. That nested
    // call finds the button checked and just reapplies the fields, so nothing loops. A kind with
    // no button skips this step and still sets the fields.
    if (QRadioButton* rb = option(kind); rb && !rb->isChecked())
        rb->setChecked(true);
    // The chosen option shows its field; the others are hidden and reset.
    m_count->setVisible(kind == Kind::Recent);
    m_date->setVisible(kind == Kind::ByDate);
    m_material->setVisible(kind == Kind::ByMaterial);
    m_party->setVisible(kind == Kind::ByParty);
    m_number->setVisible(kind == Kind::ByNumber);
    // Example: choosing ByDate clears the count, number, material and party and keeps the date as
    // set. Choosing any other kind puts the date back to the clock's today.
    if (kind != Kind::Recent)
        m_count->clear();
    if (kind != Kind::ByNumber)
        m_number->clear();
    if (kind != Kind::ByMaterial)
        setMaterial({}, {});
    if (kind != Kind::ByParty)
        setParty(0, {});
    if (kind != Kind::ByDate)
        m_date->setDate(m_clock.today());
}

SideListQuery SideListPanel::query() const
{
    SideListQuery q;
    for (const auto& [k, rb] : m_options) {
        // The kind is taken from the checked button; with none checked it stays at SideListQuery's
        // default.
        if (rb->isChecked())
            q.kind = k;
    }
    // An empty count leaves q.count at its default; otherwise it is the toInt of at most four
    // digits.
    if (!m_count->text().trimmed().isEmpty())
        q.count = m_count->text().toInt();
    q.date = m_date->date();
    q.clid = m_clid;
    q.partyId = m_partyId;
    q.code = m_number->text().trimmed();
    return q;
}

void SideListPanel::setMaterial(const QString& clid, const QString& text)
{
    m_clid = clid;
    m_material->setText(text);
}

void SideListPanel::setParty(int id, const QString& text)
{
    m_partyId = id;
    m_party->setText(text);
}

void SideListPanel::setRows(const std::vector<SideRow>& rows)
{
    m_rows = rows;
    // An empty result leaves one empty row.
    m_list->setRowCount(std::max(1, int(rows.size())));
    // Clearing after the resize also drops old items in rows that are kept, such as the blank row
    // left by an earlier empty result.
    m_list->clearContents();
    for (int r = 0; r < int(rows.size()); ++r) {
        const SideRow& x = rows[size_t(r)];
        QStringList cells{x.name, x.dw, x.spec, quantityText(x.kcsl)};
        if (m_texts.withPrice)
            cells << numfmt::money(x.price);
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // Columns 3 and up, the quantity and price, use the number alignment; the text columns
            // sit left.
            it->setTextAlignment(c >= 3 ? numfmt::kNumberAlignment : Qt::AlignLeft | Qt::AlignVCenter);
            if (r % 2 == 1)
                it->setBackground(EditorGrid::shade());
            m_list->setItem(r, c, it);
        }
    }
}

void SideListPanel::removeRow(int row)
{
    // Out-of-range rows are ignored, including the blank row shown for an empty result. m_rows and
    // the list lose the same index, so they stay aligned.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows.erase(m_rows.begin() + row);
    m_list->removeRow(row);
}

bool SideListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_material)
            emit materialWanted();
        else if (watched == m_party)
            emit partyWanted();
    } else if (event->type() == QEvent::KeyPress && watched == m_date) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit queryRequested();
            // Returning true stops the date edit from also handling the Enter key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace clgl
