/*
 * Edits a project's detail fields in a two-column form, either to create a project or to change
 * the session's current one. build makes one editor per detail key from its DetailField and
 * records it in m_editors; load fills the editors from the database or from defaults while
 * m_loading mutes change tracking; typedDetails reads them back, and onSave hands the result to
 * createProject or updateProject. The warehouse and template keep side state (a hidden id box and
 * m_template) that setWarehouse, templateChosen and setTemplateFile hold in step with their
 * visible editors.
 */
#include "ui/projects/Frminf.h"

#include "session/Session.h"
#include "ui/projects/FrmXCK.h"
#include "ui/projects/FrmXM.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/session/Application.h"
#include "ui/session/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace clgl {

namespace {
// Empty-date sentinel: as the editors' minimum date it makes QDateEdit show the blank special
// value text, and typedDetails turns it back into an invalid QDate.
const QDate kNoDate(1900, 1, 1);

// Keys of the left column, top to bottom; each key's index is its grid row, so reordering moves
// the field on screen.
const QStringList& leftColumn()
{
    static const QStringList keys = {QStringLiteral("xmmc"), QStringLiteral("ckmc"), QStringLiteral("kgrq"),
                                     QStringLiteral("mbmc"), QStringLiteral("djsb"), QStringLiteral("jzmj"),
                                     QStringLiteral("dw"),   QStringLiteral("gclx"), QStringLiteral("jglx"),
                                     QStringLiteral("ds"),   QStringLiteral("cs"),   QStringLiteral("zjlj"),
                                     QStringLiteral("sgt"),  QStringLiteral("xkz"),  QStringLiteral("jgrq")};
    return keys;
}
const QStringList& rightColumn()
{
    static const QStringList keys = {QStringLiteral("jsdd"), QStringLiteral("sgdw"), QStringLiteral("fzr"),
                                     QStringLiteral("lxfc"), QStringLiteral("dwzh"), QStringLiteral("sjdw"),
                                     QStringLiteral("jldw"), QStringLiteral("jsdw"), QStringLiteral("htbh"),
                                     QStringLiteral("htje"), QStringLiteral("jsje"), QStringLiteral("sgys"),
                                     QStringLiteral("gcys"), QStringLiteral("nbbh"), QStringLiteral("note")};
    return keys;
}

// Builds the input filter for a line edit from its field kind; the validator is parented to the
// line edit and deleted with it. Any other kind only refuses whitespace, and Prefix accepts at
// most four characters.
QValidator* validatorFor(DetailKind kind, QObject* parent)
{
    QString re;
    switch (kind) {
    case DetailKind::Digits:
        re = QStringLiteral("[0-9]*");
        break;
    case DetailKind::Decimal:
        re = QStringLiteral("[0-9.]*");
        break;
    case DetailKind::Prefix: // printable single-byte characters except the space and "."
        re = QStringLiteral("[!-\\-/-~]{0,4}");
        break;
    default:
        re = QStringLiteral("[^\\s]*");
    }
    return new QRegularExpressionValidator(QRegularExpression(re), parent);
}
} // namespace

Frminf::Frminf(Session& s, Application* app, Mode mode, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_app(app)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("Frminf"));
    setWindowTitle(QStringLiteral("工程项目详细信息"));
    // build must run first because load looks up the editors it creates.
    build();
    load();
}

QLineEdit* Frminf::text(const QString& key) const
{
    return qobject_cast<QLineEdit*>(editor(key));
}
QComboBox* Frminf::combo(const QString& key) const
{
    return qobject_cast<QComboBox*>(editor(key));
}
QDateEdit* Frminf::date(const QString& key) const
{
    return qobject_cast<QDateEdit*>(editor(key));
}

