#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace clgl {

class Database;
struct Session;

// How a detail field is typed in the details window.
enum class DetailKind {
    Text,      // free text without spaces
    Digits,    // digits only
    Decimal,   // digits and "."
    Choice,    // one of a fixed list, no typing
    Date,      // date picker
    Warehouse, // name and id from the warehouse picker
    Template,  // name and id of a catalogue template
    Prefix,    // the document-number prefix
};

struct DetailField {
    QString key;     // xmgcxx.bl
    QString caption; // xmgcxx.mc
    QString label;   // label in the details window
    DetailKind kind = DetailKind::Text;
    bool required = false;
    int maxLength = 0; // 0 = no limit
    QStringList choices;
};

// Every detail field of a project, in the order the rows are written.
const std::vector<DetailField>& detailFields();
const DetailField* detailField(const QString& key);

// Keys that are fixed when a project is created and never change afterwards.
bool isLockedAfterCreation(const QString& key);

// The details of a project: text values by key, dates (kgrq, sgt, xkz, jgrq) as QDate.
struct ProjectDetails {
    QMap<QString, QString> text;
    QMap<QString, QDate> dates;
    QString value(const QString& key) const { return text.value(key); }
};

// The document-number prefix as stored: upper case, left-padded with "0" to four characters.
QString normalisedPrefix(const QString& typed);
// The text a date detail is stored as ("yyyy-M-d").
QString dateText(const QDate& d);

// A catalogue template: chosen from the register (mbid set) or as a file (mbid empty, path set).
struct TemplateChoice {
    QString mbid;
    QString mbmc;
    QString path;
};
// The register of templates, in id order.
std::vector<TemplateChoice> listTemplates(Database& db);

// Details of a saved project, read back from its rows.
ProjectDetails loadProjectDetails(Database& db, int xmid);

using ProgressFn = std::function<void(int percent)>;

struct DetailsOutcome {
    bool saved = false;
    int xmid = 0;
    QString focus;                   // key of the field the window focuses after a refusal
    bool imported = false;           // the template's catalogue was copied in
    bool openNow = false;            // operator: open the new project now
    bool configureOperators = false; // administrator: assign operators to the new project now
};

// Creates a project from the details and the template: the checks in order with their messages, the
// project's rows, the template's catalogue when it is not there yet, and the creating operator's full
// rights, in one transaction; then the closing question.
DetailsOutcome createProject(Session& s, ProjectDetails d, const TemplateChoice& tpl, const ProgressFn& progress = {});
// Saves the details of an existing project. Warehouse, template and prefix never change.
DetailsOutcome updateProject(Session& s, int xmid, ProjectDetails d);

} // namespace clgl
