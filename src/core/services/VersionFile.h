#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace clgl {

// The version file of the update directory ("材料管理.txt") and its saved copy ("版本信息.txt"): items
// one after another, an item ending at a comma or a line end.
class VersionFile {
public:
    static VersionFile parse(const QByteArray& bytes);

    QString item(int n) const { return n >= 1 && n <= m_items.size() ? m_items[n - 1] : QString(); }
    QString version() const { return item(1); }     // "V" + version number
    QString description() const { return item(2); } // short description of the update
    QString packageAddress() const { return item(3); }
    QString packageSha256() const { return item(4).toLower(); } // hex digest of the package
    // Items 7 to 30 without "=", each followed by a line break.
    QString news() const;
    // Item 1 looks like a version ("V2.3"); an error page in its place does not.
    bool isVersionFile() const;

private:
    QStringList m_items;
};

// Compares two version texts ("V2.10", "2.3") number by number: <0, 0, >0. A text that is no version
// counts as lower than any version.
int compareVersions(const QString& a, const QString& b);

} // namespace clgl
