#pragma once

#include "services/Restore.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace clgl {

struct Session;

// FrmBACK ("备份数据库"): a verified backup of the connected database into a folder the operator
// chooses; for the system administrator also the restore of a backup into a new database, with its
// progress table by table and, at the end, the rows restored per table.
class BackupWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupWindow(Session& s, QWidget* parent = nullptr);

    QLineEdit* folderBox() const { return m_folder; }
    QLabel* workingLabel() const { return m_working; }
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* exitButton() const { return m_exit; }
    QProgressBar* progressBar() const { return m_progress; }
    // The file dialogs, replaced by tests: a folder for the backup, a backup file to restore.
    void setFolderChooser(std::function<QString(const QString& current)> f) { m_chooseFolder = std::move(f); }
    void setFileChooser(std::function<QString(const QString& folder)> f) { m_chooseFile = std::move(f); }

    void backup();  // "备份数据库"
    void restore(); // "恢复数据库"
    // The file of the last successful backup (empty before one).
    QString lastFile() const { return m_lastFile; }
    // What the last restore did.
    const RestoreOutcome& lastRestore() const { return m_lastRestore; }

private:
    void setWorking(bool working);

    Session& m_s;
    QLineEdit* m_folder;
    QLabel* m_working;
    QPushButton* m_backup;
    QPushButton* m_restore;
    QPushButton* m_exit;
    QProgressBar* m_progress;
    QString m_lastFile;
    RestoreOutcome m_lastRestore;
    std::function<QString(const QString&)> m_chooseFolder;
    std::function<QString(const QString&)> m_chooseFile;
};

} // namespace clgl
