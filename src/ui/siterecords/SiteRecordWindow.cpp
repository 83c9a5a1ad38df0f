/*
 * One document window serves three record kinds: arrival, steel and inspection. Its captions come
 * from texts, and its fields, report and table come from recordFields and recordKind. The side
 * PlanListPanel lists and queries records. The header holds the supplier and the date range and,
 * depending on the kind, a material class and an inspector. "查询" replaces the grid lines with
 * drawRecordLines for the header's supplier, class and dates. Only inspection lines are checked
 * while being typed, on their booked amount rzje. Saving goes through saveSiteRecord, and
 * m_filling marks program-made grid writes so onLineEdited skips them.
 */
#include "ui/siterecords/SiteRecordWindow.h"

#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/siterecords/SiteGrid.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/PlanListPanel.h"
#include "ui/widgets/ReportPreview.h"
#include "ui/widgets/SupplierPicker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The records of a list shown on opening and after a save or reset.
constexpr int kRecent = 20;

// Holds the captions of one kind: the window, the side list, the number label, the query options,
// the list columns with the fields they show, and the three action captions.
struct KindTexts {
    QString objectName;
    QString title;
    QString heading;
    QString listTitle;
    QString numberLabel;
    QStringList options;
    QStringList columns;
    std::vector<PlanListPanel::Field> fields;
    QStringList actions;
};

const KindTexts& texts(RecordKind k)
{
    using F = PlanListPanel::Field;
    static const KindTexts kinds[] = {
        {u"FrmDLJL"_s,
         u"材料到料记录（非钢材类）"_s,
         u"材料到料记录表(非钢材类)"_s,
         u"到料记录列表"_s,
         u"记录单号:"_s,
         {u"查询全部"_s, u"按记录单号查询"_s, u"按编制日期查询"_s, u"按操作人查询"_s},
         {u"记录单号"_s, u"编制日期"_s, u"备注"_s, u"操作员"_s},
         {F::Code, F::Date, F::Note, F::Author},
         {u"修改到料记录"_s, u"作废到料记录"_s, u"删除到料记录"_s}},
        {u"FrmDLGC"_s,
         u"钢材到料记录（钢材类）"_s,
         u"材料到料记录表(钢材类)"_s,
         u"钢材到料记录列表"_s,
         u"记录单号:"_s,
         {u"查询全部"_s, u"按记录单号查询"_s, u"按编制日期查询"_s, u"按操作人查询"_s},
         {u"记录单号"_s, u"编制日期"_s, u"备注"_s, u"操作员"_s},
         {F::Code, F::Date, F::Note, F::Author},
         {u"修改钢材记录表"_s, u"作废钢材记录表"_s, u"删除钢材记录表"_s}},
        {u"FrmDYD"_s,
         u"材料点验"_s,
         u"材料点验清单"_s,
         u"点验清单列表"_s,
         u"点验单号:"_s,
         {u"查询全部"_s, u"按点验单号查询"_s, u"按编制日期查询"_s, u"按点验人查询"_s},
         {u"点验单号"_s, u"材料类别"_s, u"编制日期"_s, u"点验人"_s, u"备注"_s},
         {F::Code, F::Name, F::Date, F::Author, F::Note},
         {u"修改点验单"_s, u"作废点验单"_s, u"删除点验单"_s}},
    };
    // The entries are looked up by the kind's integer value, so they must stay in RecordKind's
    // order.
    return kinds[int(k)];
}

} // namespace

