/*
 * Edits a project's detail fields in a two-column form, either to create a project or to change
 * the project m_project. build makes one editor per detail key and files it in m_editors, load
 * fills them from loadProjectDetails or from defaults while m_loading mutes change tracking,
 * typedDetails reads them back, and onSave passes the result to createProject or updateProject.
 * User-triggered slots are connected through connectGuarded with the session prompt, and service
 * calls in onSave run inside guard, whose result says whether they completed. m_changed and the
 * typed-field check decide whether closing asks first.
 */
#include "ui/projects/ProjectDetailsWindow.h"

#include "ui/widgets/Closing.h"
#include "ui/widgets/Guard.h"

#include "session/Session.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/projects/ProjectsWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/PickerField.h"
#include "ui/widgets/WarehousePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Empty-date sentinel: as the minimum date it shows the blank special value text, and typedDetails
// maps it back to an invalid QDate.
const QDate kNoDate(1900, 1, 1);

// Row order of the left column; each key's index is its grid row.
const QStringList& leftColumn()
{
    static const QStringList keys = {u"xmmc"_s, u"ckmc"_s, u"kgrq"_s, u"mbmc"_s, u"djsb"_s,
                                     u"jzmj"_s, u"dw"_s,   u"gclx"_s, u"jglx"_s, u"ds"_s,
                                     u"cs"_s,   u"zjlj"_s, u"sgt"_s,  u"xkz"_s,  u"jgrq"_s};
    return keys;
}
const QStringList& rightColumn()
{
    static const QStringList keys = {u"jsdd"_s, u"sgdw"_s, u"fzr"_s,  u"lxfc"_s, u"dwzh"_s,
                                     u"sjdw"_s, u"jldw"_s, u"jsdw"_s, u"htbh"_s, u"htje"_s,
                                     u"jsje"_s, u"sgys"_s, u"gcys"_s, u"nbbh"_s, u"note"_s};
    return keys;
}

// Filters typed text by field kind; the validator belongs to the line edit. Any other kind only
// refuses whitespace, and Prefix accepts at most four characters.
QValidator* validatorFor(DetailKind kind, QObject* parent)
{
    QString re;
    switch (kind) {
    case DetailKind::Digits:
        re = u"[0-9]*"_s;
        break;
    case DetailKind::Decimal:
        re = u"[0-9.]*"_s;
        break;
    case DetailKind::Prefix: // printable single-byte characters except the space and "."
        re = u"[!-\\-/-~]{0,4}"_s;
        break;
    default:
        re = u"[^\\s]*"_s;
    }
    return new QRegularExpressionValidator(QRegularExpression(re), parent);
}
} // namespace

