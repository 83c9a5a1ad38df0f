#include "ui/shell/AboutWindow.h"

#include "ui/shell/Application.h"
#include "util/Version.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
QLabel* linkLabel(Application& app, const QString& address, QWidget* parent)
{
    auto* l = new QLabel(parent);
    if (!address.isEmpty())
        l->setText(u"<a href=\"%1\">%1</a>"_s.arg(address.toHtmlEscaped()));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(l, &QLabel::linkActivated, parent, [&app](const QString& link) { app.openUrl(QUrl(link)); });
    return l;
}
} // namespace

AboutWindow::AboutWindow(Application& app, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"关于青杉软件"_s);
    const SiteTexts& site = app.site();
    auto* title = new QLabel(site.appTitle(), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    auto* form = new QFormLayout;
    auto* version = new QLabel(versionNumber(), this);
    version->setObjectName(u"version"_s);
    form->addRow(u"版本:"_s, version);
    auto* home = linkLabel(app, site.homePage, this);
    home->setObjectName(u"homePage"_s);
    form->addRow(u"官方网址:"_s, home);
    auto* phone = new QLabel(site.phone, this);
    phone->setObjectName(u"phone"_s);
    form->addRow(u"咨询电话:"_s, phone);
    auto* address = new QLabel(site.address, this);
    address->setObjectName(u"address"_s);
    address->setWordWrap(true);
    form->addRow(u"公司地址:"_s, address);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addSpacing(8);
    v->addLayout(form);
    v->addWidget(buttons);
    setMinimumWidth(420);
}

OnlineServiceWindow::OnlineServiceWindow(Application& app, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmOnline"_s);
    setWindowTitle(u"在线客服"_s);
    const QString url = app.site().serviceUrl;
    auto* link = linkLabel(app, url, this);
    link->setObjectName(u"serviceUrl"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(link);
    setMinimumWidth(420);
    if (!url.isEmpty())
        app.openUrl(QUrl(url));
}

} // namespace clgl
