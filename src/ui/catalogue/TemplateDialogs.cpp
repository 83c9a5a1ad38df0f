/*
 * Three modal dialogs for template editing: a register entry (name plus .lmk file), a new category
 * under a parent, and a material with three prices. Each builds its boxes and then adds an
 * okCancel button box whose accept runs the dialog's confirm() through the guard. The dialog
 * closes only when confirm() returns true. confirm() passes the box texts to the service calls and
 * keeps what they return (saved name, new category id, material id) for the caller to read after
 * the dialog closes.
 */
#include "ui/catalogue/TemplateDialogs.h"

#include "session/Session.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/PickerField.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
QValidator* noSpaces(QObject* parent)
{
    // Only the ASCII space is refused; tabs and other whitespace characters still pass.
    return new QRegularExpressionValidator(QRegularExpression(u"[^ ]*"_s), parent);
}

QDialogButtonBox* okCancel(QDialog* d, Prompter& prompt, std::function<bool()> ok)
{
    auto* box = new QDialogButtonBox(d);
    box->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    box->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    // The lambda captures ok by value, so it outlives this helper. It runs through connectGuarded
    // with the given prompter, and a false result from ok leaves the dialog open.
    connectGuarded(box, &QDialogButtonBox::accepted, d, prompt, [d, ok] {
        if (ok())
            d->accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}
} // namespace

TemplateNameDialog::TemplateNameDialog(Session& s, int mbid, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_mbid(mbid)
{
    setObjectName(u"TemplateNameDialog"_s);
    setWindowTitle(u"模板名称"_s);
    m_name = new QLineEdit(this);
    m_name->setValidator(noSpaces(m_name));
    m_file = new QLineEdit(this);
    markPickerOnly(m_file);
    m_file->setMinimumWidth(320);
    auto* browse = new QToolButton(this);
    browse->setText(u"..."_s);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"请输入模版名称:"_s, this));
    layout->addWidget(m_name);
    layout->addWidget(new QLabel(u"请选择模版文件:"_s, this));
    layout->addLayout(fileRow);
    layout->addWidget(okCancel(this, m_s.prompt, [this] { return confirm(); }));
    connectGuarded(browse, &QToolButton::clicked, this, m_s.prompt, [this] {
        const QString f = fileChooser().openFile(u"请选择模版文件:"_s, m_s.home, u"青杉模版文件 (*.lmk)"_s);
        if (!f.isEmpty())
            chooseFile(f);
    });
    // When templateById finds the entry, its name is preselected and its stored path goes through
    // chooseFile, so the file box shows the same form as after a fresh pick.
    if (const auto t = templateById(s.db, mbid)) {
        m_name->setText(t->mbmc);
        m_name->selectAll();
        chooseFile(t->path);
    }
}

void TemplateNameDialog::chooseFile(const QString& path)
{
    // templateFileChoice decides the stored file name. When it gives none, both the remembered
    // name and the shown path are cleared, so confirm() then passes an empty file name. Otherwise
    // the box shows the name joined to the session's home folder.
    const auto name = templateFileChoice(m_s, path);
    m_fileName = name.value_or(QString());
    m_file->setText(name ? QDir(m_s.home).filePath(*name) : QString());
}

bool TemplateNameDialog::confirm()
{
    // mbid 0 means a new entry, added through addTemplate; any other mbid changes that entry. On
    // success the trimmed name is kept for savedName(). On failure the name is reselected, so
    // retyping replaces it.
    const bool ok = m_mbid == 0 ? addTemplate(m_s, m_name->text(), m_fileName).has_value()
                                : changeTemplate(m_s, m_mbid, m_name->text(), m_fileName);
    if (ok)
        m_saved = m_name->text().trimmed();
    else
        m_name->selectAll();
    return ok;
}

TemplateCategoryDialog::TemplateCategoryDialog(Session& s, TemplateFile& file, const QString& parentId, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_file(file)
    , m_parent(parentId)
{
    setObjectName(u"TemplateCategoryDialog"_s);
    setWindowTitle(u"新建下级节点"_s);
    m_name = new QLineEdit(this);
    m_name->setValidator(noSpaces(m_name));
    auto* path = new QLineEdit(file.categoryPath(parentId), this);
    path->setReadOnly(true);
    path->setMinimumWidth(300);
    auto* form = new QFormLayout;
    form->addRow(u"所属上级:"_s, path);
    form->addRow(u"节点名称:"_s, m_name);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(u"新建材料节点"_s, this);
    heading->setStyleSheet(u"font-weight: bold"_s);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, m_s.prompt, [this] { return confirm(); }));
}

