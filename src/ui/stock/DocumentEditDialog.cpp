/*
 * Shows one saved stock document in an editable grid and sends its changes back through the
 * document change service. The number passed in picks the document type, and the type's edit
 * columns build the grid. reload() fills the grid from the stored document. Edits then flow
 * through onEdited(), which copies shared values from the first row and calls recompute(). The
 * m_recomputing flag keeps the grid's own writes from re-entering that path. Saving, deleting a
 * stored line and voiding each call the service, then reload the grid or close the dialog.
 */
#include "ui/stock/DocumentEditDialog.h"

#include "catalogue/CatalogueTypes.h"
#include "session/Session.h"
#include "stock/LineChecks.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/StaffPicker.h"
#include "ui/widgets/SupplierPicker.h"
#include "util/Numbers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kId = u"id"_s;

// Chooses how a cell is entered from its column role: quantities and prices take digits, material
// and party cells open a picker, and amounts are computed. The final return covers a role value
// outside the listed cases.
EntryKind entryOf(CellRole r)
{
    switch (r) {
    case CellRole::Date:
        return EntryKind::Date;
    case CellRole::Quantity:
    case CellRole::Price:
        return EntryKind::Digits;
    case CellRole::Material:
    case CellRole::Party:
        return EntryKind::Picker;
    case CellRole::Text:
        return EntryKind::Typed;
    case CellRole::Hidden:
        return EntryKind::Hidden;
    case CellRole::Fixed:
        return EntryKind::Fixed;
    case CellRole::Amount:
        return EntryKind::Computed;
    }
    return EntryKind::Computed;
}

// Turns a stored value into grid text. Null gives an empty cell, and dates show as yyyy-M-d, so a
// date of 5 March 2024 becomes "2024-3-5". Doubles are formatted as money for Amount and Price
// columns and as quantities otherwise, and anything else is trimmed text.
QString cellText(const QVariant& v, CellRole role)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(u"yyyy-M-d"_s);
    if (v.typeId() == QMetaType::Double)
        return role == CellRole::Amount || role == CellRole::Price ? numfmt::money(v.toDouble())
                                                                   : numfmt::quantity(v.toDouble());
    return v.toString().trimmed();
}

// The columns every row of a document shares, copied from the first row into a row added now.
QStringList sharedColumns(DocType t)
{
    switch (t) {
    case DocType::Receipt:
        return {u"ondate"_s, u"code"_s, u"supp"_s, u"gysid"_s, u"ysdh"_s, u"zje"_s, u"yfje"_s, u"qkje"_s};
    case DocType::Issue:
        return {u"ondate"_s, u"code"_s, u"llbm"_s, u"llr"_s, u"bmid"_s, u"ygid"_s, u"dlh"_s, u"sgbw"_s};
    case DocType::ReturnToStore:
        return {u"ondate"_s, u"code"_s, u"flbm"_s, u"flr"_s, u"bmid"_s, u"ygid"_s};
    case DocType::Transfer:
        return {u"ondate"_s, u"code"_s, u"drckmc"_s, u"drgcmc"_s, u"drck"_s, u"drgc"_s};
    case DocType::SupplierReturn:
        return {u"ondate"_s, u"code"_s, u"supp"_s, u"gysid"_s};
    }
    return {};
}

// Chooses which materials the picker offers: the catalogue for receipts, issued materials for
// returns to store, and materials in stock for every other type.
PickMode pickModeOf(DocType t)
{
    switch (t) {
    case DocType::Receipt:
        return PickMode::Catalogue;
    case DocType::ReturnToStore:
        return PickMode::Issued;
    default:
        return PickMode::InStock;
    }
}

} // namespace

