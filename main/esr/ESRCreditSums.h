#pragma once
// The sums below the credits list of a debit account: the credits' total, their costs and how
// many carry costs, and the costs of the ESR+ rows ("AC"), as whole ten-thousandths; over every
// file date or over one. The sums over every date come with the account's file dates and are
// kept until the database changes or another account or client is asked for. Both raise on
// database errors.

#include <QDate>
#include <QStringList>

struct sqlite3;

class ESRCreditSums {
public:
    struct Sums {
        long long amount = 0; // ten-thousandths
        long long costs = 0;
        long long withCosts = 0; // credits with costs
        long long esrPlus = 0;   // costs of the "AC" rows
    };

    // The three lines below the list (count, text, currency, amount): the credits of the list's
    // vlngRows rows with their total, those with costs with the costs, the ESR+ costs.
    static QList<QStringList> Lines(long vlngRows, const Sums& vSums);

    // The file dates holding credits of the account, as stored, newest first.
    const QStringList& FileDates(sqlite3* db, long vlngClientId, long vlngDebitorId);
    // The sums of one file date; an invalid date: of every date.
    Sums Of(sqlite3* db, long vlngClientId, long vlngDebitorId, const QDate& vdatFileDate);

private:
    struct AllDates {
        bool valid = false;
        long debitorId = 0;
        long clientId = 0;
        long long changes = -1;
        long long dataVersion = -1;
        QStringList fileDates;
        Sums sums;
    };
    const AllDates& allDates(sqlite3* db, long vlngClientId, long vlngDebitorId);

    AllDates m_all;
};
