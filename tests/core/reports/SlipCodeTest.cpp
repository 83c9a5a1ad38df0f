// What a printed slip carries to prove itself: the amount in Chinese capitals and a QR code of the
// document that the program reads back and tells from a forged or altered one.
#include "ReportFixture.h"

#include "documents/SlipCode.h"
#include "util/Capitals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace clgl::test {

TEST(AmountInCapitals, AmountsAsWrittenOnSlips)
{
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {0, "零元整"},
        {0.05, "伍分"},
        {0.5, "伍角整"},
        {0.005, "壹分"}, // rounded half-up to the cent first
        {10.2, "壹拾元贰角整"},
        {100, "壹佰元整"},
        {1000.01, "壹仟元零壹分"},
        {10020.5, "壹万零贰拾元伍角整"},
        {23405678, "贰仟叁佰肆拾万伍仟陆佰柒拾捌元整"},
        {100001000, "壹亿零壹仟元整"},
        {100000000, "壹亿元整"},
        {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {50344.49, "伍万零叁佰肆拾肆元肆角玖分"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountInCapitals(c.amount).value_or(u"(none)"_s), QString::fromUtf8(c.text)) << c.amount;
    for (double refused : {-0.01, -100.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e15})
        EXPECT_FALSE(amountInCapitals(refused).has_value()) << refused;
}

class SlipCodeTest : public ReportTest {};

TEST_F(SlipCodeTest, ACodeReadsBackAndEveryAlterationIsRefused)
{
    const QString code = u"0A01IN202608270001"_s;
    const QString slip = slipCode(*m_db, 7, code);
    ASSERT_TRUE(slip.startsWith(u"~D:7:0A01IN202608270001:"_s)) << slip.toStdString();
    const auto ref = readSlipCode(*m_db, slip);
    ASSERT_TRUE(ref.has_value());
    EXPECT_EQ(ref->xmid, 7);
    EXPECT_EQ(ref->code, code);
    // A scanner that drops the "~" or sends lower case still reads.
    EXPECT_TRUE(readSlipCode(*m_db, slip.mid(1).toLower()).has_value());

    const QString mac = slip.section(u':', 3);
    QString flipped = mac;
    flipped[0] = flipped[0] == u'0' ? u'1' : u'0';
    const QString forged[] = {
        u"~D:8:0A01IN202608270001:"_s + mac,     // another project
        u"~D:7:0A01IN202608270002:"_s + mac,     // another document
        u"~D:7:0A01IN202608270001:"_s + flipped, // the check value altered
        u"~D:7:0A01IN202608270001:"_s + mac.left(8),
        u"~D:7:0A01IN202608270001:"_s,
        u"0A01IN202608270001"_s,
        u"~D:7:0A01IN202608270001:"_s + mac + u"' OR 1=1 --"_s,
        u"~M:101"_s,
    };
    for (const QString& text : forged) {
        QString why;
        EXPECT_FALSE(readSlipCode(*m_db, text, &why).has_value()) << text.toStdString();
        EXPECT_TRUE(why.startsWith(u"单据条码无效"_s)) << why.toStdString();
    }
    // A slip printed by another database (another key) is not this one's.
    m_db->exec(u"UPDATE slipkey SET k = :k"_s, {{u"k"_s, QString(64, u'a')}});
    EXPECT_FALSE(readSlipCode(*m_db, slip).has_value());
}

TEST_F(SlipCodeTest, MaterialLabels)
{
    EXPECT_EQ(readMaterialLabel(materialLabelCode(u"1020301"_s)), u"1020301"_s);
    EXPECT_EQ(readMaterialLabel(u"M:7"_s), u"7"_s);
    for (const QString& text : {u"~D:7:X:AB"_s, u"~M:"_s, u"~M:1 2"_s, u"101"_s, u""_s})
        EXPECT_FALSE(readMaterialLabel(text).has_value()) << text.toStdString();
}

} // namespace clgl::test