void Frminf::build()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setColumnMinimumWidth(2, 24);
    // Puts the label in column col and the editor in col + 1 of the given row; column 2 stays
    // empty as the 24-pixel gap between the halves. Required fields get a red label.
    auto place = [&](const QString& key, int row, int col) {
        const DetailField* f = detailField(key);
        auto* label = new QLabel(f->label, this);
        if (f->required)
            label->setStyleSheet(QStringLiteral("color: red;"));
        grid->addWidget(label, row, col, Qt::AlignRight);
        QWidget* ed = nullptr;
        QHBoxLayout* withButton = nullptr;
        switch (f->kind) {
        case DetailKind::Choice: {
            auto* c = new QComboBox(this);
            c->addItems(f->choices);
            // No initial selection, so an unset field reads back as empty text rather than the
            // first choice.
            c->setCurrentIndex(-1);
            connect(c, &QComboBox::currentIndexChanged, this, &Frminf::markChanged);
            ed = c;
            break;
        }
        case DetailKind::Date: {
            auto* d = new QDateEdit(this);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("yyyy-M-d"));
            d->setMinimumDate(kNoDate);
            d->setSpecialValueText(QStringLiteral(" "));
            d->setDate(kNoDate);
            connect(d, &QDateEdit::dateChanged, this, &Frminf::markChanged);
            ed = d;
            break;
        }
        case DetailKind::Template: {
            auto* c = new QComboBox(this);
            // Picking an entry resolves it to a template id and path in templateChosen; load fills
            // the list.
            connect(c, &QComboBox::currentIndexChanged, this, &Frminf::templateChosen);
            m_pickFile = new QPushButton(QStringLiteral("..."), this);
            m_pickFile->setObjectName(QStringLiteral("templateFile"));
            m_pickFile->setFixedWidth(32);
            connect(m_pickFile, &QPushButton::clicked, this, [this] {
                const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("所用模板"), m_s.home,
                                                                  QStringLiteral("青杉模版文件 (*.lmk)"));
                if (!file.isEmpty())
                    setTemplateFile(file);
            });
            withButton = new QHBoxLayout;
            withButton->addWidget(c, 1);
            withButton->addWidget(m_pickFile);
            ed = c;
            break;
        }
        case DetailKind::Warehouse: {
            // The visible box only shows the warehouse name and is read-only; the id that gets
            // saved lives in the hidden m_warehouseId.
            auto* box = new QLineEdit(QStringLiteral("选择隶属仓库"), this);
            box->setReadOnly(true);
            m_warehouseId = new QLineEdit(this);
            m_warehouseId->setVisible(false);
            m_pickWarehouse = new QPushButton(QStringLiteral("..."), this);
            m_pickWarehouse->setObjectName(QStringLiteral("warehouse"));
            m_pickWarehouse->setFixedWidth(32);
            connect(m_pickWarehouse, &QPushButton::clicked, this, [this] {
                if (const auto w = FrmXCK::pick(m_s, this))
                    setWarehouse(w->id, w->name);
            });
            withButton = new QHBoxLayout;
            withButton->addWidget(box, 1);
            withButton->addWidget(m_pickWarehouse);
            ed = box;
            break;
        }
        default: {
            // Every remaining kind becomes a validated line edit; a maxLength of zero or less
            // keeps the line edit's default limit.
            auto* line = new QLineEdit(this);
            line->setValidator(validatorFor(f->kind, line));
            if (f->maxLength > 0)
                line->setMaxLength(f->maxLength);
            if (f->kind == DetailKind::Prefix)
                connect(line, &QLineEdit::editingFinished, line, [line] { line->setText(line->text().toUpper()); });
            connect(line, &QLineEdit::textEdited, this, &Frminf::markChanged);
            ed = line;
        }
        }
        // The key serves as object name and m_editors key, which editor(), load and typedDetails
        // rely on.
        ed->setObjectName(key);
        ed->setMinimumWidth(170);
        m_editors.insert(key, ed);
        if (withButton)
            grid->addLayout(withButton, row, col + 1);
        else
            grid->addWidget(ed, row, col + 1);
    };
    // Fifteen keys per column fill rows 0 to 14 on both sides.
    for (int i = 0; i < leftColumn().size(); ++i)
        place(leftColumn().at(i), i, 0);
    for (int i = 0; i < rightColumn().size(); ++i)
        place(rightColumn().at(i), i, 3);

    auto* hint = new QLabel(QStringLiteral("注：红色标题项为必填项,其他为选填项"), this);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setVisible(false);
    m_save = new QPushButton(QStringLiteral("保 存"), this);
    m_save->setObjectName(QStringLiteral("save"));
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Without auto-default, Enter in a field does not press Save or Cancel.
    for (QPushButton* b : {m_save, cancel})
        b->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &Frminf::onSave);
    connect(cancel, &QPushButton::clicked, this, &Frminf::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(m_save);
    bottom->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(m_progress);
    lay->addLayout(bottom);
}