SiteRecordWindow::SiteRecordWindow(Session& s, RecordKind kind, QWidget* parent)
    : DocumentWindow(
          s, {texts(kind).objectName, texts(kind).title, gridColumns(recordFields(kind)), 0, recordKind(kind).report},
          parent)
    , m_kind(kind)
{
    const KindTexts& t = texts(kind);
    using Kind = PlanListQuery::Kind;
    m_list = new PlanListPanel({t.listTitle,
                                t.options,
                                t.columns,
                                t.actions,
                                {Kind::All, Kind::ByCode, Kind::ByDate, Kind::ByAuthor},
                                t.fields},
                               m_s.clock, this);
    setSideList(m_list, 300);
    connectGuarded(m_list, &PlanListPanel::queryRequested, this, m_s.prompt, &SiteRecordWindow::runQuery);
    connectGuarded(m_list, &PlanListPanel::openRequested, this, m_s.prompt, &SiteRecordWindow::openRecord);
    connectGuarded(m_list, &PlanListPanel::voidRequested, this, m_s.prompt, &SiteRecordWindow::voidRecord);
    connectGuarded(m_list, &PlanListPanel::deleteRequested, this, m_s.prompt, &SiteRecordWindow::deleteRecord);

    auto* heading = new QLabel(t.heading, this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(u"font-size: 16pt; font-weight: bold"_s);
    headerForm()->addWidget(heading, 0, 0, 1, 6);

    m_code = newNumberLabel();
    m_ondate = newDateEdit();
    QLayout* suppRow = nullptr;
    m_supp = pickerField(
        u"点击右侧按钮选择供货单位"_s, [this] { pickSupplier(); }, &suppRow);
    m_from = newDateEdit();
    m_to = newDateEdit();
    m_note = new QLineEdit(this);
    m_note->setMaxLength(siterecords::kNoteLength);
    addField(1, 0, t.numberLabel, m_code);
    addField(1, 2, u"编制日期:"_s, m_ondate);
    addField(1, 4, u"供货单位:"_s, suppRow);
    addField(2, 0, u"起始日期:"_s, m_from);
    addField(2, 2, u"截止日期:"_s, m_to);
    // Steel records have no class box, and only inspections have an inspector field; record, reset
    // and openRecord test these members before using them.
    if (kind != RecordKind::Steel) {
        m_class = new QComboBox(this);
        addField(2, 4, u"材料类别:"_s, m_class);
    }
    if (kind == RecordKind::Inspection) {
        m_dyr = new QLineEdit(this);
        m_dyr->setMaxLength(50);
        addField(3, 0, u"点验人:"_s, m_dyr);
        addField(3, 2, u"备注:"_s, m_note);
    } else {
        addField(3, 0, u"备注:"_s, m_note);
    }

    addButton(u"查询"_s, [this] { draw(); });
    addButton(u"新建"_s, [this] { guard(m_s.prompt, [this] { reset(); }); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"打印预览"_s, [this] { printSelected(); });
    addButton(u"取消"_s, [this] { quit(); });
    connectGuarded(grid(), &EditorGrid::lineEdited, this, m_s.prompt, &SiteRecordWindow::onLineEdited);
    guard(m_s.prompt, [this] { reset(); });
}

SiteRecord SiteRecordWindow::record() const
{
    SiteRecord r;
    r.code = m_opened;
    r.ondate = m_ondate->date();
    r.supp = m_supp->text();
    r.gysid = m_gysid;
    r.date1 = m_from->date();
    r.date2 = m_to->date();
    r.note = m_note->text();
    if (m_class) {
        r.flmc = m_class->currentText();
        // When no class is chosen, the combo's current data is invalid and flid stays empty.
        r.flid = m_class->currentData().isValid() ? QString::number(m_class->currentData().toInt()) : QString();
    }
    // The inspector's name is saved trimmed.
    if (m_dyr)
        r.dyr = m_dyr->text().trimmed();
    r.lines = grid()->lines(recordFields(m_kind));
    return r;
}

void SiteRecordWindow::reset()
{
    const RecordKindInfo& info = recordKind(m_kind);
    m_opened.clear();
    m_code->setText(shownDocNumber(m_s, info.table));
    const QDate today = m_s.clock.today();
    // All three dates restart at today, so a fresh draw covers only today.
    for (QDateEdit* d : {m_ondate, m_from, m_to})
        d->setDate(today);
    m_supp->clear();
    m_gysid.clear();
    m_note->clear();
    // The inspector defaults to the session's zh.
    if (m_dyr)
        m_dyr->setText(m_s.zh);
    // The classes are loaded once, on the first reset, with no class selected; later resets keep
    // the box's current choice.
    if (m_class && m_class->count() == 0) {
        for (const MaterialClass& c : recordClasses(m_s, m_kind))
            m_class->addItem(c.name, c.id);
        m_class->setCurrentIndex(-1);
    }
    resetLines();
    reloadList();
}

void SiteRecordWindow::reloadList()
{
    m_list->setAuthors(siteRecordAuthors(m_s, m_kind));
    m_list->showPlans(siteRecords(m_s, m_kind, {}, kRecent));
}

void SiteRecordWindow::runQuery()
{
    guard(m_s.prompt, [this] { m_list->showPlans(siteRecords(m_s, m_kind, m_list->query())); });
}

void SiteRecordWindow::pickSupplier()
{
    const SupplierChoice c = SupplierPicker::pick(m_s, this);
    // Nothing changes when the supplier picker returns without a choice.
    if (c.chosen())
        setSupplier(c.name, c.id);
}

void SiteRecordWindow::setSupplier(const QString& name, int id)
{
    m_supp->setText(name);
    // The id is kept as text, matching the gysid that record() puts into SiteRecord.
    m_gysid = QString::number(id);
}

void SiteRecordWindow::draw()
{
    guard(m_s.prompt, [this] {
        // The filter is read through record(), so an empty supplier or class passes an empty id.
        const SiteRecord r = record();
        const auto lines = drawRecordLines(m_s, m_kind, {r.gysid, r.flid, r.date1, r.date2});
        // A null result keeps the current lines.
        if (lines)
            fillLines(*lines);
    });
}

void SiteRecordWindow::fillLines(const std::vector<RecordLine>& lines)
{
    // m_filling stays raised until the grid is restyled, so onLineEdited returns at once for any
    // edit reported while the lines are written.
    m_filling = true;
    EditorGrid& g = *grid();
    g.clearLines();
    for (const RecordLine& l : lines) {
        const int row = g.addLine();
        for (const LineField<RecordLine>& f : recordFields(m_kind))
            g.setText(row, f.key.toString(), l.*f.member);
    }
    // Computed columns shown as typed text are aligned left, like text that was typed.
    leftAlignTexts(g, recordFields(m_kind));
    g.gridstyle();
    m_filling = false;
}

void SiteRecordWindow::onLineEdited(int row, const QString& key)
{
    // Only the inspection kind checks its lines, and only for the rzje column.
    if (m_filling || m_kind != RecordKind::Inspection || key != u"rzje"_s)
        return;
    // The typed booked amount is checked against the line's je; the returned cell text replaces
    // what was typed, and the flag keeps that write from being checked again.
    const BookedAmount b = checkBookedAmount(m_s, grid()->text(row, key), grid()->text(row, u"je"_s));
    m_filling = true;
    grid()->setText(row, key, b.cell);
    m_filling = false;
}

SaveOutcome SiteRecordWindow::saveDocument()
{
    SiteRecord r = record();
    const SaveOutcome o = saveSiteRecord(m_s, m_kind, r);
    // When a save of an inspection is refused on one line, the grid shows that line's rzje as the
    // save left it in the record.
    if (o.status == SaveOutcome::Status::Refused && o.failedLine >= 0 && m_kind == RecordKind::Inspection) {
        m_filling = true;
        grid()->setText(o.failedLine, u"rzje"_s, r.lines[size_t(o.failedLine)].rzje);
        m_filling = false;
    }
    return o;
}

void SiteRecordWindow::openRecord(const QString& code)
{
    guard(m_s.prompt, [&] {
        const auto r = openSiteRecord(m_s, m_kind, code);
        if (!r)
            return;
        m_opened = r->code;
        m_code->setText(r->code);
        m_ondate->setDate(r->ondate);
        m_from->setDate(r->date1);
        m_to->setDate(r->date2);
        m_supp->setText(r->supp);
        m_gysid = r->gysid;
        m_note->setText(r->note);
        if (m_class)
            m_class->setCurrentIndex(m_class->findData(r->flid.toInt()));
        if (m_dyr)
            m_dyr->setText(r->dyr);
        fillLines(r->lines);
    });
}

void SiteRecordWindow::voidRecord(const QString& code)
{
    if (code.isEmpty())
        return;
    bool done = false;
    guard(m_s.prompt, [&] { done = voidSiteRecord(m_s, m_kind, code); });
    // On success, the side list's current row is removed without reloading the list.
    if (done)
        m_list->table()->removeRow(m_list->table()->currentRow());
}

void SiteRecordWindow::deleteRecord(const QString& code)
{
    if (code.isEmpty())
        return;
    bool done = false;
    guard(m_s.prompt, [&] { done = deleteSiteRecord(m_s, m_kind, code); });
    if (done)
        m_list->table()->removeRow(m_list->table()->currentRow());
}

void SiteRecordWindow::printSelected()
{
    // This prints the record selected in the side list, which need not be the record open in the
    // editor.
    const QString code = m_list->selectedCode();
    if (code.isEmpty())
        return;
    guard(m_s.prompt, [&] { showReportPreview(this, m_s, recordKind(m_kind).report, code); });
}

} // namespace clgl