ProjectDetailsWindow::ProjectDetailsWindow(Session& s, Application* app, Mode mode, ProjectId project, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_app(app)
    , m_mode(mode)
    , m_project(project)
{
    setObjectName(u"Frminf"_s);
    setWindowTitle(u"工程项目详细信息"_s);
    // load relies on the editors that build creates.
    build();
    load();
}

QLineEdit* ProjectDetailsWindow::text(const QString& key) const
{
    return qobject_cast<QLineEdit*>(editor(key));
}
QComboBox* ProjectDetailsWindow::combo(const QString& key) const
{
    return qobject_cast<QComboBox*>(editor(key));
}
QDateEdit* ProjectDetailsWindow::date(const QString& key) const
{
    return qobject_cast<QDateEdit*>(editor(key));
}

void ProjectDetailsWindow::build()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setColumnMinimumWidth(2, 24);
    // Two label/editor column pairs, 0-1 and 3-4, with column 2 held at 24 pixels as a gap;
    // required fields get a red label.
    auto place = [&](const QString& key, int row, int col) {
        const DetailField* f = detailField(key);
        auto* label = new QLabel(f->label, this);
        if (f->required)
            label->setStyleSheet(u"color: red;"_s);
        grid->addWidget(label, row, col, Qt::AlignRight);
        QWidget* ed = nullptr;
        QHBoxLayout* withButton = nullptr;
        switch (f->kind) {
        case DetailKind::Choice: {
            auto* c = new QComboBox(this);
            c->addItems(f->choices);
            // No initial selection, so an unset field reads back as empty text.
            c->setCurrentIndex(-1);
            connectGuarded(c, &QComboBox::currentIndexChanged, this, m_s.prompt, &ProjectDetailsWindow::markChanged);
            ed = c;
            break;
        }
        case DetailKind::Date: {
            auto* d = new QDateEdit(this);
            d->setCalendarPopup(true);
            d->setDisplayFormat(u"yyyy-M-d"_s);
            d->setMinimumDate(kNoDate);
            d->setSpecialValueText(u" "_s);
            d->setDate(kNoDate);
            connectGuarded(d, &QDateEdit::dateChanged, this, m_s.prompt, &ProjectDetailsWindow::markChanged);
            ed = d;
            break;
        }
        case DetailKind::Template: {
            auto* c = new QComboBox(this);
            // templateChosen turns the picked entry into m_template; load fills the list.
            connectGuarded(c, &QComboBox::currentIndexChanged, this, m_s.prompt, &ProjectDetailsWindow::templateChosen);
            m_pickFile = new QPushButton(u"..."_s, this);
            m_pickFile->setObjectName(u"templateFile"_s);
            m_pickFile->setFixedWidth(32);
            connectGuarded(m_pickFile, &QPushButton::clicked, this, m_s.prompt, [this] {
                const QString file = fileChooser().openFile(u"所用模板"_s, m_s.home, u"青杉模版文件 (*.lmk)"_s);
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
            auto* box = new QLineEdit(u"选择隶属仓库"_s, this);
            // Shows only the warehouse name; the id that is saved sits in the hidden
            // m_warehouseId.
            markPickerOnly(box);
            m_warehouseId = new QLineEdit(this);
            m_warehouseId->setVisible(false);
            m_pickWarehouse = new QPushButton(u"..."_s, this);
            m_pickWarehouse->setObjectName(u"warehouse"_s);
            m_pickWarehouse->setFixedWidth(32);
            connectGuarded(m_pickWarehouse, &QPushButton::clicked, this, m_s.prompt, [this] {
                if (const auto w = WarehousePicker::pick(m_s, this))
                    setWarehouse(w->id, w->name);
            });
            withButton = new QHBoxLayout;
            withButton->addWidget(box, 1);
            withButton->addWidget(m_pickWarehouse);
            ed = box;
            break;
        }
        // Remaining kinds become a line edit with a kind-based validator; maxLength applies only
        // when positive.
        default: {
            auto* line = new QLineEdit(this);
            line->setValidator(validatorFor(f->kind, line));
            if (f->maxLength > 0)
                line->setMaxLength(f->maxLength);
            if (f->kind == DetailKind::Prefix)
                connect(line, &QLineEdit::editingFinished, line, [line] { line->setText(line->text().toUpper()); });
            connectGuarded(line, &QLineEdit::textEdited, this, m_s.prompt, &ProjectDetailsWindow::markChanged);
            ed = line;
        }
        }
        // editor(), load and typedDetails find fields by this key.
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

    auto* hint = new QLabel(u"注：红色标题项为必填项,其他为选填项"_s, this);
    hint->setStyleSheet(u"color: red;"_s);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setVisible(false);
    m_save = new QPushButton(u"保 存"_s, this);
    m_save->setObjectName(u"save"_s);
    auto* cancel = new QPushButton(u"取 消"_s, this);
    cancel->setObjectName(u"cancel"_s);
    // Off so Enter in a field does not trigger Save or Cancel.
    for (QPushButton* b : {m_save, cancel})
        b->setAutoDefault(false);
    connectGuarded(m_save, &QPushButton::clicked, this, m_s.prompt, &ProjectDetailsWindow::onSave);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &ProjectDetailsWindow::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(m_save);
    bottom->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(m_progress);
    lay->addLayout(bottom);
}

void ProjectDetailsWindow::load()
{
    // Mutes markChanged while editors are filled, so neither Save nor m_changed reflects loading.
    m_loading = true;
    auto* tpl = combo(u"mbmc"_s);
    for (const TemplateChoice& t : listTemplates(m_s.db))
        tpl->addItem(t.mbmc, t.mbid);
    tpl->setCurrentIndex(-1);

    if (m_mode == ProjectDetails) {
        const clgl::ProjectDetails d = loadProjectDetails(m_s.db, m_project);
        for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
            const QString& key = it.key();
            // ckmc and mbmc are skipped: setWarehouse and the template lookup below fill them from
            // ssck and mbid.
            if (auto* line = qobject_cast<QLineEdit*>(it.value()); line && key != u"ckmc"_s)
                line->setText(d.value(key));
            else if (auto* dt = qobject_cast<QDateEdit*>(it.value()))
                dt->setDate(d.dates.value(key).isValid() ? d.dates.value(key) : kNoDate);
            else if (auto* c = qobject_cast<QComboBox*>(it.value()); c && key != u"mbmc"_s)
                c->setCurrentIndex(c->findText(d.value(key)));
        }
        setWarehouse(d.value(u"ssck"_s).toInt(), d.value(u"ckmc"_s));
        // An id missing from the current template list is appended as a new item, e.g. at index 3
        // after three listed ones, so the saved template still shows.
        int index = tpl->findData(d.value(u"mbid"_s));
        if (index < 0) {
            tpl->addItem(d.value(u"mbmc"_s), d.value(u"mbid"_s));
            index = tpl->count() - 1;
        }
        // This runs templateChosen, setting m_template while change tracking is muted.
        tpl->setCurrentIndex(index);
        lockFixedFields();
        // Save stays off until the user changes something.
        m_save->setEnabled(false);
    } else {
        for (auto* dt : findChildren<QDateEdit*>())
            dt->setDate(m_s.clock.today());
        // With qslb non-zero and a session warehouse, the new project is fixed to that warehouse.
        if (m_s.qslb != 0 && m_s.project.ssck > 0) {
            setWarehouse(m_s.project.ssck, m_s.project.warehouseName);
            m_pickWarehouse->setEnabled(false);
        }
        // With one template there is nothing to choose: a new project starts on it.
        if (tpl->count() == 1)
            tpl->setCurrentIndex(0);
    }
    m_loading = false;
}

// Locks the warehouse, template and djsb fields of an existing project.
void ProjectDetailsWindow::lockFixedFields()
{
    m_pickWarehouse->setEnabled(false);
    m_pickFile->setEnabled(false);
    combo(u"mbmc"_s)->setEnabled(false);
    text(u"djsb"_s)->setReadOnly(true);
}

void ProjectDetailsWindow::markChanged()
{
    // m_changed feeds the close confirmation in reject; Save is enabled on the first real change.
    if (!m_loading) {
        m_save->setEnabled(true);
        m_changed = true;
    }
}

// An id of zero or less clears the hidden id and shows the placeholder, which typedDetails then
// does not save as a name.
void ProjectDetailsWindow::setWarehouse(int id, const QString& name)
{
    text(u"ckmc"_s)->setText(id > 0 ? name : u"选择隶属仓库"_s);
    m_warehouseId->setText(id > 0 ? QString::number(id) : QString());
    markChanged();
}

void ProjectDetailsWindow::templateChosen(int index)
{
    auto* c = combo(u"mbmc"_s);
    // Clearing the selection clears m_template.
    if (index < 0) {
        m_template = {};
        return;
    }
    const QString mbid = c->itemData(index).toString();
    if (mbid.isEmpty())
        return; // a file chosen with the button keeps its path
    m_template = {mbid, c->itemText(index), {}};
    // Takes the path of the listed template matching both id and name; the last match wins and no
    // match leaves it empty.
    for (const TemplateChoice& t : listTemplates(m_s.db)) {
        if (t.mbid == mbid && t.mbmc == m_template.mbmc)
            m_template.path = t.path;
    }
    markChanged();
}

void ProjectDetailsWindow::setTemplateFile(const QString& path)
{
    auto* c = combo(u"mbmc"_s);
    const QString name = QFileInfo(path).completeBaseName();
    m_template = {QString(), name, path};
    // Blocked so templateChosen does not run for the added item; m_template is already set above.
    c->blockSignals(true);
    c->addItem(name, QString());
    c->setCurrentIndex(c->count() - 1);
    c->blockSignals(false);
    markChanged();
}

clgl::ProjectDetails ProjectDetailsWindow::typedDetails() const
{
    clgl::ProjectDetails d;
    // Hash order does not matter since each key is written once; afterwards ckmc, mbmc and mbid
    // are overridden and ssck is added from the side state.
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            d.text.insert(it.key(), line->text());
        else if (auto* dt = qobject_cast<QDateEdit*>(it.value()))
            d.dates.insert(it.key(), dt->date() == kNoDate ? QDate() : dt->date());
        else if (auto* c = qobject_cast<QComboBox*>(it.value()))
            d.text.insert(it.key(), c->currentText());
    }
    // With no id the placeholder text is dropped rather than saved.
    const bool noWarehouse = m_warehouseId->text().isEmpty();
    d.text.insert(u"ckmc"_s, noWarehouse ? QString() : text(u"ckmc"_s)->text());
    d.text.insert(u"ssck"_s, m_warehouseId->text());
    d.text.insert(u"mbmc"_s, m_template.mbmc);
    d.text.insert(u"mbid"_s, m_template.mbid);
    return d;
}

void ProjectDetailsWindow::onSave()
{
    const clgl::ProjectDetails d = typedDetails();
    DetailsOutcome o;
    if (m_mode == NewProject) {
        auto progress = [this](int p) {
            m_progress->setVisible(true);
            m_progress->setValue(p);
            // repaint draws the bar immediately while createProject is running.
            m_progress->repaint();
        };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The cursor and bar are reset whatever guard reports; if the call did not complete, the
        // dialog stays open.
        const bool done = guard(m_s.prompt, [&] { o = createProject(m_s, d, m_template, progress); });
        QApplication::restoreOverrideCursor();
        m_progress->setVisible(false);
        if (!done)
            return;
    } else if (!guard(m_s.prompt, [&] { o = updateProject(m_s, m_project, d); })) {
        return;
    }
    // A rejected field's key is in o.focus; its editor, if any, gets focus.
    if (!o.saved) {
        if (QWidget* w = editor(o.focus))
            w->setFocus();
        return;
    }
    // m_changed is cleared after a successful save, together with markFieldsSaved, so the close
    // check starts over.
    m_changed = false;
    markFieldsSaved(this);
    // The title is refreshed only when the edited project is the session's open one and qslb is
    // non-zero.
    if (m_mode == ProjectDetails && m_project == m_s.project.ssgc && m_s.qslb != 0 && m_app && m_app->mainWindow())
        m_app->mainWindow()->setWindowTitle(u"青杉材料管理  当前工程:("_s + m_s.project.name + u')');
    // The dialog closes before any follow-up window opens.
    QDialog::accept();
    if (o.openNow && m_app)
        showProjectWindow(*m_app);
    if (o.configureOperators && ProjectsWindow::operatorsWindow())
        ProjectsWindow::operatorsWindow()(parentWidget(), m_s, o.xmid, d.value(u"xmmc"_s).trimmed());
}

// Cancel and Escape arrive here; mayClose is told whether anything changed or was typed and
// decides whether to close.
void ProjectDetailsWindow::reject()
{
    if (mayClose(m_s.prompt, m_changed || anyTypedField(this)))
        QDialog::reject();
}

} // namespace clgl
