/*
 * Drives the issue-list editor. A side PlanListPanel lists recent or queried lists; the header
 * holds number, date, receiver, department and note; the grid holds lines taken from an
 * inspection. Import replaces the lines with those importInspection returns for the picked number.
 * Editing a quantity sends the line to checkIssueQuantity, which may rewrite its quantity and
 * amount, and saving goes through saveIssueList. m_opened holds the number of the list being
 * edited and is empty for a new one; m_filling is raised around program-made grid writes so
 * onLineEdited skips them.
 */
#include "ui/siterecords/IssueListWindow.h"

#include "session/Session.h"
#include "siterecords/SiteRecord.h"
#include "stock/StockQueries.h"
#include "ui/siterecords/InspectionPickerDialog.h"
#include "ui/siterecords/SiteGrid.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/PickerField.h"
#include "ui/widgets/PlanListPanel.h"
#include "ui/widgets/ReportPreview.h"
#include "ui/widgets/StaffPicker.h"
#include "util/Numbers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// This is the limit passed to issueLists when the side list is reloaded.
constexpr int kRecent = 20;
// This table name is handed to shownDocNumber to get the number shown on a new list.
const QString kTable = u"materfl"_s;
} // namespace

IssueListWindow::IssueListWindow(Session& s, QWidget* parent)
    : DocumentWindow(s, {u"FrmFLQD"_s, u"发料清单"_s, gridColumns(issueListFields()), 0, u"发料单"_s}, parent)
{
    using Kind = PlanListQuery::Kind;
    using F = PlanListPanel::Field;
    m_list = new PlanListPanel({u"发料清单列表"_s,
                                {u"查询全部"_s, u"按发料清单查询"_s, u"按编制日期查询"_s, u"按操作员查询"_s},
                                {u"发料单号"_s, u"领料部门"_s, u"领料人"_s, u"编制日期"_s, u"备注"_s},
                                {u"修改发料清单"_s, u"作废发料清单"_s, u"删除发料清单"_s},
                                {Kind::All, Kind::ByCode, Kind::ByDate, Kind::ByAuthor},
                                {F::Code, F::Name, F::Author, F::Date, F::Note}},
                               m_s.clock, this);
    setSideList(m_list, 300);
    connectGuarded(m_list, &PlanListPanel::queryRequested, this, m_s.prompt, &IssueListWindow::runQuery);
    connectGuarded(m_list, &PlanListPanel::openRequested, this, m_s.prompt, &IssueListWindow::openList);
    connectGuarded(m_list, &PlanListPanel::voidRequested, this, m_s.prompt, &IssueListWindow::voidList);
    connectGuarded(m_list, &PlanListPanel::deleteRequested, this, m_s.prompt, &IssueListWindow::deleteList);

    auto* heading = new QLabel(u"项目发料清单"_s, this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(u"font-size: 16pt; font-weight: bold"_s);
    headerForm()->addWidget(heading, 0, 0, 1, 6);
    m_code = newNumberLabel();
    m_ondate = newDateEdit();
    QLayout* receiverRow = nullptr;
    // The receiver is filled through the picker button; receiverRow receives the layout holding
    // the field and its button, and addField places that layout.
    m_llr = pickerField(
        u"点击右侧按钮选择领料人"_s, [this] { pickReceiver(); }, &receiverRow);
    m_llbm = new QLineEdit(this);
    markPickerOnly(m_llbm);
    m_note = new QLineEdit(this);
    m_note->setMaxLength(siterecords::kNoteLength);
    addField(1, 0, u"发料单号:"_s, m_code);
    addField(1, 2, u"编制日期:"_s, m_ondate);
    addField(2, 0, u"领料人:"_s, receiverRow);
    addField(2, 2, u"领料部门:"_s, m_llbm);
    addField(3, 0, u"备注:"_s, m_note);

    // This is the default picker. importInspection treats an unset picker as picking nothing.
    pickInspection = [this] { return InspectionPickerDialog::pick(m_s, this); };
    addButton(u"导入点验单"_s, [this] { importInspection(); });
    addButton(u"新建"_s, [this] { guard(m_s.prompt, [this] { reset(); }); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"打印预览"_s, [this] { printSelected(); });
    addButton(u"取消"_s, [this] { quit(); });
    connectGuarded(grid(), &EditorGrid::lineEdited, this, m_s.prompt, &IssueListWindow::onLineEdited);
    guard(m_s.prompt, [this] { reset(); });
}

IssueList IssueListWindow::issueList() const
{
    IssueList l;
    // The code comes from m_opened, not from the shown label, so a new list carries an empty code
    // even though the label shows a number.
    l.code = m_opened;
    l.ondate = m_ondate->date();
    l.llr = m_llr->text();
    l.llbm = m_llbm->text();
    // The staff and department ids come from the last pick or the last opened list, not from the
    // texts in the fields.
    l.ygid = m_ygid;
    l.bmid = m_bmid;
    l.note = m_note->text();
    l.lines = grid()->lines(issueListFields());
    return l;
}

void IssueListWindow::reset()
{
    m_opened.clear();
    m_code->setText(shownDocNumber(m_s, kTable));
    m_ondate->setDate(m_s.clock.today());
    setReceiver({}, {}, {}, {});
    m_note->clear();
    resetLines();
    reloadList();
}

void IssueListWindow::reloadList()
{
    // The side panel's author choices are filled with the departments, and the panel then shows at
    // most kRecent lists.
    m_list->setAuthors(issueListDepartments(m_s));
    m_list->showPlans(issueLists(m_s, {}, kRecent));
}

void IssueListWindow::runQuery()
{
    guard(m_s.prompt, [this] { m_list->showPlans(issueLists(m_s, m_list->query())); });
}

void IssueListWindow::setReceiver(const QString& llr, const QString& llbm, const QString& ygid, const QString& bmid)
{
    m_llr->setText(llr);
    m_llbm->setText(llbm);
    m_ygid = ygid;
    m_bmid = bmid;
}

void IssueListWindow::pickReceiver()
{
    // An empty name means the picker returned no choice, and the current receiver is kept.
    const StaffChoice c = StaffPicker::pick(m_s, this);
    if (!c.name.isEmpty())
        setReceiver(c.name, c.department, QString::number(c.id), QString::number(c.bmid));
}

void IssueListWindow::importInspection()
{
    const QString code = pickInspection ? pickInspection() : QString();
    if (code.isEmpty())
        return;
    // A null import result leaves the current lines untouched.
    guard(m_s.prompt, [&] {
        const auto lines = clgl::importInspection(m_s, code);
        if (lines)
            fillLines(*lines);
    });
}

void IssueListWindow::fillLines(const std::vector<IssueListLine>& lines)
{
    // m_filling stays raised until the grid is styled, so onLineEdited returns at once for any
    // edit reported while the lines are written.
    m_filling = true;
    EditorGrid& g = *grid();
    g.clearLines();
    for (const IssueListLine& l : lines) {
        const int row = g.addLine();
        // Each field copies the member it points to into the column named by its key.
        for (const LineField<IssueListLine>& f : issueListFields())
            g.setText(row, f.key.toString(), l.*f.member);
    }
    leftAlignTexts(g, issueListFields());
    g.gridstyle();
    m_filling = false;
}

void IssueListWindow::onLineEdited(int row, const QString& key)
{
    // Only edits to the sl column are checked.
    if (m_filling || key != u"sl"_s)
        return;
    // The other lines of this list that draw on the same inspection line count against it too.
    std::vector<IssueListLine> lines = grid()->lines(issueListFields());
    // l is a copy read from the grid; the checker may change its sl and je, which are then written
    // back below.
    IssueListLine& l = lines[size_t(row)];
    double alsoHere = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const IssueListLine& o = lines[size_t(i)];
        // Example: rows 0 and 2 both draw on the same dydh and dyid with sl 4 and 6, so editing
        // row 2 gives alsoHere 4. A quantity that does not parse counts as 0.
        if (i != row && o.dydh == l.dydh && o.dyid == l.dyid)
            alsoHere += numberValue(o.sl, kAmountRule).value_or(0);
    }
    guard(m_s.prompt, [&] { checkIssueQuantity(m_s, m_opened, l, alsoHere); });
    // The write-back is flagged so that it does not start another check.
    m_filling = true;
    grid()->setText(row, u"sl"_s, l.sl);
    grid()->setText(row, u"je"_s, l.je);
    m_filling = false;
}

SaveOutcome IssueListWindow::saveDocument()
{
    IssueList l = issueList();
    const SaveOutcome o = saveIssueList(m_s, l);
    // When the save refuses one line, that line's quantity and amount, as left in the list object,
    // are shown in the grid.
    if (o.status == SaveOutcome::Status::Refused && o.failedLine >= 0) {
        m_filling = true;
        grid()->setText(o.failedLine, u"sl"_s, l.lines[size_t(o.failedLine)].sl);
        grid()->setText(o.failedLine, u"je"_s, l.lines[size_t(o.failedLine)].je);
        m_filling = false;
    }
    return o;
}

void IssueListWindow::openList(const QString& code)
{
    guard(m_s.prompt, [&] {
        const auto l = openIssueList(m_s, code);
        if (!l)
            return;
        m_opened = l->code;
        m_code->setText(l->code);
        m_ondate->setDate(l->ondate);
        setReceiver(l->llr, l->llbm, l->ygid, l->bmid);
        m_note->setText(l->note);
        fillLines(l->lines);
    });
}

void IssueListWindow::voidList(const QString& code)
{
    if (code.isEmpty())
        return;
    bool done = false;
    guard(m_s.prompt, [&] { done = voidIssueList(m_s, code); });
    // On success, the side list's current row is removed without reloading the list.
    if (done)
        m_list->table()->removeRow(m_list->table()->currentRow());
}

void IssueListWindow::deleteList(const QString& code)
{
    if (code.isEmpty())
        return;
    bool done = false;
    guard(m_s.prompt, [&] { done = deleteIssueList(m_s, code); });
    if (done)
        m_list->table()->removeRow(m_list->table()->currentRow());
}

void IssueListWindow::printSelected()
{
    const QString code = m_list->selectedCode();
    if (code.isEmpty())
        return;
    // This prints the list selected in the side panel, which need not be the list open in the
    // editor.
    guard(m_s.prompt, [&] { showReportPreview(this, m_s, u"发料单"_s, code); });
}

} // namespace clgl
