#include "JetSqlTranslator.h"

#include "JetError.h"

TranslatedSql JetSqlTranslator::translate(const QString& jetSql, const Options&) {
    TranslatedSql t;
    t.sql = jetSql;
    return t;
}

QString JetSqlTranslator::translateCriteria(const QString& jetCriteria) { return jetCriteria; }