// The number is trimmed and upper-cased before its type is looked up. When docTypeOfNumber finds
// no type, m_type keeps its Receipt default and the type caption stays empty. reload() is then
// never called, so loaded() is false.
DocumentEditDialog::DocumentEditDialog(Session& s, const QString& code, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_code(code.trimmed().toUpper())
{
    setObjectName(u"FrmXGDJ"_s);
    setWindowTitle(u"修改单据"_s);
    const auto type = docTypeOfNumber(m_code);
    if (type)
        m_type = *type;

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(u"单据类别:"_s, this));
    auto* kind = new QLabel(type ? docType(m_type).caption.toString() : QString(), this);
    header->addWidget(kind);
    header->addSpacing(24);
    header->addWidget(new QLabel(u"单号:"_s, this));
    auto* number = new QLabel(m_code, this);
    header->addWidget(number);
    header->addStretch();
    for (QLabel* l : {kind, number})
        l->setStyleSheet(u"color: blue"_s);

    m_grid = new EditorGrid(m_s.clock, this);

    GridExport::install(m_grid, m_s);
    std::vector<GridColumn> columns;
    // Each edit column of the type becomes a grid column 90 wide. Name and code columns are
    // widened to 130 and 170.
    for (const DocColumn& c : docType(m_type).editColumns) {
        GridColumn g(c.caption.toString(), c.key.toString(), entryOf(c.role), 90);
        if (c.role == CellRole::Amount || c.role == CellRole::Price)
            g.shown = Shown::Money;
        else if (c.key == u"hsxs" || c.key == u"hssl" || c.key == u"lqsl")
            g.shown = Shown::Quantity; // fixed numbers stay right-aligned
        else if (c.role == CellRole::Quantity)
            g.shown = Shown::Quantity;
        if (c.key == u"name")
            g.width = 130;
        else if (c.key == u"code")
            g.width = 170;
        columns.push_back(std::move(g));
    }
    // A hidden id column is appended last. It carries each stored line's id, and a line added in
    // this dialog leaves it empty.
    columns.emplace_back(QString(), kId, EntryKind::Hidden);
    m_grid->setColumns(columns);
    // Both grid signals are wired through connectGuarded with the session prompt, as every button
    // below is.
    connectGuarded(m_grid, &EditorGrid::pickRequested, this, m_s.prompt, &DocumentEditDialog::onPick);
    connectGuarded(m_grid, &EditorGrid::lineEdited, this, m_s.prompt, &DocumentEditDialog::onEdited);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, slot);
        buttons->addWidget(b);
    };
    button(u"添加行"_s, [this] { addLine(); });
    button(u"删除行"_s, [this] { deleteLine(); });
    button(u"保 存"_s, [this] { save(); });
    button(u"作废本单"_s, [this] { voidDocument(); });
    button(u"退 出"_s, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(980, 520);

    // A failed read leaves m_loaded false, so the caller can skip exec() and reject() closes
    // without asking.
    m_loaded = type.has_value() && reload();
}

bool DocumentEditDialog::reload()
{
    std::optional<StoredDocument> d;
    // Fails when readDocument throws, which guard catches and reports, or when it finds no
    // document. The grid is left untouched in both cases.
    if (!guard(m_s.prompt, [&] { d = readDocument(m_s, m_code); }) || !d)
        return false;
    // Setting the flag first makes onEdited() ignore the setText calls made while the stored lines
    // are filled in.
    m_recomputing = true;
    m_grid->clearLines();
    for (const Row& r : d->lines) {
        const int row = m_grid->addLine();
        for (const DocColumn& c : docType(m_type).editColumns)
            m_grid->setText(row, c.key.toString(), cellText(r.value(c.key.toString()), c.role));
        m_grid->setText(row, kId, r.value(kId).toString());
    }
    m_grid->gridstyle();
    m_recomputing = false;
    return true;
}

void DocumentEditDialog::copyDocumentValues(int row)
{
    // Row 0 is the source of the shared values. It has nothing to copy into itself, and an empty
    // grid has no source.
    if (row == 0 || m_grid->lineCount() == 0)
        return;
    for (const QString& key : sharedColumns(m_type)) {
        // Only empty cells are filled, so a value typed on this row is kept.
        if (m_grid->text(row, key).isEmpty())
            m_grid->setText(row, key, m_grid->text(0, key));
    }
}

void DocumentEditDialog::addLine()
{
    const int row = m_grid->addLine();
    copyDocumentValues(row);
    m_grid->gridstyle();
    // After the shared values are copied, the cursor is put in the new line's name column so the
    // material can be picked next.
    m_grid->setCurrentCell(row, m_grid->columnOf(u"name"_s));
}

