/*
 * Builds two small dialogs from the site texts. The about box shows the application title, a
 * clickable home page, the phone and the address. The online service window shows the service link
 * and opens it as soon as the dialog is built. Both get their links from linkLabel, which sends
 * activated links to Application::openUrl.
 */
#include "ui/session/AboutWindow.h"

#include "ui/session/Application.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace clgl {

namespace {
// Makes a rich-text label holding one link that the mouse and keyboard can activate; the
// connection uses parent as its context, so it ends with the dialog.
QLabel* linkLabel(Application& app, const QString& address, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // An empty address leaves the label blank. Otherwise the address is HTML-escaped for both the
    // href and the visible text, so characters such as & or quotes do not break the markup.
    if (!address.isEmpty())
        l->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(l, &QLabel::linkActivated, parent, [&app](const QString& link) { app.openUrl(QUrl(link)); });
    return l;
}
} // namespace

AboutWindow::AboutWindow(Application& app, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于青杉软件"));
    const SiteTexts& site = app.site();
    auto* title = new QLabel(site.appTitle(), this);
    QFont f = title->font();
    // The title is four points larger than the label's default font, and bold.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    auto* form = new QFormLayout;
    auto* home = linkLabel(app, site.homePage, this);
    home->setObjectName(QStringLiteral("homePage"));
    form->addRow(QStringLiteral("官方网址:"), home);
    auto* phone = new QLabel(site.phone, this);
    phone->setObjectName(QStringLiteral("phone"));
    form->addRow(QStringLiteral("咨询电话:"), phone);
    auto* address = new QLabel(site.address, this);
    address->setObjectName(QStringLiteral("address"));
    address->setWordWrap(true);
    form->addRow(QStringLiteral("公司地址:"), address);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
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
    setObjectName(QStringLiteral("frmOnline"));
    setWindowTitle(QStringLiteral("在线客服"));
    const QString url = app.site().serviceUrl;
    auto* link = linkLabel(app, url, this);
    link->setObjectName(QStringLiteral("serviceUrl"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(link);
    setMinimumWidth(420);
    // The service page opens at construction, before the dialog is shown, and only when a URL is
    // configured.
    if (!url.isEmpty())
        app.openUrl(QUrl(url));
}

} // namespace clgl
