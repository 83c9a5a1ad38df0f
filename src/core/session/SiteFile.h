#pragma once

#include <QString>

namespace clgl {

// reg.ini: the site's own texts and addresses, one field a line (a comma also separates fields).
// Fields 1 and 9 are not used; a missing field is empty.
struct SiteTexts {
    QString title;      // field 2: the application title; empty = the built-in title
    QString homePage;   // field 3: "访问青杉官方网站", "官方网址:" of the about window
    QString serviceUrl; // field 4: the page of the online-service window
    QString phone;      // field 5: "咨询电话:"
    QString address;    // field 6: "公司地址:"
    QString relayHost;  // field 7: host of the relay's message server; empty = the database server
    QString updateBase; // field 8: address of the update directory; empty = no version check

    // The application title these texts give: field 2, else the built-in title.
    QString appTitle() const;
};

QString regIniPath(const QString& home);
SiteTexts parseSiteFile(const QString& content);
// Reads reg.ini in the program folder; all fields empty when the file is missing.
SiteTexts readSiteFile(const QString& home);

} // namespace clgl
