/*
 * Turns error numbers into the texts that are shown and, for expression errors, texts back into
 * numbers. One table holds the engine's English texts; a program may lay its own words over them
 * through a function pointer, which jetErrorText asks first. The text with its '|' places filled
 * becomes the Description of a JetError. The way back, jetExpressionErrorNumber, reads the table
 * alone, so it works whatever words are set.
 */
#include "JetError.h"

#include <QHash>

#include <algorithm>
#include <atomic>

namespace {

// Number -> text. Numbers and texts are what callers test and show; append, never change.
const QHash<long, QString>& errorTable() {
    // Built at the first use and shared from then on; C++ makes the set-up of a local static
    // happen once even when several threads arrive together. A '|' in a text is a place for an
    // argument, so a new text cannot hold one as a plain character. The order of the entries has
    // no effect, as a hash keeps none.
    static const QHash<long, QString> table = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {3001, "Invalid argument."},
        {3005, "'|' isn't a valid database name."},
        {3006, "Database '|' is exclusively locked."},
        {3008, "The table '|' is already opened exclusively by another user, or it is already "
               "open through the user interface and cannot be manipulated programmatically."},
        {3009, "You tried to lock table '|' while opening it, but the table can't be locked "
               "because it is currently in use. Wait a moment, and then try the operation "
               "again."},
        {3010, "Table '|' already exists."},
        {3011, "The database engine could not find the object '|'. Make sure the object exists "
               "and that you spell its name and the path name correctly."},
        {3012, "Object '|' already exists."},
        {3015, "'|' isn't an index in this table."},
        {3019, "Operation invalid without a current index."},
        {3020, "Update or CancelUpdate without AddNew or Edit."},
        {3021, "No current record."},
        {3022, "The changes you requested to the table were not successful because they would "
               "create duplicate values in the index, primary key, or relationship. Change the "
               "data in the field or fields that contain duplicate data, remove the index, or "
               "redefine the index to permit duplicate entries and try again."},
        {3024, "Could not find file '|'."},
        {3026, "Not enough space on disk."},
        {3027, "Cannot update. Database or object is read-only."},
        {3029, "Not a valid account name or password."},
        {3031, "Not a valid password."},
        {3033, "You do not have the necessary permissions to use the '|' object. Have your "
               "system administrator or the person who created this object establish the "
               "appropriate permissions for you."},
        {3034, "You tried to commit or rollback a transaction without first beginning a "
               "transaction."},
        {3035, "System resource exceeded."},
        {3043, "Disk or network error."},
        {3044, "'|' is not a valid path. Make sure that the path name is spelled correctly and "
               "that you are connected to the server on which the file resides."},
        {3045, "Could not use '|'; file already in use."},
        {3046, "Could not save; currently locked by another user."},
        {3049, "Cannot open database '|'. It may not be a database that your application "
               "recognizes, or the file may be corrupt."},
        {3050, "Could not lock file."},
        {3051, "The database engine cannot open the file '|'. It is already opened exclusively "
               "by another user, or you need permission to view its data."},
        {3055, "Not a valid file name."},
        {3061, "Too few parameters. Expected |."},
        {3065, "Cannot execute a select query."},
        {3066, "Query must have at least one destination field."},
        {3067, "Query input must contain at least one table or query."},
        {3070, "The database engine does not recognize '|' as a valid field name or expression."},
        {3071, "This expression is typed incorrectly, or it is too complex to be evaluated."},
        {3073, "Operation must use an updatable query."},
        {3075, "Syntax error | in query expression '|'."},
        {3077, "Syntax error | in expression."},
        {3078, "The database engine cannot find the input table or query '|'. Make sure it "
               "exists and that its name is spelled correctly."},
        {3079, "The specified field '|' could refer to more than one table listed in the FROM "
               "clause of your SQL statement."},
        {3085, "Undefined function '|' in expression."},
        {3086, "Could not delete from specified tables."},
        {3093, "ORDER BY clause (|) conflicts with DISTINCT."},
        {3094, "ORDER BY clause (|) conflicts with GROUP BY clause."},
        {3096, "Cannot have aggregate function in WHERE clause (|)."},
        {3113, "Cannot update '|'; field not updateable."},
        {3122, "You tried to execute a query that does not include the specified expression "
               "'|' as part of an aggregate function."},
        {3125, "'|' is not a valid name. Make sure that it does not include invalid characters "
               "or punctuation and that it is not too long."},
        {3126, "Invalid bracketing of name '|'."},
        {3127, "The INSERT INTO statement contains the following unknown field name: '|'. Make "
               "sure you have typed the name correctly, and try the operation again."},
        {3128, "Specify the table containing the records you want to delete."},
        {3129, "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or "
               "'UPDATE'."},
        {3131, "Syntax error in FROM clause."},
        {3134, "Syntax error in INSERT INTO statement."},
        {3135, "Syntax error in JOIN operation."},
        {3138, "Syntax error in ORDER BY clause."},
        {3141, "The SELECT statement includes a reserved word or an argument name that is "
               "misspelled or missing, or the punctuation is incorrect."},
        {3142, "Characters found after end of SQL statement."},
        {3144, "Syntax error in UPDATE statement."},
        {3145, "Syntax error in WHERE clause."},
        {3146, "ODBC--call failed."},
        {3159, "Not a valid bookmark."},
        {3163, "The field is too small to accept the amount of data you attempted to add. Try "
               "inserting or pasting less data."},
        {3164, "Field cannot be updated."},
        {3167, "Record is deleted."},
        {3186, "Could not save; currently locked by user '|' on machine '|'."},
        {3187, "Could not read; currently locked by user '|' on machine '|'."},
        {3188, "Could not update; currently locked by another session on this machine."},
        {3197, "The database engine stopped the process because you and another user are "
               "attempting to change the same data at the same time."},
        {3200, "The record cannot be deleted or changed because table '|' includes related "
               "records."},
        {3201, "You cannot add or change a record because a related record is required in "
               "table '|'."},
        {3202, "Could not save; currently locked by another user."},
        {3211, "The database engine could not lock table '|' because it is already in use by "
               "another person or process."},
        {3218, "Could not update; currently locked."},
        {3219, "Invalid operation."},
        {3251, "Operation is not supported for this type of object."},
        {3259, "Invalid field data type."},
        {3260, "Could not update; currently locked by user '|' on machine '|'."},
        {3262, "Could not lock table '|'; currently in use by user '|' on machine '|'."},
        {3265, "Item not found in this collection."},
        {3270, "Property not found."},
        {3273, "Method not applicable for this object."},
        {3290, "Syntax error in CREATE TABLE statement."},
        {3291, "Syntax error in CREATE INDEX statement."},
        {3292, "Syntax error in field definition."},
        {3293, "Syntax error in ALTER TABLE statement."},
        {3295, "Syntax error in DROP TABLE or DROP INDEX."},
        {3296, "Join expression not supported."},
        {3306, "You have written a subquery that can return more than one field without using "
               "the EXISTS reserved word in the main query's FROM clause. Revise the SELECT "
               "statement of the subquery to request only one field."},
        {3307, "The number of columns in the two selected tables or queries of a union query "
               "do not match."},
        {3314, "The field '|' cannot contain a Null value because the Required property for "
               "this field is set to True. Enter a value in this field."},
        {3315, "Field '|' cannot be a zero-length string."},
        {3317, "One or more values are prohibited by the validation rule '|' set for '|'. "
               "Enter a value that the expression for this field can accept."},
        {3343, "Unrecognized database format '|'."},
        {3346, "Number of query values and destination fields are not the same."},
        {3354, "At most one record can be returned by this subquery."},
        {3356, "You attempted to open a database that is already opened exclusively by user "
               "'|' on machine '|'. Try again when the database is available."},
        {3376, "Table '|' does not exist."},
        {3420, "Object invalid or no longer set."},
        {3421, "Data type conversion error."},
        {3464, "Data type mismatch in criteria expression."},
    };
    return table;
}

} // namespace

