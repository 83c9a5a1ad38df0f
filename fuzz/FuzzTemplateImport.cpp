// A template file (*.lmk) as it may come from anywhere: any bytes are either refused or imported
// without a crash, and a refused file writes nothing.
#include "FuzzSupport.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "projects/TemplateImport.h"

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<Database> db = [] {
        auto d = Database::open(ConnectionParams::sqlite(QDir(fuzz::scratch().path()).filePath(u"c.db"_s)));
        createSchema(*d);
        return d;
    }();
    // No journal of an earlier input may lie beside the file.
    for (const QString& side : {u"t.lmk-wal"_s, u"t.lmk-shm"_s, u"t.lmk-journal"_s})
        QFile::remove(QDir(fuzz::scratch().path()).filePath(side));
    const QString file = QDir(fuzz::withFile(u"t.lmk"_s, data, size)).filePath(u"t.lmk"_s);
    const bool usable = isTemplateFile(file);
    try {
        const bool imported = importTemplateFile(*db, file, 9);
        fuzz::require(imported == usable);
        if (!imported)
            fuzz::require(db->scalar(u"SELECT count(*) FROM materialx WHERE mbid = 9"_s).toInt() == 0);
    } catch (const DbError&) {
        // a file that reads as a template but fails while copying: rolled back
        fuzz::require(db->transactionDepth() == 0);
    }
    db->exec(u"DELETE FROM material WHERE mbid = 9"_s);
    db->exec(u"DELETE FROM materialx WHERE mbid = 9"_s);
    db->exec(u"DELETE FROM stfl WHERE mbid = 9"_s);
    return 0;
}