void DocumentEditDialog::deleteLine()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->lineCount())
        return;
    if (!m_s.prompt.ask(u"注意:删除行会将该行信息从该单据及数据库中一并删除.请谨慎操作!\n\n确定要删除该行吗?"_s))
        return;
    const qint64 id = m_grid->text(row, kId).toLongLong();
    // An id of 0 comes from an empty hidden cell, because toLongLong() returns 0 for it. Such a
    // row exists only in the grid and is removed without calling the service.
    if (id == 0) { // a row added now and never saved
        m_grid->removeLine(row);
        m_grid->gridstyle();
        return;
    }
    SaveOutcome o;
    // After the service deletes a stored line, the grid is reloaded from the database. When that
    // reload fails, the dialog is accepted.
    if (guard(m_s.prompt, [&] { o = deleteDocumentLine(m_s, m_code, id); }) && o.saved() && !reload())
        accept(); // the document has no line left
}

bool DocumentEditDialog::save()
{
    SaveOutcome o;
    // Sends every grid row, including rows added here with id 0, in one call. A refused or failed
    // save keeps the dialog open with the edits intact.
    if (!guard(m_s.prompt, [&] { o = modifyDocument(m_s, m_code, editedLines()); }) || !o.saved())
        return false;
    // A yes answer reloads the saved document and keeps the dialog open. A no answer closes it as
    // accepted.
    if (m_s.prompt.ask(kModifiedQuestion))
        reload();
    else
        accept();
    return true;
}

bool DocumentEditDialog::voidDocument()
{
    if (!m_s.prompt.ask(kVoidQuestion))
        return false;
    SaveOutcome o;
    // The qualified name calls the namespace-level service function, not this member of the same
    // name.
    if (!guard(m_s.prompt, [&] { o = clgl::voidDocument(m_s, m_code); }) || !o.saved())
        return false;
    accept();
    return true;
}

