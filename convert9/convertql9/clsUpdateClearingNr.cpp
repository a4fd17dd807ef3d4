/*
 * Brings the domestic banks of a database in line with a clearing-number list, and moves debitors
 * and creditors from replaced numbers to their successors. Update and Replace each walk two
 * sequences in step, both in code unit order, and do their table changes inside one transaction
 * that is rolled back on an abort or a database error. The database side is sorted in memory,
 * while the list files must already be in that order. Replace also uses the count of invalid banks
 * that Update left in the same object to decide whether a final cleanup is worth trying.
 */
#include "clsUpdateClearingNr.h"

#include "AppError.h"
#include "DescriptorPath.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLFileData.h"
#include "clsDatabase.h"
#include "clsReadData.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Starts at FROM so that the selects, the count and the DELETE can share one definition of the
// rows concerned. It does not look at BNK_Invalid, so banks marked invalid by an earlier run take
// part in the next merge again.
const QString DomesticBanks =
    QStringLiteral("FROM Banks WHERE BNK_ClearingNr <> '' AND BNK_Foreign = False");

// A built-in list in a temporary file of its own, written and read through the descriptor
// that made the file: what takes its name meanwhile is neither written nor read.
class TempListFile {
public:
    ~TempListFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    // Returns false when the list cannot be loaded, no temporary file can be made or a write
    // fails; the destructor then clears up whatever was made.
    bool write(long id) {
        QByteArray data;
        try {
            data = MQLFile::LoadUserData(id);
        } catch (const AppError&) {
            return false;
        }
        m_fd = MQLFile::NewTempFile(&m_path);
        if (m_fd < 0)
            return false;
        qsizetype done = 0;
        // A write may take only part of the data, so each round goes on from what is done; one
        // interrupted by a signal is simply repeated.
        while (done < data.size()) {
            const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // The name the reader opens: the file itself, whatever has its name now.
    QString readName() const { return descriptorPath(m_fd); }

private:
    // Stays -1 until write has made the file. The reader's name is derived from this descriptor,
    // so the object has to live at least until the reader has opened that name.
    int m_fd = -1;
    QString m_path;
};

// The postcode as the list holds it: digits only make a number, anything else 0.
long zipNumber(const QString& text) {
    // Nine digits is the limit because every such number fits a 32-bit long. "8001" gives 8001,
    // while "D-79539" and an empty text give 0.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return 0;
    // isDigit also accepts the digits of other scripts; the comparison with '9' keeps only the
    // ASCII ones.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    return t.toLong();
}

// Null and empty fields both become an empty text, so the merge and the log never have to deal
// with a missing value.
QString textOf(const Variant& v) {
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

QString bankText(const QString& nr, const QString& name, const QString& address1,
                 const QString& address2, const QString& zip, const QString& city) {
    return QStringLiteral("BC #") + nr + QStringLiteral(", ") + name + QStringLiteral(", ") +
           address1 + QStringLiteral(", ") + address2 + QStringLiteral(", ") + zip + u' ' + city;
}

// Clearing numbers compare as text, code unit by code unit, on both sides of a merge.
bool textLess(const QString& a, const QString& b) {
    return QString::compare(a, b) < 0;
}

} // namespace

// Hands the flag to the callback, if there is one, and answers with what the flag holds
// afterwards. Without a callback the answer stays false, since Update and Replace clear the flag
// when they start.
bool clsUpdateClearingNr::aborted() {
    if (Abort)
        Abort(m_abortedFlag);
    return m_abortedFlag;
}

// Reports the count and then lets waiting events run, so that user input can be handled before the
// merge next asks whether to abort. Without an application object there is no event loop to serve.
void clsUpdateClearingNr::progress(long count) {
    if (ProgressCount)
        ProgressCount(count);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void clsUpdateClearingNr::log(long type, long kind, const QString& text) {
    if (LogEntry)
        LogEntry(type, kind, text);
}

// An empty file name selects the built-in list. Returns true only when the whole merge ran and was
// committed; an abort or a caught error undoes all its table changes.
bool clsUpdateClearingNr::Update(clsDatabase& robjDB, const QString& vstrFilename) {
    m_abortedFlag = false;
    TempListFile temp;
    QString listFile = vstrFilename;
    if (listFile.isEmpty()) {
        if (!temp.write(68)) {
            if (m_log)
                log(LogFailure, KindFailure,
                    QStringLiteral("Update cannot load the list of clearing nr."));
            return false;
        }
        listFile = temp.readName();
    }
    clsReadData list;
    list.Initialize(listFile, {QStringLiteral("ClearingNr"), QStringLiteral("Name"),
                               QStringLiteral("Address1"), QStringLiteral("Address2"),
                               QStringLiteral("ZIP"), QStringLiteral("City")});
    if (!list.LastError().isEmpty()) {
        if (m_log)
            log(LogFailure, KindFailure, list.LastError());
        return false; // a list that cannot be read would delete every bank
    }

    std::shared_ptr<JetRecordset> snapshot;
    if (!robjDB.OpenRecordset(snapshot, QStringLiteral("SELECT BNK_ClearingNr ") + DomesticBanks,
                              4)) {
        if (m_log)
            log(LogFailure, KindFailure,
                QStringLiteral("Update cannot open the snapshot of clearing nr. Error DB #%1")
                    .arg(robjDB.LastError()));
        return false;
    }
    std::shared_ptr<JetRecordset> view;
    // Ordering by BNK_Id within a number fixes which of several rows with the same clearing number
    // is located first.
    if (!robjDB.OpenRecordset(view,
                              QStringLiteral("SELECT BNK_Id, BNK_ClearingNr, BNK_Name, "
                                             "BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, "
                                             "BNK_Foreign, BNK_Invalid ") +
                                  DomesticBanks +
                                  QStringLiteral(" ORDER BY BNK_ClearingNr, BNK_Id"),
                              2)) {
        if (m_log)
            log(LogFailure, KindFailure,
                QStringLiteral("update cannot open the recordset of swiss bank. Error DB #%1")
                    .arg(robjDB.LastError()));
        snapshot->Close();
        return false;
    }

    // The counts start again only here, so a run that ends before this point leaves those of the
    // run before.
    m_added = m_updated = m_deleted = m_invalided = 0;
    bool result = false;
    if (!robjDB.BeginTrans()) {
        view->Close();
        snapshot->Close();
        return false;
    }
    // Errors are caught within the method so that the rollback and the closing of both recordsets
    // below still take place.
    try {
        // The old side, in the merge's own order.
        std::vector<QString> old;
        for (; !snapshot->IsEOF(); snapshot->MoveNext())
            old.push_back(textOf(snapshot->Value(0)));
        std::stable_sort(old.begin(), old.end(), textLess);
        // The rows of each clearing number in the writable view; each located row is the one
        // after the row located last for that number.
        QHash<QString, QList<QByteArray>> rowsOf;
        QHash<QString, int> nextOf;
        // The bookmarks are gathered before any change, so rows added by the merge are never
        // located. MoveFirst is called only when the view has a row.
        if (!(view->IsBOF() && view->IsEOF()))
            for (view->MoveFirst(); !view->IsEOF(); view->MoveNext())
                rowsOf[textOf(view->Value(1))].append(view->Bookmark());
        auto locate = [&](const QString& nr) {
            const auto it = rowsOf.constFind(nr);
            if (it == rowsOf.constEnd() || it->isEmpty())
                return false;
            int& next = nextOf[nr];
            // With two rows for one number the first call takes index 0, the second index 1 and a
            // third would wrap to 0. Equal entries on the old side thus each reach a row of their
            // own.
            view->SetBookmark(it->at(next % int(it->size())));
            ++next;
            return true;
        };

        // Writes the list's current line into a new row or into the next row of its number. It
        // returns false without storing anything when no row is found or the postcode is too
        // large.
        auto writeBank = [&](bool add) {
            const QString nr = list.Value(QStringLiteral("ClearingNr"));
            if (add) {
                view->AddNew();
                view->SetValue(QStringLiteral("BNK_ClearingNr"), Variant(nr));
            } else {
                if (!locate(nr))
                    return false;
                view->Edit();
            }
            view->SetValue(QStringLiteral("BNK_Name"), Variant(list.Value(QStringLiteral("Name"))));
            view->SetValue(QStringLiteral("BNK_Address1"),
                           Variant(list.Value(QStringLiteral("Address1"))));
            view->SetValue(QStringLiteral("BNK_Address2"),
                           Variant(list.Value(QStringLiteral("Address2"))));
            // "8001" is stored as 8001. A text that is not a plain number is stored as 0, whereas
            // "79539" reaches the limit below and the bank is refused.
            const long zip = zipNumber(list.Value(QStringLiteral("ZIP")));
            if (zip >= 10000) {
                // A foreign postcode does not fit the table: the bank is left as it was.
                view->CancelUpdate();
                if (m_log)
                    log(LogFailure, KindFailure,
                        bankText(nr, list.Value(QStringLiteral("Name")),
                                 list.Value(QStringLiteral("Address1")),
                                 list.Value(QStringLiteral("Address2")),
                                 list.Value(QStringLiteral("ZIP")),
                                 list.Value(QStringLiteral("City"))));
                return false;
            }
            view->SetValue(QStringLiteral("BNK_ZIP"), Variant(int64_t(zip)));
            view->SetValue(QStringLiteral("BNK_City"), Variant(list.Value(QStringLiteral("City"))));
            // Keeps the row within the domestic selection, so the next run finds it again.
            view->SetValue(QStringLiteral("BNK_Foreign"), Variant(false));
            // A bank that was marked invalid and is back in the list becomes valid again here.
            view->SetValue(QStringLiteral("BNK_Invalid"), Variant(false));
            view->Update();
            log(LogInformation, add ? KindAdded : KindUpdated,
                bankText(nr, list.Value(QStringLiteral("Name")),
                         list.Value(QStringLiteral("Address1")),
                         list.Value(QStringLiteral("Address2")), list.Value(QStringLiteral("ZIP")),
                         list.Value(QStringLiteral("City"))));
            return true;
        };

        // True when deleted, false when marked invalid (or left, after another error).
        auto deleteOrInvalidate = [&](const QString& nr) {
            if (!locate(nr))
                return true;
            // The text is put together before the deletion, as the row's fields are not available
            // for the log afterwards.
            const QString text =
                bankText(textOf(view->Value(1)), textOf(view->Value(2)), textOf(view->Value(3)),
                         textOf(view->Value(4)), textOf(view->Value(5)), textOf(view->Value(6)));
            try {
                view->Delete();
                if (m_log)
                    log(LogInformation, KindDeleted, text);
                return true;
            } catch (const JetError& e) {
                if (e.Number != 3200)
                    return false;
            }
            // Other rows still refer to the bank: it stays, marked invalid.
            if (view->EditMode() != 0)
                view->CancelUpdate();
            view->Edit();
            view->SetValue(QStringLiteral("BNK_Invalid"), Variant(true));
            view->Update();
            if (m_log)
                log(LogInformation, KindInvalidated, text);
            return false;
        };

        // o is the position on the old side, while the list keeps its own; steps only feeds the
        // progress report.
        size_t o = 0;
        long steps = 0;
        // Moves on whether the bank was deleted or kept, because the loops end only when the old
        // side is used up.
        auto removeOld = [&] {
            if (deleteOrInvalidate(old[o]))
                ++m_deleted;
            else
                ++m_invalided;
            ++o;
        };
        // Goes to the next line even when the bank was refused; otherwise the same line would come
        // round for ever.
        auto addFromList = [&] {
            if (writeBank(true))
                ++m_added;
            list.MoveNext();
        };
        bool stop = aborted();
        // With 100, 230, 700 in the table and 100, 235, 700 in the list, 100 is updated, 230
        // removed, 235 added and 700 updated. The comparison is of text, so "1000" comes before
        // "230". A list out of that order would make banks look missing and have them removed.
        while (!stop && !list.IsEOF() && o < old.size()) {
            const QString nr = list.Value(QStringLiteral("ClearingNr"));
            // One list line pairs with one old entry. If the table holds 100 twice and the list
            // once, the first is updated and the second, now smaller than the next list number, is
            // removed.
            if (old[o] == nr) {
                writeBank(false);
                ++m_updated;
                ++o;
                list.MoveNext();
            } else if (textLess(old[o], nr)) {
                removeOld();
            } else {
                addFromList();
            }
            progress(++steps);
            stop = aborted();
        }
        // Once the list has ended, every remaining bank is absent from it. Unless the run was
        // stopped, at most one of this loop and the next has anything to do.
        while (!stop && o < old.size()) {
            removeOld();
            progress(++steps);
            stop = aborted();
        }
        // What is left of the list is greater than every number in the table and therefore new.
        while (!stop && !list.IsEOF()) {
            addFromList();
            progress(++steps);
            stop = aborted();
        }
        // The callback is asked once more, so an abort can still prevent the commit.
        result = !aborted() && !stop;
    } catch (const JetError& e) {
        if (m_log)
            log(LogFailure, KindFailure,
                QStringLiteral("Error DB #%1 %2").arg(e.Number).arg(e.Description));
        result = false;
    } catch (const AppError& e) {
        if (m_log)
            log(LogFailure, KindFailure,
                QStringLiteral("Error #%1 %2").arg(e.Number).arg(e.Description));
        result = false;
    }
    // A commit that fails is treated like any other failure and leads to the rollback.
    if (result)
        result = robjDB.CommitTrans();
    if (!result)
        robjDB.Rollback();
    view->Close();
    snapshot->Close();
    return result;
}

// Points debitors and creditors of a replaced clearing number to the bank that has the new number.
// That bank must already be in the table, so Update belongs before this call; references whose new
// number is not found stay as they are.
bool clsUpdateClearingNr::Replace(clsDatabase& robjDB) {
    m_abortedFlag = false;
    TempListFile temp;
    if (!temp.write(69)) {
        if (m_log)
            log(LogFailure, KindFailure,
                QStringLiteral("Replace cannot load the list of clearing nr."));
        return false;
    }
    clsReadData mapping;
    mapping.Initialize(temp.readName(), {QStringLiteral("OldBC"), QStringLiteral("NewBC")});

    std::shared_ptr<JetRecordset> snapshot;
    if (!robjDB.OpenRecordset(snapshot,
                              QStringLiteral("SELECT BNK_ClearingNr, BNK_Id ") + DomesticBanks +
                                  QStringLiteral(" ORDER BY BNK_ClearingNr, BNK_Id"),
                              4)) {
        if (m_log)
            log(LogFailure, KindFailure,
                QStringLiteral("Replace cannot open the snapshot of clearing nr. Error DB #%1")
                    .arg(robjDB.LastError()));
        return false;
    }
    std::shared_ptr<JetRecordset> view;
    // Gives a row for each pairing of a bank's debitors and creditors, leaving out banks that
    // neither refers to. A bank with two debitors and one creditor appears twice, each time with
    // the same creditor.
    if (!robjDB.OpenRecordset(
            view,
            QStringLiteral("SELECT Banks.BNK_ClearingNr, Debitors.DEB_Id, Creditors.CRE_Id FROM "
                           "(Banks LEFT JOIN Debitors ON Banks.BNK_Id = Debitors.DEB_BankId) "
                           "LEFT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId WHERE "
                           "Banks.BNK_ClearingNr <> '' AND Banks.BNK_Foreign = False AND "
                           "(Debitors.DEB_Id Is Not Null OR Creditors.CRE_Id Is Not Null) "
                           "ORDER BY Banks.BNK_ClearingNr"),
            4)) {
        if (m_log)
            log(LogFailure, KindFailure,
                QStringLiteral("Replace cannot open the recordset of swiss bank. Error DB #%1")
                    .arg(robjDB.LastError()));
        snapshot->Close();
        return false;
    }

    bool result = false;
    if (!robjDB.BeginTrans()) {
        view->Close();
        snapshot->Close();
        return false;
    }
    try {
        // The snapshot is ordered by number and then BNK_Id, so keeping the first entry makes the
        // lowest id stand for a number that occurs more than once.
        QHash<QString, long> idOf;
        for (; !snapshot->IsEOF(); snapshot->MoveNext()) {
            const QString nr = textOf(snapshot->Value(0));
            if (!idOf.contains(nr))
                idOf.insert(nr, long(snapshot->Value(1).toLong()));
        }
        // A Null debitor or creditor means that the outer join found none for this row.
        struct Reference {
            QString nr;
            Variant debitor;
            Variant creditor;
        };
        std::vector<Reference> refs;
        for (; !view->IsEOF(); view->MoveNext())
            refs.push_back({textOf(view->Value(0)), view->Value(1), view->Value(2)});
        // Sorted again in memory because the merge needs code unit order, which the database's own
        // text order need not be.
        std::stable_sort(refs.begin(), refs.end(), [](const Reference& a, const Reference& b) {
            return textLess(a.nr, b.nr);
        });

        // The statements are only collected during the merge and run after it, so an abort up to
        // then has changed no row.
        QStringList queued;
        size_t r = 0;
        bool stop = aborted();
        while (!stop && !mapping.IsEOF() && r < refs.size()) {
            const QString oldNr = mapping.Value(QStringLiteral("OldBC"));
            if (textLess(oldNr, refs[r].nr)) {
                mapping.MoveNext();
            } else if (textLess(refs[r].nr, oldNr)) {
                ++r;
            } else {
                // 0 stands for a number that no bank in the snapshot has.
                const long id = idOf.value(mapping.Value(QStringLiteral("NewBC")), 0);
                if (id != 0) {
                    if (!refs[r].debitor.isNull())
                        queued << QStringLiteral(
                                      "Update Debitors SET DEB_BankId=%1 WHERE DEB_Id=%2;")
                                      .arg(id)
                                      .arg(refs[r].debitor.toLong());
                    // A creditor that the join repeated is queued again with the same bank, which
                    // changes nothing further.
                    if (!refs[r].creditor.isNull())
                        queued << QStringLiteral(
                                      "Update Creditors SET CRE_BankId=%1 WHERE CRE_Id=%2;")
                                      .arg(id)
                                      .arg(refs[r].creditor.toLong());
                }
                ++r; // the same old number can be referenced by several rows
            }
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            stop = aborted();
        }
        result = !aborted() && !stop;
        long changed = 0;
        // From here on there is no more asking about an abort. The first statement that fails ends
        // the loop, and the rollback takes back those already run.
        for (int i = 0; result && i < queued.size(); ++i) {
            if (!robjDB.Execute(queued[i], Variant(int64_t(128)))) {
                result = false;
                break;
            }
            // The count grows by the rows each statement really changed, so the progress shows
            // rows and not statements.
            changed += robjDB.Database()->RecordsAffected();
            if (ProgressCount)
                ProgressCount(changed);
        }
    } catch (const JetError&) {
        result = false;
    }
    if (result)
        result = robjDB.CommitTrans();
    if (!result)
        robjDB.Rollback();
    view->Close();
    snapshot->Close();

    // Runs after the commit, since only then have the references moved away from the old banks for
    // good. It is skipped when the last Update counted no invalid bank.
    if (result && m_invalided != 0) {
        // Invalid banks nothing refers to any more can go now; failures change nothing here.
        const QString unreferenced =
            DomesticBanks + QStringLiteral(" AND BNK_Invalid = True AND BNK_Id NOT IN (SELECT "
                                           "DEB_BankId FROM Debitors WHERE DEB_BankId Is Not "
                                           "Null) AND BNK_Id NOT IN (SELECT CRE_BankId FROM "
                                           "Creditors WHERE CRE_BankId Is Not Null)");
        // The subqueries leave out Null because NOT IN is never true against a list that contains
        // one; a single debitor without a bank would otherwise keep every invalid bank in place.
        if (robjDB.Execute(QStringLiteral("DELETE ") + unreferenced, Variant(int64_t(128))))
            m_deleted += robjDB.Database()->RecordsAffected();
        std::shared_ptr<JetRecordset> count;
        if (robjDB.OpenRecordset(count,
                                 QStringLiteral("SELECT Count(*) AS N ") + DomesticBanks +
                                     QStringLiteral(" AND BNK_Invalid = True"),
                                 4)) {
            // Counted afresh from the table rather than reduced by the deletions, so banks marked
            // in earlier runs and still referred to are included.
            if (!count->IsEOF())
                m_invalided = long(count->Value(0).toLong());
            count->Close();
        }
    }
    return result;
}
