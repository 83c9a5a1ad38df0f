/*
 * Builds and runs the modal backup dialog. It offers a folder field, which defaults to a "backup"
 * folder under the session home, the backup and restore buttons, a working notice and a progress
 * bar. backup hands the folder to Backup and keeps the resulting file only on success. restore
 * asks for a file through the replaceable chooser, then runs Restore while reporting progress per
 * table. Both wrap their work in setWorking(true) and setWorking(false), which must come in pairs
 * because together they push and pop the application's override cursor.
 */
#include "ui/services/BackupWindow.h"

#include "services/Backup.h"
#include "services/Restore.h"
#include "session/Session.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

BackupWindow::BackupWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"FrmBACK"_s);
    setWindowTitle(u"备份数据库"_s);
    setModal(true);

    // The default folder is created before it is offered, so the field does not start out naming a
    // folder that is missing (as long as mkpath succeeds).
    const QString defaultFolder = QDir(s.home).filePath(u"backup"_s);
    QDir().mkpath(defaultFolder);
    m_folder = new QLineEdit(QDir::toNativeSeparators(defaultFolder), this);
    m_folder->setObjectName(u"folder"_s);
    auto* browse = new QPushButton(u"选择..."_s, this);
    m_working = new QLabel(kBackupWorking, this);
    m_working->setObjectName(u"working"_s);
    m_working->setStyleSheet(u"color: red;"_s);
    m_working->setAlignment(Qt::AlignCenter);
    m_working->setVisible(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"progress"_s);
    m_progress->setVisible(false);
    m_backup = new QPushButton(u"备份数据库"_s, this);
    m_backup->setObjectName(u"backup"_s);
    m_restore = new QPushButton(u"恢复数据库"_s, this);
    m_restore->setObjectName(u"restore"_s);
    // Restore is visible only when the session's qslb is 0; otherwise the button stays hidden for
    // the dialog's life.
    m_restore->setVisible(s.qslb == 0);
    m_exit = new QPushButton(u"退  出"_s, this);
    m_exit->setObjectName(u"exit"_s);

    // The default choosers are real file dialogs, which return an empty string on cancel; both
    // callers treat empty as "no choice" and change nothing.
    m_chooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, u"备份到文件夹"_s, current);
    };
    m_chooseFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, u"恢复数据库"_s, folder);
    };
    connect(browse, &QPushButton::clicked, this, [this] {
        // The field shows native separators for display, so they are turned back into '/' before
        // any path goes to a chooser or service.
        const QString chosen = m_chooseFolder(QDir::fromNativeSeparators(m_folder->text()));
        if (!chosen.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(chosen));
    });
    connect(m_backup, &QPushButton::clicked, this, &BackupWindow::backup);
    connect(m_restore, &QPushButton::clicked, this, &BackupWindow::restore);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(u"备份文件夹:"_s, this));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_backup);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_exit);
    buttons->addStretch();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(16);
    v->addLayout(folderRow);
    v->addWidget(m_working);
    v->addWidget(m_progress);
    v->addLayout(buttons);
    setMinimumWidth(520);
}

// All three buttons are disabled while working, so no second backup, restore or exit can start.
// Processing events while excluding user input repaints the notice and cursor before the blocking
// work, without letting clicks through.
void BackupWindow::setWorking(bool working)
{
    m_working->setVisible(working);
    for (QPushButton* b : {m_backup, m_restore, m_exit})
        b->setEnabled(!working);
    // Override cursors stack in Qt, so each setWorking(true) needs exactly one setWorking(false)
    // to bring back the previous cursor.
    if (working)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BackupWindow::backup()
{
    setWorking(true);
    // The outcome has been told (success only once the file was verified).
    const BackupOutcome o = Backup(m_s).toFolder(QDir::fromNativeSeparators(m_folder->text().trimmed()));
    // Only a successful outcome replaces m_lastFile; a failed backup leaves the earlier file name
    // in place.
    if (o.ok)
        m_lastFile = o.file;
    setWorking(false);
}

void BackupWindow::restore()
{
    // A cancelled dialog gives an empty name, and the restore ends here with nothing shown.
    const QString file = m_chooseFile(QDir::fromNativeSeparators(m_folder->text().trimmed()));
    if (file.isEmpty())
        return;
    setWorking(true);
    // The notice text is switched for the restore and set back to kBackupWorking afterwards, so a
    // later backup shows its own text.
    m_working->setText(u"数据库恢复中,请稍候....."_s);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    // The outcome, with the rows restored per table, has been told.
    m_lastRestore = Restore::run(m_s, file, [this](int done, int total, const QString& table) {
        // Clamping to at least 1 keeps the range non-empty. With total 0, the range becomes 0..1
        // at value 0 and shows 0%, instead of 0..0, which QProgressBar draws as a busy indicator.
        m_progress->setRange(0, std::max(total, 1));
        m_progress->setValue(done);
        // A named table T shows as "T  40%"; with no table name only the percentage appears.
        m_progress->setFormat(table.isEmpty() ? u"%p%"_s : table + u"  %p%"_s);
        // Restore::run is synchronous, so events are processed inside the callback to repaint the
        // bar between tables.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_progress->setVisible(false);
    m_working->setText(kBackupWorking);
    setWorking(false);
}

} // namespace clgl
