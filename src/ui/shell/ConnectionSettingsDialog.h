/*
 * Declares the modal dialog that edits set.ini. It exposes its option buttons, boxes and C/S check
 * box so callers can drive the form directly. save can be called without the OK button.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace clgl {

// "连接设置": the connection settings of set.ini.
class ConnectionSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionSettingsDialog(const QString& home, QWidget* parent = nullptr);

    QRadioButton* networkOption() const { return m_network; }
    QRadioButton* localOption() const { return m_local; }
    QLineEdit* serverBox() const { return m_server; }
    QLineEdit* loginBox() const { return m_login; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* databaseBox() const { return m_database; }
    QCheckBox* csModeBox() const { return m_cs; }

    // "确定(&O)": writes set.ini; the caller connects afterwards.
    void save();

signals:
    // Emitted at the end of save; the login window reconnects only after seeing it.
    void saved();

private:
    void load();
    void kindChanged();

    QString m_home;
    QRadioButton* m_network;
    QRadioButton* m_local;
    QLineEdit* m_server;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QLineEdit* m_database;
    QCheckBox* m_cs;
};

} // namespace clgl