void Frminf::load()
{
    // While set, markChanged ignores the signals fired by filling the editors, so Save stays as
    // load leaves it.
    m_loading = true;
    auto* tpl = combo(QStringLiteral("mbmc"));
    // Each template item holds its name as text and its id as item data, which templateChosen
    // reads back.
    for (const TemplateChoice& t : listTemplates(m_s.db))
        tpl->addItem(t.mbmc, t.mbid);
    tpl->setCurrentIndex(-1);

    if (m_mode == ProjectDetails) {
        const clgl::ProjectDetails d = loadProjectDetails(m_s.db, m_s.ssgc.toInt());
        for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
            const QString& key = it.key();
            // ckmc and mbmc are skipped here because setWarehouse and the template lookup below
            // fill them from ssck and mbid.
            if (auto* line = qobject_cast<QLineEdit*>(it.value()); line && key != QStringLiteral("ckmc"))
                line->setText(d.value(key));
            else if (auto* dt = qobject_cast<QDateEdit*>(it.value()))
                dt->setDate(d.dates.value(key).isValid() ? d.dates.value(key) : kNoDate);
            else if (auto* c = qobject_cast<QComboBox*>(it.value()); c && key != QStringLiteral("mbmc"))
                c->setCurrentIndex(c->findText(d.value(key)));
        }
        setWarehouse(d.value(QStringLiteral("ssck")).toInt(), d.value(QStringLiteral("ckmc")));
        // A stored template id missing from the list is appended so the project still shows its
        // template; e.g. after three listed templates it lands at index 3.
        int index = tpl->findData(d.value(QStringLiteral("mbid")));
        if (index < 0) {
            tpl->addItem(d.value(QStringLiteral("mbmc")), d.value(QStringLiteral("mbid")));
            index = tpl->count() - 1;
        }
        // This runs templateChosen, which sets m_template while change tracking is still muted.
        tpl->setCurrentIndex(index);
        lockFixedFields();
        m_save->setEnabled(false);
    } else {
        for (auto* dt : findChildren<QDateEdit*>())
            dt->setDate(m_s.clock.today());
        // When qslb is non-zero and the session has a warehouse, the new project is tied to it and
        // the picker is disabled.
        if (m_s.qslb != 0 && m_s.ssck > 0) {
            setWarehouse(m_s.ssck, m_s.warehouseName);
            m_pickWarehouse->setEnabled(false);
        }
    }
    m_loading = false;
}

// Keeps the warehouse, template and djsb of an existing project from being edited.
void Frminf::lockFixedFields()
{
    m_pickWarehouse->setEnabled(false);
    m_pickFile->setEnabled(false);
    combo(QStringLiteral("mbmc"))->setEnabled(false);
    text(QStringLiteral("djsb"))->setReadOnly(true);
}

void Frminf::markChanged()
{
    if (!m_loading)
        m_save->setEnabled(true);
}

// An id of zero or less clears the hidden id and restores the placeholder, which typedDetails then
// does not save as a name.
void Frminf::setWarehouse(int id, const QString& name)
{
    text(QStringLiteral("ckmc"))->setText(id > 0 ? name : QStringLiteral("选择隶属仓库"));
    m_warehouseId->setText(id > 0 ? QString::number(id) : QString());
    markChanged();
}