bool TemplateCategoryDialog::confirm()
{
    // The id is kept only on success; after a failed add newId() stays empty and the dialog stays
    // open.
    const auto id = m_file.addCategory(m_s, m_parent, m_name->text());
    m_id = id.value_or(QString());
    return id.has_value();
}

namespace {
// kKeys and kLabels run in parallel, and their order fixes the m_boxes indexes: 0 to 2 are text
// fields and 3 to 5 are the three prices.
const QStringList kKeys = {u"name"_s, u"unit"_s, u"spec"_s, u"price"_s, u"dedj"_s, u"nbdj"_s};
const QStringList kLabels = {u"材料名称:"_s, u"单位:"_s,     u"型号规格:"_s,
                             u"市场单价:"_s, u"定额单价:"_s, u"内部单价:"_s};

// Prices: two decimals; a price never set stays empty.
QString money(const QVariant& v)
{
    return v.isNull() ? QString() : numfmt::money(v.toDouble());
}
} // namespace

TemplateMaterialDialog::TemplateMaterialDialog(Session& s, TemplateFile& file, const QString& parentId,
                                               const QString& id, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_file(file)
    , m_parent(parentId)
    , m_id(id)
{
    setObjectName(u"TemplateMaterialDialog"_s);
    setWindowTitle(u"编辑材料信息"_s);
    // For an existing material, its own pid replaces the parentId argument, so callers editing a
    // material may pass an empty parent.
    const auto existing = id.isEmpty() ? std::nullopt : file.material(id);
    if (existing)
        m_parent = existing->pid;
    auto* path = new QLineEdit(file.categoryPath(m_parent), this);
    path->setReadOnly(true);
    path->setMinimumWidth(300);
    auto* form = new QFormLayout;
    form->addRow(u"所属上级:"_s, path);
    for (int i = 0; i < kKeys.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(kKeys[i]);
        // Price boxes take only digits and dots, so text with several dots still passes. The text
        // boxes refuse spaces.
        box->setValidator(
            i >= 3 ? static_cast<QValidator*>(new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), box))
                   : noSpaces(box));
        form->addRow(kLabels[i], box);
        m_boxes << box;
    }
    m_note = new QPlainTextEdit(this);
    m_note->setFixedHeight(60);
    form->addRow(u"备注:"_s, m_note);
    if (existing) {
        m_boxes[0]->setText(existing->name);
        m_boxes[1]->setText(existing->unit);
        // Spec and note are shown trimmed, while name and unit appear as stored.
        m_boxes[2]->setText(existing->spec.trimmed());
        m_boxes[3]->setText(money(existing->price));
        m_boxes[4]->setText(money(existing->dedj));
        m_boxes[5]->setText(money(existing->nbdj));
        m_note->setPlainText(existing->note.trimmed());
    }
    for (int i = 3; i <= 5; ++i)
        numfmt::alignNumber(m_boxes[i]);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(u"材料信息编辑"_s, this);
    heading->setStyleSheet(u"font-weight: bold"_s);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, m_s.prompt, [this] { return confirm(); }));
}

QLineEdit* TemplateMaterialDialog::box(const QString& key) const
{
    const int i = kKeys.indexOf(key);
    // An unknown key gives nullptr.
    return i >= 0 ? m_boxes[i] : nullptr;
}

QString TemplateMaterialDialog::materialName() const
{
    return m_boxes[0]->text().trimmed();
}

bool TemplateMaterialDialog::confirm()
{
    // The texts are passed untrimmed, in kKeys order followed by the note; no checking or number
    // conversion happens here.
    const TemplateMaterialInput in{m_boxes[0]->text(), m_boxes[1]->text(), m_boxes[2]->text(),   m_boxes[3]->text(),
                                   m_boxes[4]->text(), m_boxes[5]->text(), m_note->toPlainText()};
    // An empty m_id means a new material. After a successful add, m_id holds the new id, so a
    // second confirm() on the same dialog edits instead of adding again.
    if (m_id.isEmpty()) {
        const auto id = m_file.addMaterial(m_s, m_parent, in);
        if (id)
            m_id = *id;
        return id.has_value();
    }
    return m_file.editMaterial(m_s, m_id, in);
}

} // namespace clgl
