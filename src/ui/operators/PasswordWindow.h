/*
 * Declares a modal dialog for changing a password. It holds four line edits, for the user, the old
 * password, the new password and its confirmation, and exposes each through an accessor. confirm()
 * and cancel() are the dialog's two actions. The dialog keeps a reference to the Session, so the
 * Session must outlive it.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace clgl {

struct Session;

// FrmPWD ("修改登录密码"): the signed-in operator changes his password.
class PasswordWindow : public QDialog {
    Q_OBJECT
public:
    explicit PasswordWindow(Session& s, QWidget* parent = nullptr);

    QLineEdit* userBox() const { return m_user; }
    QLineEdit* oldBox() const { return m_old; }
    QLineEdit* newBox() const { return m_new; }
    QLineEdit* confirmBox() const { return m_confirm; }

    void confirm(); // "确定"
    void cancel();  // "取消"

private:
    Session& m_s;
    QLineEdit* m_user;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
};

} // namespace clgl
