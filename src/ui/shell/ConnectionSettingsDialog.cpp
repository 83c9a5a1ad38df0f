/*
 * Edits the connection settings kept in set.ini under the home folder. The constructor builds the
 * form and calls load, which fills it through readSetIniLines and parseConnection. kindChanged
 * ties the server and login boxes to the network option. The OK button calls save, which writes
 * the boxes back through writeSetIni and emits saved before the dialog is accepted. Cancel only
 * rejects, so nothing is written.
 */
#include "ui/shell/ConnectionSettingsDialog.h"

#include "session/ConnectionSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

// CustomizeWindowHint with only WindowTitleHint keeps a title bar without the close, minimise and
// maximise buttons.
ConnectionSettingsDialog::ConnectionSettingsDialog(const QString& home, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_home(home)
{
    setObjectName(u"frmODBCLogon"_s);
    setWindowTitle(u"连接设置"_s);
    setModal(true);

    m_network = new QRadioButton(u"网络数据"_s, this);
    m_local = new QRadioButton(u"本地数据"_s, this);
    m_server = new QLineEdit(this);
    m_login = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_database = new QLineEdit(this);
    m_cs = new QCheckBox(u"采用C/S模式"_s, this);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_network);
    kinds->addWidget(m_local);
    kinds->addStretch();
    auto* form = new QFormLayout;
    form->addRow(u"IP地址:"_s, m_server);
    form->addRow(u"用户名:"_s, m_login);
    form->addRow(u"密码:"_s, m_password);
    form->addRow(u"数据库名称:"_s, m_database);

    auto* ok = new QPushButton(u"确定(&O)"_s, this);
    ok->setObjectName(u"ok"_s);
    ok->setDefault(true);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"cancel"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(form);
    layout->addWidget(m_cs);
    layout->addLayout(buttons);
    setFixedWidth(380);

    // Only the network option is connected: the two options are auto-exclusive siblings, so
    // checking either one toggles m_network.
    connect(m_network, &QRadioButton::toggled, this, &ConnectionSettingsDialog::kindChanged);
    // save runs before accept, so saved is emitted while the dialog is still open.
    connect(ok, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void ConnectionSettingsDialog::load()
{
    // When the file cannot be read, the form starts empty with the network option chosen.
    const auto lines = readSetIniLines(m_home);
    if (!lines) {
        m_network->setChecked(true);
        kindChanged();
        return;
    }
    const ConnectionSettings s = parseConnection(lines->value(0), lines->value(1));
    // The second line checks the C/S box only when it reads exactly 1 after trimming.
    m_cs->setChecked(lines->value(1).trimmed() == u"1"_s);
    m_server->setText(s.server);
    m_login->setText(s.login);
    m_password->setText(s.password);
    m_database->setText(s.database);
    // The option comes from the raw first line through settingsWindowSeesNetwork, not from the
    // parsed settings.
    if (settingsWindowSeesNetwork(lines->value(0)))
        m_network->setChecked(true);
    else
        m_local->setChecked(true);
    // Called by hand because checking the local option does not toggle m_network when it was never
    // checked, so the connected slot would not run.
    kindChanged();
}

void ConnectionSettingsDialog::kindChanged()
{
    // Switching to local clears the server and login, so going back to network leaves the server
    // empty and refills only the default login; text already typed for network is kept.
    const bool network = m_network->isChecked();
    if (!network) {
        m_server->clear();
        m_login->clear();
    } else if (m_login->text().isEmpty()) {
        m_login->setText(u"sa"_s);
    }
    m_server->setEnabled(network);
    m_login->setEnabled(network);
}

void ConnectionSettingsDialog::save()
{
    // In local mode the server and login saved here are empty, because kindChanged cleared them.
    ConnectionSettings s;
    s.network = m_network->isChecked();
    s.server = m_server->text();
    s.login = m_login->text();
    s.password = m_password->text();
    s.database = m_database->text();
    s.csMode = m_cs->isChecked();
    writeSetIni(m_home, s); // errors while writing are not reported
    // saved is emitted whether or not the write succeeded.
    emit saved();
}

} // namespace clgl
