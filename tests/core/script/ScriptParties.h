#pragma once

#include "db/Database.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

// The parties the scripting tests name in project `xmid` (warehouse `ckid`): supplier 5 "青山建材", staff
// member 3 "张三" of department 2 "一工区". A step must name parties that exist.
inline void addScriptParties(Database& db, int xmid = 1, int ckid = 1)
{
    db.exec(u"INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (2, :x, :k, '一工区', 1, 1, 0)"_s,
            {{u"x"_s, xmid}, {u"k"_s, ckid}});
    db.exec(u"INSERT INTO pay (id, xmid, type, payeeno, payeename) VALUES (5, :x, 2, 'GY-0005', '青山建材')"_s,
            {{u"x"_s, xmid}});
    db.exec(u"INSERT INTO pay (id, xmid, type, payeeno, payeename, bm, bmid) "
            "VALUES (3, :x, 0, 'LY-0003', '张三', '一工区', 2)"_s,
            {{u"x"_s, xmid}});
}

} // namespace clgl::test
