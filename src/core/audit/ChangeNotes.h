#pragma once

#include "audit/AuditTrail.h"

#include <QJsonArray>
#include <QStringList>
#include <QVariantMap>

namespace clgl {

// The cells a change of a stored document touched, collected line by line for the trail: before and
// after of each cell that differs, lines added, lines taken away.
class ChangeNotes {
public:
    // A stored line rewritten: the columns compared, stored values against written ones.
    void compare(int line, const QVariantMap& before, const QVariantMap& after, const QStringList& columns);
    void added(int line, const QVariantMap& values, const QStringList& columns);
    void removed(int line, const QVariantMap& values, const QStringList& columns);
    AuditEvent event(const QString& kind, const QString& code, const QString& caption, int lines) const;

    // A value as the trail shows it: numbers without trailing zeros, dates as yyyy-MM-dd.
    static QString shown(const QVariant& v);

private:
    QJsonArray m_changes;
};

} // namespace clgl
