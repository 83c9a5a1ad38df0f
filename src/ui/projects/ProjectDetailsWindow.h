#pragma once

#include "projects/ProjectDetails.h"

#include "session/Session.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace clgl {

class Application;
struct Session;

// Project details "工程项目详细信息": a new project (mode 100) or the details of one project (mode 101).
class ProjectDetailsWindow : public QDialog {
    Q_OBJECT
public:
    enum Mode { NewProject = 100, ProjectDetails = 101 };
    ProjectDetailsWindow(Session& s, Application* app, Mode mode, ProjectId project = 0, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The editor of a detail key (a QLineEdit, QComboBox or QDateEdit); the warehouse box for "ckmc",
    // the template list for "mbmc".
    QWidget* editor(const QString& key) const { return m_editors.value(key); }
    QLineEdit* text(const QString& key) const;
    QComboBox* combo(const QString& key) const;
    QDateEdit* date(const QString& key) const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* warehouseButton() const { return m_pickWarehouse; }
    QPushButton* templateFileButton() const { return m_pickFile; }
    QProgressBar* progressBar() const { return m_progress; }

    void setWarehouse(int id, const QString& name);
    // A template file chosen with the button: its name becomes the template name, the id is cleared.
    void setTemplateFile(const QString& path);
    // The save button: the service's checks and save; closes the window when saved.
    void onSave();
    void reject() override;

    // Details as typed (what the save hands to the service).
    clgl::ProjectDetails typedDetails() const;
    TemplateChoice templateChoice() const { return m_template; }

private:
    void build();
    void load();
    void lockFixedFields();
    void markChanged();
    void templateChosen(int index);

    Session& m_s;
    Application* m_app;
    Mode m_mode;
    ProjectId m_project = 0;
    QHash<QString, QWidget*> m_editors;
    QLineEdit* m_warehouseId = nullptr;
    QPushButton* m_pickWarehouse = nullptr;
    QPushButton* m_pickFile = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_progress = nullptr;
    TemplateChoice m_template;
    bool m_changed = false; // something chosen or typed since the window was filled or saved
    bool m_loading = false;
};

} // namespace clgl
