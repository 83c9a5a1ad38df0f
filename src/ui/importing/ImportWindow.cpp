/*
 * Imports a spreadsheet or CSV file into one chosen target. openFile sets the path; readSheet then
 * reads one sheet into m_data, guesses the header row and column mapping, rebuilds the column
 * boxes and calls refreshPreview. refreshPreview checks the rows into the preview model and
 * updates the summary and the import button. Changing the target, the sheet, the header row or a
 * column box re-runs the matching part of that chain. m_filling is set while the window changes
 * the sheet box or the header spin box itself, so their handlers do nothing. importRows either
 * passes the preview to m_hand or saves it through runImport.
 */
#include "ui/importing/ImportWindow.h"

#include "session/Prompter.h"
#include "session/Session.h"
#include "ui/importing/ImportPreviewModel.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/Guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Files from which on the window shows its progress.
constexpr qint64 kLargeFile = 2000;

// Turns a zero-based column index into spreadsheet letters. Example: c=26 becomes 27; the last
// letter is 'A'+(26%26)='A'; then c=26/26=1 gives another 'A', so the result is "AA". c=25 gives
// "Z".
QString columnName(int c)
{
    QString out;
    for (++c; c > 0; c = (c - 1) / 26)
        out.prepend(QChar(u'A' + (c - 1) % 26));
    return out;
}

} // namespace