namespace {
// A plain function pointer, atomic because errors may be raised in one thread while another sets
// the words. A null pointer means the engine's own texts.
std::atomic<JetErrorWords> g_words{nullptr};
}

void setJetErrorWords(JetErrorWords words) {
    g_words.store(words);
}

// Goes past the words set by the program. The SQL functions depend on this: a text in the user's
// language would not be found again by jetExpressionErrorNumber.
QString jetEngineErrorText(long number) {
    const auto& table = errorTable();
    auto it = table.constFind(number);
    if (it != table.constEnd())
        return it.value();
    // Unknown numbers get a text as well, so a caller need not test for an empty result: 9999
    // gives "Reserved error (9999); there is no message for this error.".
    return QStringLiteral("Reserved error (%1); there is no message for this error.").arg(number);
}

QList<long> jetErrorNumbers() {
    QList<long> numbers = errorTable().keys();
    // A hash gives its keys in no fixed order; the sort makes the list the same from run to run.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString jetErrorText(long number) {
    // Loaded once into a local, so the pointer tested and the pointer called are the same even if
    // setJetErrorWords runs in between.
    if (const JetErrorWords words = g_words.load()) {
        const bool known = errorTable().contains(number);
        QString text = words(number, known);
        // Only the text of an unknown number has "%1" replaced; a known one is returned untouched,
        // with its '|' places still open for the overload with arguments. An empty text falls
        // through to the engine's own.
        if (!text.isEmpty())
            return known ? text : text.replace(QStringLiteral("%1"), QString::number(number));
    }
    return jetEngineErrorText(number);
}

// Fills the places in one pass over the text. A '|' inside an argument is therefore copied as it
// is and does not use up the next argument. With number 3061 and the argument "2", "Expected |."
// becomes "Expected 2."; with 3186 and "admin", "PC1" the first '|' takes the user and the second
// the machine.
QString jetErrorText(long number, const QStringList& args) {
    const QString text = jetErrorText(number);
    QString out;
    out.reserve(text.size() + 32);
    int next = 0;
    for (QChar c : text) {
        if (c == u'|') {
            if (next < args.size())
                out += args.at(next);
            // Counts places, not arguments used, so a missing argument leaves its place empty.
            // Arguments beyond the last place are ignored.
            ++next;
        } else {
            out += c;
        }
    }
    return out;
}

// The text must equal the table's text exactly, without anything added before or after it. The
// reverse table is made once, at the first call.
long jetExpressionErrorNumber(const QString& text) {
    static const QHash<QString, long> numbers = [] {
        QHash<QString, long> out;
        const auto& table = errorTable();
        // The numbers below 1000 are the expression errors: 5, 6, 11, 13, 91 and 94. Those from
        // 3001 on are left out, so their texts give 0 here. An SQL function that reports a new
        // number must use one below this limit, or the number is lost on its way through SQLite.
        for (auto it = table.constBegin(); it != table.constEnd(); ++it)
            if (it.key() < 1000)
                out.insert(it.value(), it.key());
        return out;
    }();
    return numbers.value(text, 0);
}

// The base class gets the same description in UTF-8, so code that catches std::exception and reads
// what() sees the same message as code that reads Description.
JetError::JetError(long number, const QString& description)
    : std::runtime_error(description.toStdString()), Number(number), Description(description) {}

// The text is made at this moment, in the words set at this time; a later setJetErrorWords does
// not change an error that already exists.
JetError::JetError(long number, const QStringList& args)
    : JetError(number, jetErrorText(number, args)) {}
