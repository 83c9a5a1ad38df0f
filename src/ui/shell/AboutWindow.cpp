/*
 * Builds the two shell dialogs from the site texts that Application holds. The about dialog puts
 * the title, version number, build date and the reg.ini texts in a form, and replaces any empty
 * text with a pointer to reg.ini. The online-service dialog shows the service address and opens it
 * straight away. Both send link clicks through Application::openUrl by way of linkLabel.
 */
#include "ui/shell/AboutWindow.h"

#include "ui/shell/Application.h"
#include "util/Version.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// An empty address leaves the label blank. A non-empty one is HTML-escaped and used both as the
// link target and as the text.
QLabel* linkLabel(Application& app, const QString& address, QWidget* parent)
{
    auto* l = new QLabel(parent);
    if (!address.isEmpty())
        l->setText(u"<a href=\"%1\">%1</a>"_s.arg(address.toHtmlEscaped()));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The lambda holds app by reference, so the Application must outlive the label. Using parent
    // as the context drops the connection when the dialog goes.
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
    // The title is four points larger than the default font and bold.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    auto* form = new QFormLayout;
    auto* version = new QLabel(versionNumber(), this);
    version->setObjectName(u"version"_s);
    form->addRow(u"版本:"_s, version);
    // The day this program was built, as the compiler wrote it ("Dec 14 2026").
    const QDate built = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), u"MMM d yyyy"_s);
    // If parsing fails, the raw compiler text is shown instead.
    auto* buildDate = new QLabel(built.isValid() ? built.toString(u"yyyy-M-d"_s) : QString::fromLatin1(__DATE__), this);
    buildDate->setObjectName(u"buildDate"_s);
    form->addRow(u"编译日期:"_s, buildDate);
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
    auto* service = linkLabel(app, site.serviceUrl, this);
    service->setObjectName(u"serviceUrl"_s);
    form->addRow(u"在线客服:"_s, service);
    // A text reg.ini does not give says so, rather than leaving a blank.
    for (QLabel* l : {home, phone, address, service}) {
        if (l->text().isEmpty())
            l->setText(u"(未设置,见程序目录下的 reg.ini)"_s);
    }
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
    // The address opens during construction, before the dialog is shown; an empty address opens
    // nothing.
    if (!url.isEmpty())
        app.openUrl(QUrl(url));
}

} // namespace clgl
