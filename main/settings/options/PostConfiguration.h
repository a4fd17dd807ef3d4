#pragma once
// The postal settings without their window: the EZAG folder of the user's "Options" key, the
// postal bank's e-banking address per contract type in URLPOST.INI (the current language's
// section) and the postal order numbers per contract and due date in SADArchive.
//
// Order-number changes are written at once inside one database transaction that Apply and a
// re-sort commit and that closing the window rolls back. The transaction begins with the
// first change, not when the window opens, so a window left open without a change holds no
// lock another program would wait for. A change or a commit that fails rolls the transaction
// back and re-reads the rows: what the user sees is what is stored.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;
class clsRegistry;

class PostConfiguration {
public:
    struct Contract {
        QString text; // "1234567 (Citronia private)"
        int32_t id = 0;
        std::shared_ptr<JetRecordset> rows; // updatable, this contract's SADArchive rows
    };
    enum class Field { DueDate, ReferenceId };
    // The outcome of a check: 0 passes, else the message text number and the field at fault.
    struct Check {
        int text = 0;
        Field field = Field::DueDate;
        explicit operator bool() const { return text == 0; }
    };

    PostConfiguration();
    ~PostConfiguration();
    PostConfiguration(const PostConfiguration&) = delete;
    PostConfiguration& operator=(const PostConfiguration&) = delete;

    // Reads folder, addresses and the current client's postal contracts (not videotex) that a
    // debit account of the user refers to, private ones first, each with its rows.
    void Load(long vlngClientId);

    QString EZAGDirectory;
    QString Address[2]; // 0 LIGHT (private), 1 PROFESSIONAL (business)
    const QList<Contract>& Contracts() const { return m_contracts; }
    std::shared_ptr<JetRecordset> Rows(int vintContract) const;
    bool HasRows(int vintContract) const;
    // "SAD_DueDate Asc" or "SAD_DueDate Desc".
    QString SortText() const { return m_sortText; }
    bool SortAscending() const { return m_sortText.endsWith(QLatin1String("Asc")); }

    // The field test of Add and Modify. On a readable date rrstrDate is rewritten in the
    // display form with a four-digit year (a year typed below 80 is 2000 plus it).
    static Check FieldTest(QString& rstrDate, const QString& vstrReferenceId);

    // Adds a row to the contract (after the field test and the duplicate test); the new row
    // is current in the contract's rows. A failed write rolls back (see above): the check
    // then has text -1 and LastErrorDescription says why.
    Check Add(int vintContract, QString& rstrDate, const QString& vstrReferenceId);
    // Changes the row with that bookmark; the duplicate test runs only for a changed date.
    Check Modify(int vintContract, const QByteArray& vbkmRow, QString& rstrDate,
                 const QString& vstrReferenceId);
    // Before rows are deleted by the list's own delete: the transaction is begun. False when
    // it cannot be (another program holds the database).
    bool BeginChange();
    // After such a delete: whether a transaction holds the change.
    bool InTransaction() const { return m_inTransaction; }

    // Toggles the sort, commits what was changed so far and opens every contract's rows again
    // in the new order; rbkmCurrent (a row of the contract) comes back as the same row's
    // bookmark in the new order, empty when it is gone. False when the commit failed: the
    // changes are then rolled back.
    bool Sort(int vintContract, QByteArray& rbkmCurrent);
    // Writes folder and both addresses and commits. False when the commit failed (the
    // changes are then rolled back).
    bool Apply();
    // Drops what was changed since the last commit (OK after Apply, Cancel, closing).
    void Rollback();

    QString LastErrorDescription() const { return m_lastError; }

private:
    bool openRows(Contract& contract);
    void reopenAll();
    // A write failed: roll everything back and re-read; returns the failure check.
    Check failed(const QString& description);
    bool dateTaken(JetRecordset& rows, const QDate& date);
    bool commit();

    std::unique_ptr<clsRegistry> m_registry;
    QList<Contract> m_contracts;
    QString m_sortText = QStringLiteral("SAD_DueDate Asc");
    bool m_inTransaction = false;
    QString m_lastError;
};
