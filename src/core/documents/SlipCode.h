#pragma once

#include <QString>

#include <optional>

namespace clgl {

class Database;

// The code printed on a document slip: the document's number and project and a check value, an HMAC of
// both under the database's slip key, so the program tells its own slips from a forged or altered code.
// "~D:<project id>:<number>:<check>"; the leading "~" marks a scan, as on a material label.
QString slipCode(Database& db, int xmid, const QString& code);

struct SlipRef {
    int xmid = 0;
    QString code;
};

// What a scanned text names. Nothing, and why in `why` ("单据条码无效…"), when it is not a slip code or
// its check value does not match.
std::optional<SlipRef> readSlipCode(Database& db, const QString& text, QString* why = nullptr);

// The code on a material label: "~M:<material id>".
QString materialLabelCode(const QString& clid);
// The material id of a scanned label; nothing when the text is no label.
std::optional<QString> readMaterialLabel(const QString& text);

// Creates the database's slip key when it has none (a new database and the schema upgrade).
void ensureSlipKey(Database& db);

} // namespace clgl