void Frminf::templateChosen(int index)
{
    auto* c = combo(QStringLiteral("mbmc"));
    // No selection clears the chosen template entirely.
    if (index < 0) {
        m_template = {};
        return;
    }
    const QString mbid = c->itemData(index).toString();
    if (mbid.isEmpty())
        return; // a file chosen with the button keeps its path
    // The path comes from the listed template whose id and name both match; with several matches
    // the last wins, and none leaves it empty.
    m_template = {mbid, c->itemText(index), {}};
    for (const TemplateChoice& t : listTemplates(m_s.db)) {
        if (t.mbid == mbid && t.mbmc == m_template.mbmc)
            m_template.path = t.path;
    }
    markChanged();
}

void Frminf::setTemplateFile(const QString& path)
{
    auto* c = combo(QStringLiteral("mbmc"));
    const QString name = QFileInfo(path).completeBaseName();
    m_template = {QString(), name, path};
    // Signals are blocked so templateChosen does not run for the new item; m_template is already
    // set directly above.
    c->blockSignals(true);
    c->addItem(name, QString());
    c->setCurrentIndex(c->count() - 1);
    c->blockSignals(false);
    markChanged();
}

// The hash is walked in no fixed order, which is harmless since each key is written once; the
// entries after the loop override ckmc, mbmc and mbid and add ssck.
clgl::ProjectDetails Frminf::typedDetails() const
{
    clgl::ProjectDetails d;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            d.text.insert(it.key(), line->text());
        else if (auto* dt = qobject_cast<QDateEdit*>(it.value()))
            d.dates.insert(it.key(), dt->date() == kNoDate ? QDate() : dt->date());
        else if (auto* c = qobject_cast<QComboBox*>(it.value()))
            d.text.insert(it.key(), c->currentText());
    }
    const bool noWarehouse = m_warehouseId->text().isEmpty();
    // Without an id the placeholder text is dropped rather than saved as a name.
    d.text.insert(QStringLiteral("ckmc"), noWarehouse ? QString() : text(QStringLiteral("ckmc"))->text());
    d.text.insert(QStringLiteral("ssck"), m_warehouseId->text());
    d.text.insert(QStringLiteral("mbmc"), m_template.mbmc);
    d.text.insert(QStringLiteral("mbid"), m_template.mbid);
    return d;
}

void Frminf::onSave()
{
    const clgl::ProjectDetails d = typedDetails();
    DetailsOutcome o;
    if (m_mode == NewProject) {
        // repaint draws the bar at once so progress shows while createProject is running.
        auto progress = [this](int p) {
            m_progress->setVisible(true);
            m_progress->setValue(p);
            m_progress->repaint();
        };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // On an exception the cursor and bar are restored before it propagates to the caller.
        try {
            o = createProject(m_s, d, m_template, progress);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            m_progress->setVisible(false);
            throw;
        }
        QApplication::restoreOverrideCursor();
        m_progress->setVisible(false);
    } else {
        o = updateProject(m_s, m_s.ssgc.toInt(), d);
    }
    // A failed check names the key of the offending field in o.focus; its editor, if it has one,
    // gets focus.
    if (!o.saved) {
        if (QWidget* w = editor(o.focus))
            w->setFocus();
        return;
    }
    // The main window title shows the project name only when qslb is non-zero.
    if (m_mode == ProjectDetails && m_s.qslb != 0 && m_app && m_app->mainWindow())
        m_app->mainWindow()->setWindowTitle(QStringLiteral("青杉材料管理  当前工程:(") + m_s.projectName + u')');
    // The dialog closes before the project window or the operators window opens.
    QDialog::accept();
    if (o.openNow && m_app)
        showProjectWindow(*m_app);
    if (o.configureOperators && FrmXM::operatorsWindow())
        FrmXM::operatorsWindow()(parentWidget(), m_s, o.xmid, d.value(QStringLiteral("xmmc")).trimmed());
}

void Frminf::reject()
{
    // Cancel and Escape both arrive here, and the dialog closes only after the user confirms.
    if (m_s.prompt.ask(QStringLiteral("确定要退出本窗口吗?")))
        QDialog::reject();
}

} // namespace clgl
