// Jet SQL statements: the translator on its own (every option), then the engine running the
// statement on the test database inside a transaction that is rolled back, so every input
// starts from the same data.

#include "FuzzDatabase.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetSqlTranslator.h"
#include "JetWorkspace.h"

#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The schema version and row count the test database has; a rollback must bring both back.
QString stateOf(JetDatabase& db) {
    sqlite3_stmt* st = nullptr;
    QString state;
    if (sqlite3_prepare_v2(db.handle(),
                           "SELECT (SELECT count(*) FROM sqlite_master) || '/' || "
                           "(SELECT count(*) FROM Payments) || '/' || "
                           "(SELECT total(PAY_AmountCHF) FROM Payments)",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        state = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return state;
}

struct Translation {
    bool select = false;
    // Such statements are not run: the engine would open whatever file the text names.
    bool attaches = false;
};

Translation translate(const QString& text) {
    Translation result;
    for (int form = 0; form < 4; ++form) {
        JetSqlTranslator translator;
        JetSqlTranslator::Options options;
        options.addHiddenRowids = form & 1;
        options.bindLiterals = form & 2;
        try {
            const TranslatedSql t = translator.translate(text, options);
            result.select = t.kind == TranslatedSql::Kind::Select;
            result.attaches = result.attaches || !t.attachments.isEmpty();
        } catch (const JetError&) {
        }
    }
    return result;
}

void run(FuzzDatabase& fixture, const QString& text, bool select) {
    JetDatabase& db = fixture.db();
    fixture.limitSteps(true);
    try {
        if (select) {
            for (int type : {Jet::dbOpenDynaset, Jet::dbOpenSnapshot, Jet::dbOpenForwardOnly}) {
                auto rs = db.OpenRecordset(text, type);
                for (int row = 0; row < 50 && !rs->IsEOF(); ++row) {
                    for (int i = 0; i < rs->FieldCount(); ++i)
                        (void)rs->Value(i).toString();
                    rs->MoveNext();
                }
                if (type != Jet::dbOpenForwardOnly) {
                    rs->MoveLast();
                    (void)rs->RecordCount();
                }
                rs->Close();
            }
        } else {
            db.Execute(text);
        }
    } catch (const JetError&) {
    }
    fixture.limitSteps(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const Translation translation = translate(text);
    if (translation.attaches)
        return 0;

    FuzzDatabase& fixture = FuzzDatabase::instance();
    static const QString before = stateOf(fixture.db());
    fixture.workspace().BeginTrans();
    run(fixture, text, translation.select);
    fixture.workspace().Rollback();
    if (stateOf(fixture.db()) != before) {
        std::fprintf(stderr, "the rollback left the database changed\n");
        std::abort();
    }
    return 0;
}