ImportWindow::ImportWindow(Session& s, std::vector<ImportTarget> targets, Hand hand, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_targets(std::move(targets))
    , m_hand(std::move(hand))
{
    setObjectName(u"FrmCBGDR"_s);
    setWindowTitle(u"从表格导入"_s);
    resize(980, 620);

    m_target = new QComboBox(this);
    m_target->setObjectName(u"targetBox"_s);
    // Each item stores the target's enum value as its data, and target() and setTarget work
    // through that value rather than the item's index.
    for (const ImportTarget t : m_targets)
        m_target->addItem(importTarget(t).caption.toString(), int(t));
    m_file = new QLineEdit(this);
    m_file->setObjectName(u"fileEdit"_s);
    m_file->setReadOnly(true);
    m_file->setPlaceholderText(u"请选择Excel表格(.xlsx)或CSV文件"_s);
    auto* choose = new QPushButton(u"选择文件…"_s, this);
    choose->setObjectName(u"chooseFile"_s);
    m_sheet = new QComboBox(this);
    m_sheet->setObjectName(u"sheetBox"_s);
    m_sheet->setMinimumWidth(120);
    m_headerRow = new QSpinBox(this);
    m_headerRow->setObjectName(u"headerRow"_s);
    // The box is 1-based, while m_columns.headerRow is 0-based.
    m_headerRow->setRange(1, 20);
    m_dateLabel = new QLabel(u"期初日期:"_s, this);
    m_date = new QDateEdit(m_s.clock.today(), this);
    m_date->setObjectName(u"openingDate"_s);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"导入内容:"_s, this));
    top->addWidget(m_target);
    top->addSpacing(12);
    top->addWidget(new QLabel(u"文件:"_s, this));
    top->addWidget(m_file, 1);
    top->addWidget(choose);
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(u"工作表:"_s, this));
    second->addWidget(m_sheet);
    second->addSpacing(12);
    second->addWidget(new QLabel(u"表头所在行:"_s, this));
    second->addWidget(m_headerRow);
    second->addSpacing(12);
    second->addWidget(m_dateLabel);
    second->addWidget(m_date);
    second->addStretch(1);

    auto* columns = new QGroupBox(u"列对应(按表头自动匹配,未匹配的列请选择)"_s, this);
    m_columnGrid = new QGridLayout(columns);

    m_model = new ImportPreviewModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(u"previewGrid"_s);
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_summary = new QLabel(this);
    m_summary->setObjectName(u"summary"_s);
    auto* templ = new QPushButton(u"导出导入模板"_s, this);
    templ->setObjectName(u"exportTemplate"_s);
    m_import = new QPushButton(u"导入"_s, this);
    m_import->setObjectName(u"importButton"_s);
    m_import->setEnabled(false);
    auto* close = new QPushButton(u"退出"_s, this);
    close->setObjectName(u"quit"_s);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(templ);
    bottom->addWidget(m_import);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(columns);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    connectGuarded(choose, &QPushButton::clicked, this, m_s.prompt, &ImportWindow::chooseFile);
    connectGuarded(templ, &QPushButton::clicked, this, m_s.prompt, &ImportWindow::exportTemplate);
    connectGuarded(m_import, &QPushButton::clicked, this, m_s.prompt, [this] { importRows(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A new target needs new boxes. With rows loaded, the columns are guessed again and the
    // guessed header row is pushed into the spin box, whose handler matches the columns again if
    // the value changes.
    connectGuarded(m_target, &QComboBox::currentIndexChanged, this, m_s.prompt, [this] {
        if (m_filling)
            return;
        buildColumnBoxes();
        if (m_data.ok() && !m_data.rows.empty()) {
            m_columns = guessColumns(target(), m_data);
            setHeaderRow(m_columns.headerRow + 1);
        }
        refreshPreview();
    });
    connectGuarded(m_sheet, &QComboBox::currentIndexChanged, this, m_s.prompt, [this] {
        if (!m_filling)
            readSheet(m_sheet->currentText());
    });
    connectGuarded(m_headerRow, &QSpinBox::valueChanged, this, m_s.prompt, [this](int row) {
        if (m_filling || m_data.rows.empty())
            return;
        // A row past the end is clamped to the last row: with 10 rows, choosing 15 gives headerRow
        // 9.
        m_columns.headerRow = std::min(row, int(m_data.rows.size())) - 1;
        m_columns.columns = matchColumns(target(), m_data.rows[size_t(m_columns.headerRow)]);
        buildColumnBoxes();
        refreshPreview();
    });
    buildColumnBoxes();
    showSummary();
}

ImportWindow::~ImportWindow() = default;

ImportTarget ImportWindow::target() const
{
    return ImportTarget(m_target->currentData().toInt());
}

void ImportWindow::setTarget(ImportTarget t)
{
    m_target->setCurrentIndex(m_target->findData(int(t)));
}

const ImportPreview& ImportWindow::preview() const
{
    return m_model->preview();
}

void ImportWindow::chooseFile()
{
    const QString path = fileChooser().openFile(u"从表格导入"_s, m_path.isEmpty() ? QDir::homePath() : m_path,
                                                u"Excel表格或CSV文件 (*.xlsx *.csv);;所有文件 (*)"_s);
    if (!path.isEmpty())
        openFile(path);
}

bool ImportWindow::openFile(const QString& path)
{
    m_path = path;
    m_file->setText(QDir::toNativeSeparators(path));
    readSheet({});
    return m_data.ok();
}

void ImportWindow::readSheet(const QString& sheet)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // openFile passes an empty name, which leaves the choice of sheet to readImportFile;
    // m_data.sheet records the sheet actually read.
    m_data = readImportFile(m_s, m_path, sheet);
    QApplication::restoreOverrideCursor();
    // Refilling the sheet box emits currentIndexChanged, and m_filling stops that signal from
    // calling readSheet again.
    m_filling = true;
    m_sheet->clear();
    if (m_data.ok()) {
        for (const QString& name : m_data.sheets)
            m_sheet->addItem(name.isEmpty() ? QFileInfo(m_path).completeBaseName() : name);
        // indexOf gives -1 when the sheet that was read is not listed, and max falls back to the
        // first entry.
        m_sheet->setCurrentIndex(std::max<int>(0, int(m_data.sheets.indexOf(m_data.sheet))));
    }
    m_sheet->setEnabled(m_data.sheets.size() > 1);
    m_filling = false;
    if (!m_data.ok()) {
        m_s.prompt.warn(m_data.error);
        m_model->setPreview({});
        showSummary();
        return;
    }
    m_columns = guessColumns(target(), m_data);
    // The header row is set under m_filling so that its handler does not match the guessed columns
    // a second time; the boxes and the preview are rebuilt directly below.
    m_filling = true;
    m_headerRow->setValue(m_columns.headerRow + 1);
    m_filling = false;
    buildColumnBoxes();
    refreshPreview();
}

void ImportWindow::setHeaderRow(int row)
{
    m_headerRow->setValue(row);
}

void ImportWindow::setColumn(int field, int column)
{
    // at() throws for a field index outside the current target's fields.
    QComboBox* box = m_columnBoxes.at(size_t(field));
    box->setCurrentIndex(box->findData(column));
}

void ImportWindow::buildColumnBoxes()
{
    // Deleting the old boxes also removes them from the grid and drops their connections, before
    // the boxes for the current target are built.
    for (QComboBox* b : m_columnBoxes)
        delete b;
    for (QLabel* l : m_columnLabels)
        delete l;
    m_columnBoxes.clear();
    m_columnLabels.clear();
    const ImportTargetInfo& info = importTarget(target());
    const bool opening = target() == ImportTarget::OpeningStock;
    m_dateLabel->setVisible(opening);
    m_date->setVisible(opening);
    // When there are no rows, or the header row lies past the end, the headers list is empty and
    // the box entries show only the column letters.
    const QStringList headers = m_data.rows.empty() || size_t(m_columns.headerRow) >= m_data.rows.size()
                                    ? QStringList()
                                    : m_data.rows[size_t(m_columns.headerRow)];
    // The widest row sets how many columns are offered, so columns beyond a short header row can
    // still be chosen.
    int width = 0;
    for (const QStringList& r : m_data.rows)
        width = std::max(width, int(r.size()));
    // A mapping whose field count differs belongs to another target; it is replaced and every
    // field starts at -1, which means not imported.
    if (m_columns.columns.size() != info.fields.size())
        m_columns.columns.assign(info.fields.size(), -1);
    constexpr int kPerRow = 4;
    for (size_t f = 0; f < info.fields.size(); ++f) {
        const ImportField& field = info.fields[f];
        auto* label = new QLabel(field.caption.toString() + (field.required ? u"*:"_s : u":"_s), this);
        auto* box = new QComboBox(this);
        box->setObjectName(u"column_"_s + field.key.toString());
        box->addItem(u"(不导入)"_s, -1);
        for (int c = 0; c < width; ++c)
            box->addItem(columnName(c) + u"  "_s + headers.value(c), c);
        // A mapped column that is missing from the box makes findData return -1, and max then
        // selects "(不导入)" at index 0.
        box->setCurrentIndex(std::max(0, box->findData(m_columns.columns[f])));
        // Four fields go in each grid row, with the label and its box in neighbouring columns; for
        // example, field 5 lands in row 1, columns 2 and 3.
        const int row = int(f) / kPerRow, col = (int(f) % kPerRow) * 2;
        m_columnGrid->addWidget(label, row, col, Qt::AlignRight);
        m_columnGrid->addWidget(box, row, col + 1);
        m_columnGrid->setColumnStretch(col + 1, 1);
        connectGuarded(box, &QComboBox::currentIndexChanged, this, m_s.prompt, [this, f, box] {
            m_columns.columns[f] = box->currentData().toInt();
            refreshPreview();
        });
        m_columnLabels.push_back(label);
        m_columnBoxes.push_back(box);
    }
}

ImportProgress ImportWindow::progress(const QString& text, qint64 large)
{
    // A count below kLargeFile (rows to check, or rows to import) gets an empty callback and no
    // dialog.
    if (large < kLargeFile)
        return {};
    // The shared pointer lets the returned callback keep the dialog alive for as long as the
    // callback is held.
    auto dialog = std::make_shared<QProgressDialog>(text, u"取消"_s, 0, 1000, this);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(300);
    return [dialog](qint64 done, qint64 total) {
        // Progress is scaled to 0..1000: 500 done out of 2000 gives 250. processEvents keeps the
        // dialog painted and the cancel button working, and a false return reports that the user
        // cancelled.
        dialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
        QApplication::processEvents();
        return !dialog->wasCanceled();
    };
}

void ImportWindow::refreshPreview()
{
    if (m_path.isEmpty() || !m_data.ok()) {
        showSummary();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportPreview p =
        previewImport(m_s, target(), m_data, m_columns, progress(u"正在检查表格…"_s, qint64(m_data.rows.size())));
    QApplication::restoreOverrideCursor();
    m_model->setPreview(p);
    m_view->resizeColumnsToContents();
    // Columns are sized to their content but capped at 220 pixels, so a long cell or message does
    // not push the other columns out of sight.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_view->setColumnWidth(c, std::min(m_view->columnWidth(c), 220));
    showSummary();
}

void ImportWindow::showSummary()
{
    const ImportPreview& p = m_model->preview();
    // The import button is enabled only when the preview has no error and at least one valid row.
    m_import->setEnabled(p.error.isEmpty() && p.valid() > 0);
    if (m_path.isEmpty())
        m_summary->setText(u"请选择要导入的表格文件"_s);
    else if (!m_data.ok())
        m_summary->setText(m_data.error);
    else if (!p.error.isEmpty())
        m_summary->setText(p.error);
    else
        m_summary->setText(u"共%1行,可导入%2行,不能导入%3行"_s.arg(p.rows.size()).arg(p.valid()).arg(p.refused()));
}

bool ImportWindow::importRows()
{
    const ImportPreview& p = m_model->preview();
    // The same checks are repeated here because importRows is public and can be called without the
    // button.
    if (!p.error.isEmpty() || p.valid() == 0)
        return false;
    // When some rows are refused, the user must confirm importing the rest; declining imports
    // nothing.
    if (p.refused() > 0 && !m_s.prompt.ask(u"有%1行不能导入,只导入其余的%2行吗?"_s.arg(p.refused()).arg(p.valid())))
        return false;
    // Receipt and purchase-plan rows are not saved here: the preview goes to m_hand, when one is
    // set, and the dialog closes as accepted.
    if (p.target == ImportTarget::Receipt || p.target == ImportTarget::PurchasePlan) {
        if (m_hand)
            m_hand(p);
        accept();
        return true;
    }
    ImportHeader h;
    // The date box is shown only for opening stock, but its date is passed to every target that is
    // saved here.
    h.ondate = m_date->date();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportOutcome o = runImport(m_s, p, h, progress(u"正在导入…"_s, p.valid()));
    QApplication::restoreOverrideCursor();
    if (!o.ok)
        return false; // the save has told why
    m_s.prompt.info(u"成功导入%1行"_s.arg(o.imported) + (o.code.isEmpty() ? QString() : u",单号 "_s + o.code));
    // The rows are checked again against the data as it now stands.
    refreshPreview();
    return true;
}

void ImportWindow::exportTemplate()
{
    const ImportTargetInfo& info = importTarget(target());
    // The suggested file sits in the home folder and is named after the target's caption.
    const QString start = QDir(QDir::homePath()).filePath(info.caption.toString() + u"导入模板.xlsx"_s);
    const QString path = fileChooser().saveFile(u"导出导入模板"_s, start, u"Excel表格 (*.xlsx)"_s);
    if (path.isEmpty())
        return;
    QString error;
    if (writeImportTemplate(target(), path, &error, OwnFiles::of(m_s)))
        m_s.prompt.info(u"已经导出至文件 "_s + QDir::toNativeSeparators(path));
    else
        m_s.prompt.info(u"导出导入模板失败: "_s + error);
}

} // namespace clgl
