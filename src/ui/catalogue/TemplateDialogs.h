#pragma once

#include "catalogue/TemplateService.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace clgl {

struct Session;

// "模板名称": the name and file of a register entry (new when mbid is 0).
class TemplateNameDialog : public QDialog {
    Q_OBJECT
public:
    TemplateNameDialog(Session& s, int mbid, QWidget* parent = nullptr);
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* fileBox() const { return m_file; }
    void chooseFile(const QString& path); // what the "..." file dialog hands back
    bool confirm();
    QString savedName() const { return m_saved; }

private:
    Session& m_s;
    int m_mbid;
    QString m_fileName;
    QString m_saved;
    QLineEdit* m_name;
    QLineEdit* m_file;
};

// "新建下级节点": a new category of a template file under a parent.
class TemplateCategoryDialog : public QDialog {
    Q_OBJECT
public:
    TemplateCategoryDialog(Session& s, TemplateFile& file, const QString& parentId, QWidget* parent = nullptr);
    QLineEdit* nameBox() const { return m_name; }
    bool confirm();
    QString newId() const { return m_id; }

private:
    Session& m_s;
    TemplateFile& m_file;
    QString m_parent;
    QString m_id;
    QLineEdit* m_name;
};

// "编辑材料信息": a material of a template file, new (id empty) or existing.
class TemplateMaterialDialog : public QDialog {
    Q_OBJECT
public:
    TemplateMaterialDialog(Session& s, TemplateFile& file, const QString& parentId, const QString& id,
                           QWidget* parent = nullptr);
    QLineEdit* box(const QString& key) const;
    QPlainTextEdit* noteBox() const { return m_note; }
    bool confirm();
    QString materialId() const { return m_id; }
    QString materialName() const;

private:
    Session& m_s;
    TemplateFile& m_file;
    QString m_parent;
    QString m_id;
    QList<QLineEdit*> m_boxes;
    QPlainTextEdit* m_note;
};

} // namespace clgl
