/*
 * Builds and reads two kinds of scan code: a document slip code signed with HMAC-SHA256 under a
 * per-database key, and an unsigned material label code. slipCode and readSlipCode both take the
 * key from row 1 of table slipkey, so ensureSlipKey must have run on the database first, else
 * slipKey throws. Reading a slip checks its shape, recomputes the check from the project id and
 * the uppercased number, then compares the two in a loop that does not stop at the first differing
 * byte.
 */
#include "documents/SlipCode.h"

#include "db/Database.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Ten bytes become twenty hex characters, the only check length readSlipCode accepts.
constexpr int kCheckBytes = 10; // 80 bits: guessing a check value is out of reach

QByteArray slipKey(Database& db)
{
    // The key is kept as hex text; a missing row decodes to an empty array and so fails the size
    // check below.
    const QByteArray key =
        QByteArray::fromHex(db.scalar(u"SELECT k FROM slipkey WHERE id = 1"_s).toString().toLatin1());
    if (key.size() < 16)
        throw DbError(u"数据库缺少单据条码的密钥"_s);
    return key;
}

QString checkValue(const QByteArray& key, int xmid, const QString& code)
{
    // Example: project 7 and number A1 sign the bytes "D:7:A1"; the prefix and colons keep the
    // project and the number apart.
    const QByteArray text = "D:" + QByteArray::number(xmid) + ':' + code.toUtf8();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256).left(kCheckBytes).toHex().toUpper());
}

} // namespace

QString slipCode(Database& db, int xmid, const QString& code)
{
    return u"~D:%1:%2:%3"_s.arg(xmid).arg(code, checkValue(slipKey(db), xmid, code));
}

std::optional<SlipRef> readSlipCode(Database& db, const QString& text, QString* why)
{
    // Case-insensitive, so lowercase scans pass; nine digits at most keep the project id within
    // int, and a check of any length passes here to be judged by size below.
    static const QRegularExpression shape(u"^~?D:(\\d{1,9}):([0-9A-Z]{1,30}):([0-9A-F]+)$"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!m.hasMatch())
        return refuse(u"单据条码无效:这不是本系统打印的单据条码"_s);
    // The number is uppercased before the check is recomputed, so a lowercase scan checks the same
    // as an uppercase one.
    const SlipRef ref{m.captured(1).toInt(), m.captured(2).toUpper()};
    const QByteArray expected = checkValue(slipKey(db), ref.xmid, ref.code).toLatin1();
    const QByteArray given = m.captured(3).toUpper().toLatin1();
    // Compared in full whatever differs first, so the time taken says nothing of the right value.
    bool same = expected.size() == given.size();
    unsigned char diff = 0;
    // The loop ends early only on a size mismatch, which reveals nothing but the length.
    for (qsizetype i = 0; same && i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
    if (!same || diff != 0)
        return refuse(u"单据条码无效:校验码不符,条码可能被伪造或改动"_s);
    return ref;
}

QString materialLabelCode(const QString& clid)
{
    return u"~M:"_s + clid;
}

std::optional<QString> readMaterialLabel(const QString& text)
{
    // No check value here: any id of 1 to 50 letters, digits, '_' or '-' passes, returned in the
    // case it was scanned.
    static const QRegularExpression shape(u"^~?M:([0-9A-Za-z_-]{1,50})$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

void ensureSlipKey(Database& db)
{
    // An existing key is never replaced, since every printed slip's check value depends on it.
    if (db.scalar(u"SELECT count(*) FROM slipkey"_s).toInt() > 0)
        return;
    // 256 bits from the system's source of randomness.
    QByteArray key(32, Qt::Uninitialized);
    // 32 bytes are filled as eight 32-bit words and stored as 64 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / 4);
    db.exec(u"INSERT INTO slipkey (id, k) VALUES (1, :k)"_s, {{u"k"_s, QString::fromLatin1(key.toHex())}});
}

} // namespace clgl
