#include "ui/catalogue/TemplateDialogs.h"

#include "session/Session.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace clgl {

namespace {
QValidator* noSpaces(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^ ]*")), parent);
}

QDialogButtonBox* okCancel(QDialog* d, std::function<bool()> ok)
{
    auto* box = new QDialogButtonBox(d);
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, d, [d, ok] {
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
    setObjectName(QStringLiteral("TemplateNameDialog"));
    setWindowTitle(QStringLiteral("模板名称"));
    m_name = new QLineEdit(this);
    m_name->setValidator(noSpaces(m_name));
    m_file = new QLineEdit(this);
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(320);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入模版名称:"), this));
    layout->addWidget(m_name);
    layout->addWidget(new QLabel(QStringLiteral("请选择模版文件:"), this));
    layout->addLayout(fileRow);
    layout->addWidget(okCancel(this, [this] { return confirm(); }));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("请选择模版文件:"), m_s.home,
                                                       QStringLiteral("青杉模版文件 (*.lmk)"));
        if (!f.isEmpty())
            chooseFile(f);
    });
    if (const auto t = templateById(s.db, mbid)) {
        m_name->setText(t->mbmc);
        m_name->selectAll();
        chooseFile(t->path);
    }
}

void TemplateNameDialog::chooseFile(const QString& path)
{
    const auto name = templateFileChoice(m_s, path);
    m_fileName = name.value_or(QString());
    m_file->setText(name ? QDir(m_s.home).filePath(*name) : QString());
}

bool TemplateNameDialog::confirm()
{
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
    setObjectName(QStringLiteral("TemplateCategoryDialog"));
    setWindowTitle(QStringLiteral("新建下级节点"));
    m_name = new QLineEdit(this);
    m_name->setValidator(noSpaces(m_name));
    auto* path = new QLineEdit(file.categoryPath(parentId), this);
    path->setReadOnly(true);
    path->setMinimumWidth(300);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("所属上级:"), path);
    form->addRow(QStringLiteral("节点名称:"), m_name);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("新建材料节点"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, [this] { return confirm(); }));
}

bool TemplateCategoryDialog::confirm()
{
    const auto id = m_file.addCategory(m_s, m_parent, m_name->text());
    m_id = id.value_or(QString());
    return id.has_value();
}

namespace {
const QStringList kKeys = {QStringLiteral("name"),  QStringLiteral("unit"), QStringLiteral("spec"),
                           QStringLiteral("price"), QStringLiteral("dedj"), QStringLiteral("nbdj")};
const QStringList kLabels = {QStringLiteral("材料名称:"), QStringLiteral("单位:"),     QStringLiteral("型号规格:"),
                             QStringLiteral("市场单价:"), QStringLiteral("定额单价:"), QStringLiteral("内部单价:")};

QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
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
    setObjectName(QStringLiteral("TemplateMaterialDialog"));
    setWindowTitle(QStringLiteral("编辑材料信息"));
    const auto existing = id.isEmpty() ? std::nullopt : file.material(id);
    if (existing)
        m_parent = existing->pid;
    auto* path = new QLineEdit(file.categoryPath(m_parent), this);
    path->setReadOnly(true);
    path->setMinimumWidth(300);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("所属上级:"), path);
    for (int i = 0; i < kKeys.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(kKeys[i]);
        box->setValidator(i >= 3 ? static_cast<QValidator*>(new QRegularExpressionValidator(
                                       QRegularExpression(QStringLiteral("[0-9.]*")), box))
                                 : noSpaces(box));
        form->addRow(kLabels[i], box);
        m_boxes << box;
    }
    m_note = new QPlainTextEdit(this);
    m_note->setFixedHeight(60);
    form->addRow(QStringLiteral("备注:"), m_note);
    if (existing) {
        m_boxes[0]->setText(existing->name);
        m_boxes[1]->setText(existing->unit);
        m_boxes[2]->setText(existing->spec.trimmed());
        m_boxes[3]->setText(numberText(existing->price));
        m_boxes[4]->setText(numberText(existing->dedj));
        m_boxes[5]->setText(numberText(existing->nbdj));
        m_note->setPlainText(existing->note.trimmed());
    }
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("材料信息编辑"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, [this] { return confirm(); }));
}

QLineEdit* TemplateMaterialDialog::box(const QString& key) const
{
    const int i = kKeys.indexOf(key);
    return i >= 0 ? m_boxes[i] : nullptr;
}

QString TemplateMaterialDialog::materialName() const
{
    return m_boxes[0]->text().trimmed();
}

bool TemplateMaterialDialog::confirm()
{
    const TemplateMaterialInput in{m_boxes[0]->text(), m_boxes[1]->text(), m_boxes[2]->text(),   m_boxes[3]->text(),
                                   m_boxes[4]->text(), m_boxes[5]->text(), m_note->toPlainText()};
    if (m_id.isEmpty()) {
        const auto id = m_file.addMaterial(m_s, m_parent, in);
        if (id)
            m_id = *id;
        return id.has_value();
    }
    return m_file.editMaterial(m_s, m_id, in);
}

} // namespace clgl
