#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace clgl {

class Application;

// frmLogin ("用户登陆"): the sign-in at start-up.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(Application& app, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* passwordBox() const { return m_password; }
    QCheckBox* rememberBox() const { return m_remember; }
    QCheckBox* configureBox() const { return m_configure; }
    QPushButton* signInArea() const { return m_signIn; }
    QPushButton* exitArea() const { return m_exit; }

    // `logn`: 1 after a successful sign-in (the window has closed), otherwise 0.
    int logn();
    // Click area 1: closes the main window and this window and ends the program.
    void exitProgram();

protected:
    void paintEvent(QPaintEvent* e) override;
    void reject() override;

private:
    // The remembered name and password: what the window shows before the connection.
    void load();
    // What follows the first paint: an interrupted restore cleared, the weekly local copy, the connection.
    void connectShown();
    void configureToggled(bool on);

    Application& m_app;
    QLineEdit* m_name;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QCheckBox* m_configure;
    QPushButton* m_signIn;
    QPushButton* m_exit;
    QString m_token; // the remembered sign-in token the password box was filled with
    bool m_connectPending = false;
    bool m_connectQueued = false;
};

} // namespace clgl