// Each row gives its stored id, which is 0 for a new line, and a map of every visible column's
// text. The hidden id column is left out of the cells.
std::vector<EditedLine> DocumentEditDialog::editedLines() const
{
    std::vector<EditedLine> out;
    for (int row = 0; row < m_grid->lineCount(); ++row) {
        EditedLine e;
        e.id = m_grid->text(row, kId).toLongLong();
        for (const GridColumn& c : m_grid->gridColumns()) {
            if (c.key != kId)
                e.cells.insert(c.key, m_grid->text(row, c.key));
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool DocumentEditDialog::setMaterial(int row, const PickedMaterial& m)
{
    // A material may appear on only one line. The row being set is skipped, so picking the same
    // material again for it is allowed.
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        if (r != row && m_grid->text(r, u"clid"_s) == m.id) {
            m_s.prompt.info(u"材料名称已存在"_s);
            return false;
        }
    }
    // In an issue, a material that has mix ratios is refused.
    if (m_type == DocType::Issue && !loadMixRatios(m_s, {m.id}).isEmpty()) {
        m_s.prompt.info(kMixInModificationText);
        return false;
    }
    m_recomputing = true;
    m_grid->setText(row, u"name"_s, m.name);
    m_grid->setText(row, u"dw"_s, m.unit);
    m_grid->setText(row, u"spec"_s, m.spec);
    m_grid->setText(row, u"clid"_s, m.id);
    // The catalogue price goes to the price column of the type: sum1 for a receipt and cldj for an
    // issue. Other types keep their price cell.
    if (m_type == DocType::Receipt)
        m_grid->setText(row, u"sum1"_s, m.price);
    else if (m_type == DocType::Issue)
        m_grid->setText(row, u"cldj"_s, m.price);
    // The flag is cleared before recompute(), because recompute() returns at once while the flag
    // is set.
    m_recomputing = false;
    recompute();
    return true;
}

void DocumentEditDialog::setParty(int row, const QString& name, int id, const QString& person, int personId)
{
    // A party belongs to the whole document, so every row is written and the row argument is not
    // needed. Receipts take a supplier. Every other type writes the issue's or the return's
    // department and person columns with their ids.
    Q_UNUSED(row);
    m_recomputing = true;
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        if (m_type == DocType::Receipt) {
            m_grid->setText(r, u"supp"_s, name);
            m_grid->setText(r, u"gysid"_s, QString::number(id));
        } else {
            const bool issue = m_type == DocType::Issue;
            m_grid->setText(r, issue ? u"llbm"_s : u"flbm"_s, name);
            m_grid->setText(r, issue ? u"llr"_s : u"flr"_s, person);
            m_grid->setText(r, u"bmid"_s, QString::number(id));
            m_grid->setText(r, u"ygid"_s, QString::number(personId));
        }
    }
    m_recomputing = false;
}

void DocumentEditDialog::onPick(int row, const QString& key)
{
    // The picker loop ends when the picker is cancelled or setMaterial() accepts the material.
    // Every path out of this branch returns, so the party pickers below handle only keys other
    // than name.
    if (key == u"name") {
        for (;;) {
            const PickedMaterial m = MaterialPicker::pickOne(m_s, pickModeOf(m_type), windowTitle());
            if (m.isEmpty() || setMaterial(row, m))
                return;
            if (m_type != DocType::Issue)
                return; // the picker reopens only after a mix material in an issue
        }
    }
    // Any other pick key opens the party picker of the type: suppliers for receipts, and staff for
    // issues and returns to store. Other types open nothing.
    if (m_type == DocType::Receipt) {
        const SupplierChoice c = SupplierPicker::pick(m_s, this);
        if (c.chosen())
            setParty(row, c.name, c.id);
    } else if (m_type == DocType::Issue || m_type == DocType::ReturnToStore) {
        const StaffChoice c = StaffPicker::pick(m_s, this);
        if (!c.name.isEmpty())
            setParty(row, c.department, c.bmid, c.name, c.id);
    }
}

void DocumentEditDialog::onEdited(int row, const QString& key)
{
    // Edits caused by this dialog's own writes are ignored here, which keeps recompute() from
    // being entered again.
    if (m_recomputing)
        return;
    // Editing one of these keys on a row also fills that row's empty shared cells from row 0.
    if (key == u"name" || key == u"sl" || key == u"sum1" || key == u"yfje" || key == u"thdj")
        copyDocumentValues(row);
    recompute();
}

void DocumentEditDialog::recompute()
{
    if (m_recomputing)
        return;
    m_recomputing = true;
    // Cells that are empty or do not parse count as 0.
    auto num = [&](int row, const QString& key) { return numberValue(m_grid->text(row, key), kPriceRule).value_or(0); };
    if (m_type == DocType::Receipt) {
        double total = 0;
        for (int r = 0; r < m_grid->lineCount(); ++r) {
            // Line amount is quantity times unit price. Each line's amount is rounded to cents
            // before it is added to the total. For example, 3 × 2.5 = 7.50 and 2 × 1.005 = 2.01
            // give a total of 9.51.
            const double amount = num(r, u"sl"_s) * num(r, u"sum1"_s);
            m_grid->setText(r, u"sum2"_s, numfmt::money(amount));
            total += std::round(amount * 100) / 100;
        }
        // The paid amount is read from the current row, clamped into range, or from row 0 when
        // there is no current row. It is then written to every row with the total and the balance.
        // With a total of 9.51 and 5 paid, every row shows a balance of 4.51.
        const int current = std::max(0, m_grid->currentRow());
        const double paid = m_grid->lineCount() ? num(std::min(current, m_grid->lineCount() - 1), u"yfje"_s) : 0;
        for (int r = 0; r < m_grid->lineCount(); ++r) {
            m_grid->setText(r, u"zje"_s, numfmt::money(total));
            m_grid->setText(r, u"yfje"_s, numfmt::money(paid));
            m_grid->setText(r, u"qkje"_s, numfmt::money(total - paid));
        }
    } else if (m_type == DocType::SupplierReturn) {
        for (int r = 0; r < m_grid->lineCount(); ++r)
            m_grid->setText(r, u"thje"_s, numfmt::money(num(r, u"sl"_s) * num(r, u"thdj"_s)));
    }
    // For receipts and issues, the converted quantity is quantity times conversion factor, and it
    // is written only where the factor parses. For example, a quantity of 10 and a factor of 0.5
    // give 5.
    if (m_type == DocType::Receipt || m_type == DocType::Issue) {
        for (int r = 0; r < m_grid->lineCount(); ++r) {
            const std::optional<double> f = numberValue(m_grid->text(r, u"hsxs"_s), kPriceRule);
            if (f)
                m_grid->setText(r, u"hssl"_s, numfmt::quantity(num(r, u"sl"_s) * *f));
        }
    }
    m_recomputing = false;
}

void DocumentEditDialog::reject()
{
    // The exit question is asked only when a document was loaded.
    if (m_loaded && !m_s.prompt.ask(u"确定要退出吗？"_s))
        return;
    QDialog::reject();
}

} // namespace clgl
