/*
 * Imports a file of payments in one of the DTA, EZAG or SAD layouts and turns it into orders.
 * ReadOrder drives it all: it detects the layout, checks the whole file, opens a transaction, lets
 * one of the readers stage the payments in memory, groups them into orders by bank or postal
 * contract, and writes them at the end. Rows of mdsPayments and entries of m_subOrderOf share one
 * index, and 0 there means "in no order yet". Lookups are cached for one import. A failing step
 * returns false or throws, and ReadOrder then rolls everything back.
 */
#include "CExternalOrders.h"

#include "MQLFile.h"

#include "AppError.h"
#include "CountTexts.h"
#include "ImportFileCheck.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MCreateOrder.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "clsGenUUID.h"
#include "clsMousePointer.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modResourceString.h"

#include "clsRegistry.h"
#include "frmProgress.h"
#include "modRegistryApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <openssl/evp.h>
#include <unistd.h>

namespace {

// These are numbers of resource texts. MsgError and MsgWarning give the first text handed to
// ShowMessage; the others give the message itself, filled in by resText.
constexpr int16_t MsgError = 1070;
constexpr int16_t MsgWarning = 1430;
constexpr int16_t MsgBadFormat = 1456;
constexpr int16_t MsgUnknownCountry = 1457;
constexpr int16_t MsgNotOffered = 1458;
constexpr int16_t MsgNoRights = 1459;
constexpr int16_t MsgDTADebitor = 1460;
constexpr int16_t MsgDebitor = 1462;
constexpr int16_t MsgCheque = 1464;
constexpr int16_t MsgRepeat = 1466;
constexpr int16_t MsgPlaceholderContract = 1467;
constexpr int16_t MsgCannotOpen = 1468;
constexpr int16_t MsgBadParticipant = 1469;
constexpr int16_t MsgBadReference = 1470;
// The program's own texts of the import.
constexpr int16_t MsgFieldUnreadable = 22180;
// The Field texts name a part of a record. fieldError puts them in as %2, after the record number
// as %1.
constexpr int16_t FieldAmount = 22181;
constexpr int16_t FieldDueDate = 22182;
constexpr int16_t FieldCurrency = 22183;
constexpr int16_t FieldCountry = 22184;
constexpr int16_t MsgLeftWithoutOrder = 22185;
constexpr int16_t MsgImportFailed = 22186;
constexpr int16_t MsgFileCutOff = 22188;
constexpr int16_t MsgReading = 22137;
// Taken from ImportFileCheck, so that the staging of a payment reports these two faults with the
// same texts as the check of the whole file.
constexpr int16_t MsgDecimals = ImportFileCheck::MsgDecimals;
constexpr int16_t MsgAmountZero = ImportFileCheck::MsgAmountZero;

// What a file that no layout takes begins with, said in place of the general message: nothing,
// a byte-order mark, records of 700 characters that end in a line feed or a carriage return
// alone (EZAG or SAD saved with another system's line ends), SAD segments of 128 characters with
// line ends, or the start of a record that ends before it can be recognised.
int16_t unrecognisedStart(const QByteArray& start) {
    if (start.isEmpty())
        return ImportFileCheck::MsgEmptyFile;
    // These three bytes are the UTF-8 byte-order mark.
    if (start.startsWith("\xEF\xBB\xBF"))
        return ImportFileCheck::MsgByteOrderMark;
    const QByteArrayView begin(start);
    // With a record of 700 characters at index 0 to 699, index 700 holds the lone line end and 701
    // to 703 the start of the next record, hence the 704 bytes. The test of index 699 keeps out a
    // CR LF pair that ends at 700.
    if (begin.size() >= 704 && begin[700] == '\n' && begin[699] != '\r' &&
        begin.sliced(701, 3) == "036" &&
        (begin.sliced(9, 6) == "000001" || begin.sliced(9, 6) == "000000"))
        return ImportFileCheck::MsgLineFeedOnly;
    // Records of 700 characters that end in a carriage return alone.
    if (begin.size() >= 704 && begin[700] == '\r' && begin[701] != '\n' &&
        begin.sliced(701, 3) == "036" &&
        (begin.sliced(9, 6) == "000001" || begin.sliced(9, 6) == "000000"))
        return ImportFileCheck::MsgCarriageReturnOnly;
    // SAD segments of 128 characters, a line end after the first record.
    if (begin.size() >= 131 && begin.startsWith("01032") &&
        (begin[128] == '\r' || begin[128] == '\n'))
        return ImportFileCheck::MsgSAD128LineEnds;
    // The caller reads up to DetectWindow bytes, so a shorter start means that the file itself
    // ends there.
    if (start.size() < ImportLayout::DetectWindow &&
        (start.startsWith("01") || start.startsWith("036")))
        return ImportFileCheck::MsgCutInFirstRecord;
    return MsgBadFormat;
}

// PAY_Communication1 to 4 and PAY_Instruction1 to 4 by index 0 to 3.
const QString& communicationColumn(int k) {
    // Built on the first call and kept for the whole run, so the reference handed out stays valid
    // and the names are not built again for each payment.
    static const QString names[4] = {
        QStringLiteral("PAY_Communication1"), QStringLiteral("PAY_Communication2"),
        QStringLiteral("PAY_Communication3"), QStringLiteral("PAY_Communication4")};
    return names[k];
}
const QString& instructionColumn(int k) {
    static const QString names[4] = {
        QStringLiteral("PAY_Instruction1"), QStringLiteral("PAY_Instruction2"),
        QStringLiteral("PAY_Instruction3"), QStringLiteral("PAY_Instruction4")};
    return names[k];
}

QString num(int64_t value) {
    return QString::number(value);
}

// Makes a text literal for the SQL strings put together below. Text from the file or the user goes
// through here before it joins a statement; numbers go through num.
QString quoted(const QString& text) {
    return u'\'' + modCheck::QuoteSql(text) + u'\'';
}

// The text of a message with its continuation (the second number) and arguments.
QString resText(int16_t id, const QString& arg = QString(), const QString& arg2 = QString()) {
    // A null arg2 leaves %2 out of the replacements, while an empty but non-null one is still
    // passed on and fills its place with nothing.
    QList<std::pair<QString, Variant>> pairs{{QStringLiteral("%1"), arg}};
    if (!arg2.isNull())
        pairs.append({QStringLiteral("%2"), arg2});
    return modResourceString::GetResTextArgs(id, pairs);
}

} // namespace

// A null database means the program's own one, and a null resolver means a plain ImportResolver on
// the chosen database. The resolver is owned by this object. m_db is used without a further test,
// so one of the two databases has to exist.
CExternalOrders::CExternalOrders(clsDatabase* database, std::unique_ptr<ImportResolver> resolver)
    : m_db(database ? database : modGlobal::Database()), m_resolver(std::move(resolver)) {
    if (!m_resolver)
        m_resolver = std::make_unique<ImportResolver>(*m_db);
}

// Defined here, where the types held by unique_ptr, such as frmProgress and QFile, are complete.
CExternalOrders::~CExternalOrders() = default;

// Read by ReadOrder when the import starts, so a change during a running import opens or closes no
// window.
void CExternalOrders::setShowProgress(bool show) {
    m_showProgress = show;
}

void CExternalOrders::showError(int16_t message, const QString& arg) {
    MQLGlobal::ShowMessage(modResourceString::GetResText(MsgError), resText(message, arg),
                           MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
}

void CExternalOrders::formatError() {
    showError(MsgBadFormat);
}

void CExternalOrders::fieldError(const ImportRecord&, int32_t recordNumber, int16_t fieldText,
                                 int16_t message) {
    MQLGlobal::ShowMessage(
        modResourceString::GetResText(MsgError),
        resText(message, num(recordNumber), modResourceString::GetResText(fieldText)),
        MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
}

// Returns true only after the commit; m_createdOrders then holds the new order ids. After false
// the database is as it was and the list is empty. The user may also be the reason for false, by
// declining to import a known file again or by leaving a question unanswered; no failure text is
// shown for that here.
bool CExternalOrders::ReadOrder(const QString& vstrFilename) {
    mstrFilename = vstrFilename;
    // The caches start empty for each import. Ids and codes may have changed since the last one,
    // and m_bookingTexts could still hold ids of booking texts that a rollback took away.
    m_createdOrders.clear();
    m_debitors.clear();
    m_codes.clear();
    m_checkedCodes.clear();
    m_bookingTexts.clear();
    m_checkedReferences.clear();
    // The file is opened once, as a regular file (a pipe or device would hold the import);
    // every later read goes through that descriptor, so the file checked is the file staged.
    MQLFile::PathKind kind = MQLFile::PathKind::Unknown;
    const int descriptor = MQLFile::OpenRegularFile(vstrFilename, &kind);
    if (descriptor < 0) {
        // Say why when the reason is known (a folder, a FIFO, no such file, no permission).
        const QString why = MQLFile::OpenRefusalText(vstrFilename, kind, errno);
        if (why.isEmpty())
            showError(MsgCannotOpen);
        else
            MQLGlobal::ShowMessage(modResourceString::GetResText(MsgError), why,
                                   MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    }
    // Closes the descriptor on every way out of the function. It must stay open until the last
    // read, because the path below exists only as long as the descriptor does.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closeAtEnd{descriptor};
    // Opening this path opens the same file anew with a read position of its own, even if the name
    // has meanwhile been given to another file. So the detection, the digest and the record
    // readers can each begin at the first byte.
    const QString readPath = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    m_readPath = readPath;
    QByteArray start;
    {
        QFile file(readPath);
        if (!file.open(QIODevice::ReadOnly)) {
            showError(MsgCannotOpen);
            return false;
        }
        start = file.read(ImportLayout::DetectWindow);
    }
    const ImportLayout::Detection found = ImportLayout::Detect(start);
    mintLayout = found.layout;
    mlngRecordLength = found.recordLength;
    if (found.layout == ImportLayout::LayoutNone) {
        showError(unrecognisedStart(start), num(start.size()));
        return false;
    }
    // DTA and EZAG files are read a window at a time as their records are staged; counting
    // the records first shows that the file can be read before anything is changed.
    const bool streamed =
        found.layout == ImportLayout::LayoutDTA || found.layout == ImportLayout::LayoutEZAG;
    mstrFileContents.clear();
    // Both ways return false only when the file cannot be read. Faults in its content go to
    // m_fileFault: openRecords finds them here for streamed files, checkRecords below for the
    // others. The test of m_fileFault therefore has to come after both.
    if (streamed ? !openRecords() : !ImportLayout::ReadFileContents(readPath, mstrFileContents)) {
        showError(MsgCannotOpen);
        return false;
    }
    // This is the digest of the raw bytes. m_digest comes from the file check and stands for the
    // records, whatever their line ends. The search for an earlier import uses both.
    m_byteDigest = fileDigest(readPath);
    if (m_byteDigest.isEmpty()) {
        m_file.reset();
        showError(MsgCannotOpen);
        return false;
    }
    // The whole file is checked before anything is staged: a damaged file changes nothing.
    if (!streamed)
        checkRecords();
    if (!m_fileFault.isEmpty()) {
        m_file.reset();
        MQLGlobal::ShowMessage(modResourceString::GetResText(MsgError), m_fileFault,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    }

    // From here on each way out has to put the cursor back and drop the progress window and the
    // open file.
    clsMousePointer::Instance().Hourglass();
    if (m_showProgress) {
        m_progress = std::make_unique<frmProgress>();
        m_progress->Execute(modResourceString::GetResText(MsgReading), false);
        // The check has already gone through the file, so the number of records is known and the
        // window can show a true share.
        m_progress->SetMax(int32_t(streamed ? m_recordCount : m_checkedRecords));
        m_sinceEvents.start();
    }
    // Everything written from here to the commit belongs to this transaction: orders, new booking
    // texts, whatever the resolver writes through this database, and the payments. One rollback
    // undoes it.
    if (!m_db->BeginTrans()) {
        m_progress.reset();
        m_file.reset();
        clsMousePointer::Instance().Default();
        showError(MsgImportFailed, m_db->LastErrorDescription());
        return false;
    }
    bool ok = false;
    QString failure;
    try {
        // The same file: the same path (a name differing only in case is another file), or
        // the same records under any name and in any line-end form. Orders imported before the
        // digest was one of the records keep the digest of the file's bytes.
        std::shared_ptr<JetRecordset> repeat;
        if (!m_db->OpenRecordset(repeat,
                                 QStringLiteral("SELECT ORD_OriginalFileName, ORD_FileDigest FROM "
                                                "Orders WHERE ORD_OriginalFileName=") +
                                     quoted(vstrFilename) + QStringLiteral(" OR ORD_FileDigest=") +
                                     quoted(m_digest) + QStringLiteral(" OR ORD_FileDigest=") +
                                     quoted(m_byteDigest),
                                 4))
            throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
        QString earlier;
        // The query only narrows the choice, and the comparison here decides: QString compares
        // case exactly, so a row named "A.DTA" that the query may return for "a.dta" counts as a
        // repeat only if a digest matches.
        for (; !repeat->IsEOF() && earlier.isEmpty(); repeat->MoveNext()) {
            const QString name = repeat->Value(0).toString();
            const QString digest = repeat->Value(1).toString();
            // An earlier order without a file name is reported under the present name. This keeps
            // "earlier" non-empty, which is what marks a repeat below.
            if (name == vstrFilename || digest == m_digest || digest == m_byteDigest)
                earlier = name.isEmpty() ? vstrFilename : name;
        }
        repeat->Close();
        // The question is asked only for a repeat. If the user declines, ok stays false and
        // failure stays empty, so the import ends in the rollback without an error message.
        const bool goOn =
            earlier.isEmpty() ||
            MQLGlobal::ShowMessage(modResourceString::GetResText(MsgWarning),
                                   resText(MsgRepeat, earlier), MQLGlobal::vbExclamation,
                                   MQLGlobal::vbOKCancel) == MQLGlobal::vbOK;
        if (goOn) {
            mdsPayments = std::make_unique<StagedPayments>(*m_db);
            // debitorOf reads this column for each row while grouping, so its index is looked up
            // once. It must be set before the first debitorOf call.
            m_debitorColumn = mdsPayments->Column(QStringLiteral("PAY_DebitorId"));
            m_debitAccounts.clear();
            m_subOrderOf.clear();
            m_resolver->BeginImport();
            // The payments are kept while the file is read; their orders are made from them,
            // and then each is written once, already in its order.
            bool read = false;
            bool converted = false;
            if (found.layout == ImportLayout::LayoutDTA)
                read = ReadDTARecords(converted);
            else
                read =
                    found.layout == ImportLayout::LayoutEZAG ? ReadEZAGRecords() : ReadSADRecords();
            if (read) {
                // One entry for each staged payment, 0 until orderFromGroup gives it a sub-order.
                // The size has to be set after reading and before grouping, as the grouping loops
                // run over this list.
                m_subOrderOf.assign(mdsPayments->Rows(), 0);
                // Only a DTA file that stays a bank file is grouped by bank. EZAG, SAD and
                // converted DTA payments are postal and are grouped by contract.
                ok = found.layout == ImportLayout::LayoutDTA && !converted ? groupByBank()
                                                                           : groupByContract();
            }
            // The order matters: the check needs the finished grouping, and writePayments takes
            // the sub-order numbers that the check has found to be there for every row.
            ok = ok && everyPaymentInAnOrder();
            if (ok)
                writePayments();
            // The orders keep the digest of what the file says, so that it is known again.
            for (const int32_t orderId : std::as_const(m_createdOrders))
                if (ok && !m_db->Execute(QStringLiteral("UPDATE Orders SET ORD_FileDigest=") +
                                             quoted(m_digest) + QStringLiteral(" WHERE ORD_Id=") +
                                             num(orderId),
                                         128))
                    throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
        }
    } catch (const JetError& e) {
        // The text is kept and shown only after the rollback, so no message box holds the
        // transaction open.
        failure = e.Description;
    } catch (const AppError& e) {
        failure = e.Description;
    }
    // The staged rows can go before the commit, since writePayments has already flushed them to
    // the database. After a failed import they are dropped unwritten.
    mdsPayments.reset();
    m_file.reset();
    m_progress.reset();
    if (ok && m_db->CommitTrans()) {
        clsMousePointer::Instance().Default();
        return true;
    }
    // If ok is still true here, the commit itself failed. Its text is fetched before Rollback,
    // which could replace the last error.
    if (ok)
        failure = m_db->LastErrorDescription();
    // The rollback takes back everything this import staged; payments staged by other work
    // are not this import's to delete.
    m_db->Rollback();
    // The rollback has removed these orders, so their ids must not reach the caller.
    m_createdOrders.clear();
    clsMousePointer::Instance().Default();
    // Empty when a reader or a grouping step returned false; those report their own reason, and a
    // second message would only repeat it.
    if (!failure.isEmpty())
        showError(MsgImportFailed, failure);
    return false;
}

// Readers -------------------------------------------------------------------------------------

void CExternalOrders::stepProgress() {
    // The window shows how far the file is read and keeps painting; the user's input waits
    // until the import has ended, as nothing else may change the database meanwhile.
    if (!m_progress || !m_sinceEvents.hasExpired(50))
        return;
    // Reached at most once in 50 milliseconds, so a large file does not spend its time on
    // painting. The timer restarts after the events are handled and so leaves their time out.
    m_progress->SetValue(m_recordNumber);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.restart();
}

// Returns the SHA-256 of the file as 64 lowercase hex digits, read in pieces of 1 MiB (1 << 20
// bytes) so that a large file never lies in memory whole. Any failure gives an empty string, which
// ReadOrder treats as a file that cannot be opened.
QString CExternalOrders::fileDigest(const QString& vstrFilename) {
    QFile file(vstrFilename);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return QString();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        // Below 0 is a read error, 0 is the end of the file. Taking both as the end would give a
        // digest of only part of the file.
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return QString();
        if (got == 0)
            break;
        EVP_DigestUpdate(context.get(), chunk.constData(), size_t(got));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return QString();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QString CExternalOrders::faultText(const ImportFileCheck& check) {
    return check.FaultText();
}

// Checks the SAD contents held in memory. Records go to ImportFileCheck one at a time until the
// first fault; m_fileFault stays empty for a good file. It also leaves m_digest for the search for
// repeats and m_checkedRecords for the progress window.
void CExternalOrders::checkRecords() {
    m_fileFault.clear();
    ImportFileCheck check(ImportLayout::Layout(mintLayout), mlngRecordLength);
    // A length of 0 is passed for the layout whose records are runs of segments and so have no
    // single length.
    ImportLayout::RecordReader reader(
        mstrFileContents, mintLayout == ImportLayout::LayoutSAD128 ? 0 : mlngRecordLength);
    QByteArray record;
    bool ok = true;
    while (ok && reader.Next(record))
        ok = check.Add(record);
    // The records were good but the last one could not be cut. With 5 records checked, the message
    // names record 6. A text in UTF-8 is left to the next branch, where the check itself says what
    // is wrong.
    if (ok && !reader.Ok() && !check.InUTF8())
        m_fileFault = resText(reader.LastEndsInLineFeed() ? ImportFileCheck::MsgLastLineFeedOnly
                                                          : MsgFileCutOff,
                              num(check.Records() + 1));
    else if (!ok || !check.Finish())
        m_fileFault = faultText(check);
    m_digest = check.TextDigest();
    m_checkedRecords = check.Records();
}

// Goes through a DTA or EZAG file once to check and count it, then leaves m_file open at its start
// for the reader. True means only that the file could be read: a fault in its content is in
// m_fileFault, which the caller has to test. After false, m_file is empty.
bool CExternalOrders::openRecords() {
    m_recordCount = 0;
    m_fileFault.clear();
    m_file = std::make_unique<QFile>(m_readPath);
    quint32 count = 0;
    if (m_file->open(QIODevice::ReadOnly)) {
        ImportFileCheck check(ImportLayout::Layout(mintLayout), mlngRecordLength);
        ImportLayout::RecordReader reader(
            *m_file, mintLayout == ImportLayout::LayoutDTA ? 0 : mlngRecordLength);
        QByteArray record;
        bool ok = true;
        while (ok && reader.Next(record)) {
            ++count;
            ok = check.Add(record);
        }
        // The read error is tested first, as the records seen before it prove nothing about the
        // file. The seek is needed because ReadDTARecords and ReadEZAGRecords go on with this same
        // QFile.
        if (!reader.ReadError() && m_file->seek(0)) {
            if (ok && !reader.Ok() && !check.InUTF8())
                m_fileFault = resText(reader.LastEndsInLineFeed()
                                          ? ImportFileCheck::MsgLastLineFeedOnly
                                          : MsgFileCutOff,
                                      num(check.Records() + 1));
            else if (!ok || !check.Finish())
                m_fileFault = faultText(check);
            m_digest = check.TextDigest();
            m_recordCount = count;
            return true;
        }
    }
    m_file.reset();
    return false;
}

// Decides whether a DTA file is turned into postal payments. True with an empty account means that
// it stays a bank file, true with an account means that its payments are to be paid from that
// postal account, and false means that the question was not answered and the import ends. The
// setting 1 asks, 2 takes the saved account, and other values or a missing one convert nothing.
bool CExternalOrders::ChooseDTAConversion(QString& rstrPostalAccount) {
    rstrPostalAccount.clear();
    clsRegistry registry;
    registry.Initialize(HKEY_CURRENT_USER,
                        modRegistryApp::GetRegistryRoot() + QStringLiteral("Options"));
    qint32 type = 0;
    if (!registry.GetLong(QStringLiteral("DTAConversionType"), type))
        type = 0;
    if (type == 2) {
        QString account;
        // With setting 2 but no saved account there is nothing to convert to, so the file is
        // imported as a bank file without a question.
        if (!registry.GetString(QStringLiteral("PostAccountNr"), account) || account.isEmpty())
            return true;
        // The saved account is used when it is one of the user's; else the user is told and
        // asked.
        if (GetDebitorId(ImportRecord(ImportLayout::LayoutDTA, QByteArray()), account)) {
            rstrPostalAccount = account;
            return true;
        }
    } else if (type != 1) {
        return true;
    }
    // The question waits for the user, so the hourglass is lifted for it and put back for the rest
    // of the import.
    clsMousePointer::Instance().SetCursor(clsMousePointer::vbDefault);
    const bool answered = m_resolver->AskDTAConversion(mstrFilename, rstrPostalAccount);
    clsMousePointer::Instance().SetCursor(clsMousePointer::vbHourglass);
    if (!answered)
        rstrPostalAccount.clear();
    return answered;
}

// Stages the payments of a DTA file, reading it record by record. Here each record carries its own
// debit account, unless the file is converted; then all of them are paid from the chosen postal
// account. rblnConverted is set only on success, so the caller starts it as false.
bool CExternalOrders::ReadDTARecords(bool& rblnConverted) {
    QString postalAccount;
    if (!ChooseDTAConversion(postalAccount))
        return false;
    // A record gives at most one payment, so the number of records is enough for the UUIDs needed.
    clsGenUUID::instance().ReserveAhead(m_recordCount);
    ImportLayout::RecordReader cut(*m_file, 0);
    m_recordNumber = 0;
    QByteArray bytes;
    while (cut.Next(bytes)) {
        ++m_recordNumber;
        stepProgress();
        ImportRecord record(ImportLayout::LayoutDTA, bytes);
        int16_t subType = 0;
        const int16_t payType = record.MapTransactionType(subType);
        if (payType == ImportRecord::TypeFormatError) {
            formatError();
            return false;
        }
        // What is left below 1 carries no payment and is passed over. The format error is tested
        // before this, or a bad record could be skipped without a word.
        if (payType < 1)
            continue;
        const int32_t debitorId = GetDebitorId(record, postalAccount);
        if (!debitorId)
            return false;
        if (!stagePayment(record, debitorId, !postalAccount.isEmpty()))
            return false;
    }
    // The loop ends in the same way for the end of the file, a read error and an incomplete
    // record. Without these two tests a file that ends early would be imported in part, although
    // the earlier check had found it whole.
    if (cut.ReadError()) {
        showError(MsgCannotOpen);
        return false;
    }
    if (!cut.Ok()) {
        showError(MsgFileCutOff, num(m_recordNumber + 1));
        return false;
    }
    rblnConverted = !postalAccount.isEmpty();
    return true;
}

// Stages the payments of an EZAG file. The records here depend on their order: a header sets the
// debit account, and the payments after it use that account until another header follows.
bool CExternalOrders::ReadEZAGRecords() {
    clsGenUUID::instance().ReserveAhead(m_recordCount);
    ImportLayout::RecordReader cut(*m_file, mlngRecordLength);
    int32_t debitorId = 0;
    m_recordNumber = 0;
    QByteArray bytes;
    while (cut.Next(bytes)) {
        ++m_recordNumber;
        stepProgress();
        ImportRecord record(ImportLayout::LayoutEZAG, bytes);
        int16_t subType = 0;
        const int16_t payType = record.MapTransactionType(subType);
        // An account that GetDebitorId does not find ends the import; it has told the user
        // already, so no message is added.
        if (payType == ImportRecord::TypeHeader) {
            debitorId = GetDebitorId(record, QString());
            if (!debitorId)
                return false;
            continue;
        }
        // Payments before any header have no debit account: the file is not one we can read.
        if (!debitorId || payType == ImportRecord::TypeFormatError) {
            formatError();
            return false;
        }
        if (payType < 1)
            continue;
        if (!stagePayment(record, debitorId, false))
            return false;
    }
    if (cut.ReadError()) {
        showError(MsgCannotOpen);
        return false;
    }
    if (!cut.Ok()) {
        showError(MsgFileCutOff, num(m_recordNumber + 1));
        return false;
    }
    return true;
}

// Stages the payments of a SAD file from mstrFileContents. The file is cut into records first and
// then read like an EZAG file, with the header setting the debit account for what follows.
bool CExternalOrders::ReadSADRecords() {
    // The 128 layout's records are runs of segments that begin with segment "01".
    const ImportLayout::Records cut =
        mintLayout == ImportLayout::LayoutSAD128
            ? ImportLayout::CutDTARecords(mstrFileContents)
            : ImportLayout::CutFixedRecords(mstrFileContents, mlngRecordLength);
    clsGenUUID::instance().ReserveAhead(quint32(cut.records.size()));
    const auto layout = ImportLayout::Layout(mintLayout);
    int32_t debitorId = 0;
    m_recordNumber = 0;
    for (const QByteArray& bytes : cut.records) {
        ++m_recordNumber;
        stepProgress();
        ImportRecord record(layout, bytes);
        int16_t subType = 0;
        const int16_t payType = record.MapTransactionType(subType);
        if (payType == ImportRecord::TypeHeader) {
            debitorId = GetDebitorId(record, QString());
            if (!debitorId)
                return false;
            continue;
        }
        // A file that does not begin with its header is not one we can read; say so.
        if (!debitorId || payType == ImportRecord::TypeFormatError) {
            formatError();
            return false;
        }
        if (payType < 1)
            continue;
        // stageSADPayment and the getters of the record take the sub-type from the record, so it
        // is set before the call.
        record.SetSubType(subType);
        if (!stageSADPayment(record, debitorId, payType))
            return false;
    }
    // The complete records have been staged by now, but only in memory. Returning false discards
    // them together with the rest of the import.
    if (!cut.ok) {
        showError(MsgFileCutOff, num(m_recordNumber + 1));
        return false;
    }
    return true;
}

// Turns a number used in SAD files into the program's code, through the reference table that lists
// both. Number 0 and an unknown number both give an empty string. The table and column names go
// into the SQL as they are, so they have to be names fixed in the code, not text from a file.
QString CExternalOrders::sadCode(const QString& table, const QString& codeColumn,
                                 const QString& sadColumn, int64_t number) {
    if (number == 0)
        return QString();
    // The table is part of the key because currencies and countries share m_codes: number 7 is
    // kept as "Currencies", tab, "SAD", tab, "7", apart from the country with number 7. Unknown
    // numbers are kept too, as empty strings.
    const QString key = table + QStringLiteral("\tSAD\t") + num(number);
    const auto known = m_codes.constFind(key);
    if (known != m_codes.constEnd())
        return *known;
    std::shared_ptr<JetRecordset> rs;
    if (!m_db->OpenRecordset(
            rs,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=").arg(codeColumn, table, sadColumn) +
                num(number),
            4))
        throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
    const QString found = rs->IsEOF() ? QString() : rs->Value(0).toString();
    rs->Close();
    m_codes.insert(key, found);
    return found;
}

// Checks one SAD record and stages it as a payment. Values are read and tested first, then the
// postal service, the reference and the creditor, and the row is filled last. False ends the whole
// import, not just this record.
bool CExternalOrders::stageSADPayment(ImportRecord& record, int32_t debitorId, int16_t payType) {
    const int16_t subType = record.SubType();
    // Every value is checked before the row is begun: a refused record adds nothing.
    const std::optional<QDate> due = record.GetDueDate();
    if (!due) {
        formatError();
        return false;
    }
    const bool foreign = record.IsSADForeign();
    // A foreign record gives its currency as a number, which sadCode translates; other records
    // give a code. Both results then go through checkedCode, so an empty string here covers a
    // missing and an unknown currency alike.
    const QString recipientCurrency =
        checkedCode(QStringLiteral("Currencies"), QStringLiteral("CRY_Code"),
                    foreign ? sadCode(QStringLiteral("Currencies"), QStringLiteral("CRY_Code"),
                                      QStringLiteral("CRY_SADCode"), record.GetSADCurrencyNumber())
                            : record.GetCurrencyCandidate(false));
    // A currency number the reference data does not know names its field, as a country does.
    if (recipientCurrency.isEmpty()) {
        fieldError(record, m_recordNumber, FieldCurrency);
        return false;
    }
    // The Tunisian dinar is counted in thousandths, so the amount is read with its currency known.
    // If no special fault is set, the message falls back to the general one for an unreadable
    // field.
    int16_t amountFault = 0;
    const std::optional<ImportRecord::SADAmounts> amounts =
        record.GetSADAmounts(recipientCurrency == QLatin1String("TND"), &amountFault);
    if (!amounts) {
        fieldError(record, m_recordNumber, FieldAmount,
                   amountFault ? amountFault : MsgFieldUnreadable);
        return false;
    }
    // No foreign amount means that the payment is made in CHF, even if the recipient's currency is
    // another one.
    const bool inCHF = amounts->foreign.isZero();
    // A third decimal would be rounded away: the amount paid would not be the one written.
    if (amounts->foreign.rounded(2) != amounts->foreign) {
        fieldError(record, m_recordNumber, FieldAmount, MsgDecimals);
        return false;
    }
    Currency amountFC;
    if (!inCHF) {
        // GiroRoundStep may replace this step with the one kept for the currency, and the amount
        // is then brought to that step.
        Currency step = Currency::fromRaw(100);
        if (!modCheck::GiroRoundStep(*m_db, recipientCurrency, step))
            throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
        amountFC = amounts->foreign.roundedToStep(step).rounded(2);
    }
    const Currency amountCHF = inCHF ? amounts->chf : Currency();
    // Tested after the rounding, so that an amount the step brings down to zero is refused as
    // well.
    if (amountCHF.isZero() && amountFC.isZero()) {
        fieldError(record, m_recordNumber, FieldAmount, MsgAmountZero);
        return false;
    }
    // For 100 CHF to a recipient with EUR, PAY_CurrencyCode becomes CHF and
    // PAY_CurrencyCodeRecipient EUR.
    const QString currency = inCHF ? QStringLiteral("CHF") : recipientCurrency;
    QString country;
    if (foreign) {
        const QString field = record.GetSADCountryField();
        country = sadCode(QStringLiteral("Countries"), QStringLiteral("CTY_Code"),
                          QStringLiteral("CTY_SADCode"), record.GetSADCountryNumber());
        // The first message names the country field and the payment, then the general format
        // message follows. A country is required only for foreign records; the other branch
        // accepts an empty one.
        if (country.isEmpty()) {
            MQLGlobal::ShowMessage(
                modResourceString::GetResText(MsgError),
                resText(MsgUnknownCountry, field, num(record.GetPaymentNumber())),
                MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            formatError();
            return false;
        }
    } else {
        country = record.GetCountryCandidate().value_or(QString());
    }
    if (!CheckPostalService(payType, subType, country, recipientCurrency))
        return false;
    if (payType == 2 && !CheckReferenceNr(record)) {
        formatError();
        return false;
    }
    // The resolver gets the type and reference to find the creditor with, and may hand back
    // beneficiary lines in the same struct. A creditor id of 0 ends the import.
    ImportResolver::Payment payment;
    payment.payType = payType;
    payment.referenceNr = payType == 2 ? m_reference : QString();
    const int32_t creditorId = m_resolver->GetCreditorId(record, payment);
    if (!creditorId)
        return false;

    StagedPayments& row = *mdsPayments;
    // Nothing between Begin and Insert refuses the record any more; only a database error can
    // still break it off.
    row.Begin();
    row.SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(debitorId)));
    row.SetValue(QStringLiteral("PAY_State"), Variant::integer(MCreateOrder::PaymentStateInOrder));
    row.SetValue(QStringLiteral("PAY_UUID"), clsGenUUID::instance().GenUUID());
    row.SetValue(QStringLiteral("PAY_Type"), Variant::integer(payType));
    row.SetValue(QStringLiteral("PAY_SubType"), Variant::integer(subType));
    row.SetValue(QStringLiteral("PAY_Salary"), Variant(record.GetSalaryFlag()));
    row.SetValue(QStringLiteral("PAY_DueDate"), Variant(Variant::naive(*due)));
    row.SetValue(QStringLiteral("PAY_CurrencyCodeRecipient"), recipientCurrency);
    row.SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(inCHF));
    row.SetValue(QStringLiteral("PAY_AmountCHF"), Variant(amountCHF));
    row.SetValue(QStringLiteral("PAY_AmountFC"), Variant(amountFC));
    row.SetValue(QStringLiteral("PAY_CurrencyCode"), currency);
    row.SetValue(QStringLiteral("PAY_CountryCode"), country);
    row.SetValue(QStringLiteral("PAY_PersonalDelivery"),
                 Variant(record.GetPersonalDelivery(payType)));
    if (payType == 2)
        row.SetValue(QStringLiteral("PAY_ReferenceNr"), m_reference);
    if (payType == 3) {
        const ImportRecord::BeneficiaryLines lines = record.GetBeneficiaryLines();
        if (lines.written) {
            row.SetValue(QStringLiteral("PAY_Beneficiary1"), lines.line1);
            row.SetValue(QStringLiteral("PAY_Beneficiary2"), lines.line2);
        }
    }
    // Set after the lines taken from the record, so what the resolver found replaces them.
    if (payment.beneficiaryFound) {
        row.SetValue(QStringLiteral("PAY_Beneficiary1"), payment.beneficiary1);
        row.SetValue(QStringLiteral("PAY_Beneficiary2"), payment.beneficiary2);
    }
    writeCommunications(row, record.GetCommunications(payType));
    row.SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(creditorId)));
    row.Insert();
    return true;
}

// Fills the message columns of a row that has been begun but not inserted. A booking text is
// stored as the id of a BookingTexts entry, an empty one not at all; other text goes line by line
// into the PAY_Communication columns, of which there are 4, so count must not exceed that.
void CExternalOrders::writeCommunications(StagedPayments& row,
                                          const ImportRecord::Communications& communications) {
    if (!communications.written)
        return;
    if (communications.isBookingText) {
        if (!communications.bookingText.isEmpty())
            row.SetValue(QStringLiteral("PAY_BookingTextId"),
                         Variant(int64_t(bookingTextId(communications.bookingText))));
        return;
    }
    for (int k = 0; k < communications.count; ++k)
        row.SetValue(communicationColumn(k), communications.lines[k]);
}

// 142 gives "C", 143 gives "P" and any other sub-type "B". CheckPostalService looks for this
// letter in the reference data, and GetServiceName has to tell the same cases apart.
QString CExternalOrders::GetServiceLetter(int16_t vintSubType) {
    return vintSubType == 142   ? QStringLiteral("C")
           : vintSubType == 143 ? QStringLiteral("P")
                                : QStringLiteral("B");
}

QString CExternalOrders::GetServiceName(int16_t vintSubType) {
    return modResourceString::GetResText(vintSubType == 142 ? 1049 : vintSubType == 143 ? 1050 : 2);
}

// Only payments of type 4 are looked up; others pass at once. The service is offered if one of the
// rows for the country and currency has its letter in CTC_Service: with "BC", sub-type 142 passes
// and 143 is refused. No row at all means not offered, and the user is told.
bool CExternalOrders::CheckPostalService(int16_t payType, int16_t subType, const QString& country,
                                         const QString& recipientCurrency) {
    if (payType != 4)
        return true;
    std::shared_ptr<JetRecordset> rs;
    if (!m_db->OpenRecordset(rs,
                             QStringLiteral("SELECT CountryCurrencies.CTC_Service FROM Countries "
                                            "INNER JOIN CountryCurrencies ON "
                                            "Countries.CTY_Code=CountryCurrencies.CTC_Country "
                                            "WHERE Countries.CTY_Code=") +
                                 quoted(country) +
                                 QStringLiteral(" AND CountryCurrencies.CTC_Currency=") +
                                 quoted(recipientCurrency),
                             4))
        throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
    const QString letter = GetServiceLetter(subType);
    bool offered = false;
    for (; !rs->IsEOF() && !offered; rs->MoveNext())
        offered = rs->Value(0).toString().contains(letter);
    rs->Close();
    if (!offered)
        MQLGlobal::ShowMessage(modResourceString::GetResText(MsgError),
                               resText(MsgNotOffered, recipientCurrency, GetServiceName(subType)),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    return offered;
}

// Checks one DTA or EZAG record and stages it as a payment. An EZAG record brings the recipient's
// currency and country itself; a converted DTA payment gets them at the end from its own currency
// and the chosen country; a plain DTA payment goes without. False ends the whole import.
bool CExternalOrders::stagePayment(ImportRecord& record, int32_t debitorId, bool converted) {
    StagedPayments& row = *mdsPayments;
    int16_t subType = 0;
    const int16_t payType = record.MapTransactionType(subType);
    record.SetSubType(subType);
    const bool ezag = record.Layout() == ImportLayout::LayoutEZAG;

    // Every value is checked before the row is begun: a refused record adds nothing.
    const std::optional<QDate> due = record.GetDueDate();
    // The program writes a postal payment without a due date with a blank date field.
    const bool noDueDate = !due && record.IsDueDateBlank();
    if (!due && !noDueDate) {
        fieldError(record, m_recordNumber, FieldDueDate);
        return false;
    }
    const QString currency = checkedCode(QStringLiteral("Currencies"), QStringLiteral("CRY_Code"),
                                         record.GetCurrencyCandidate(false));
    if (currency.isEmpty()) {
        fieldError(record, m_recordNumber, FieldCurrency);
        return false;
    }
    QString recipientCurrency, country;
    if (ezag) {
        recipientCurrency = checkedCode(QStringLiteral("Currencies"), QStringLiteral("CRY_Code"),
                                        record.GetCurrencyCandidate(true));
        if (recipientCurrency.isEmpty()) {
            fieldError(record, m_recordNumber, FieldCurrency);
            return false;
        }
        country = checkedCode(QStringLiteral("Countries"), QStringLiteral("CTY_Code"),
                              record.GetCountryCandidate().value_or(QString()));
        if (country.isEmpty()) {
            fieldError(record, m_recordNumber, FieldCountry);
            return false;
        }
    }
    // Read by the code that checked the file.
    Currency amount;
    // ReadAmount returns 0 for a good amount and otherwise the number of the message to show.
    if (const int16_t fault = record.ReadAmount(amount)) {
        fieldError(record, m_recordNumber, FieldAmount, fault);
        return false;
    }
    // Type 5 cannot be converted, so such a payment stops the import.
    if (converted && payType == 5) {
        showError(MsgCheque);
        return false;
    }
    if (payType == 2 && !CheckReferenceNr(record)) {
        formatError();
        return false;
    }
    ImportResolver::Payment payment;
    payment.payType = payType;
    payment.referenceNr = payType == 2 ? m_reference : QString();
    const int32_t creditorId = m_resolver->GetCreditorId(record, payment);
    if (!creditorId)
        return false;
    // Used for converted payments of other types; for type 4 the user is asked and the answer
    // replaces it.
    QString convertedCountry = QStringLiteral("CH");
    if (converted && payType == 4) {
        ImportResolver::CountryQuestion question;
        question.subType = subType; // still the bank sub-type: the service is "B"
        question.currency = currency;
        question.recipientCurrency = currency;
        // The amount goes into one of the two fields, depending on the currency: 50 CHF fills
        // amountCHF, 50 EUR fills amountFC.
        question.amountInCHF = currency == QLatin1String("CHF");
        (question.amountInCHF ? question.amountCHF : question.amountFC) = amount;
        question.creditorId = creditorId;
        question.debitorId = debitorId;
        question.paymentNumber = record.GetPaymentNumber();
        clsMousePointer::Instance().SetCursor(clsMousePointer::vbDefault);
        const bool chosen = m_resolver->AskCountry(question, convertedCountry);
        clsMousePointer::Instance().SetCursor(clsMousePointer::vbHourglass);
        if (!chosen)
            return false;
    }

    row.Begin();
    row.SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(debitorId)));
    row.SetValue(QStringLiteral("PAY_State"), Variant::integer(MCreateOrder::PaymentStateInOrder));
    row.SetValue(QStringLiteral("PAY_UUID"), clsGenUUID::instance().GenUUID());
    row.SetValue(QStringLiteral("PAY_Type"), Variant::integer(payType));
    // Conversion takes 100 off the sub-type, so a payment of sub-type 242 is stored as 142.
    row.SetValue(QStringLiteral("PAY_SubType"),
                 Variant::integer(converted ? int16_t(subType - 100) : subType));
    row.SetValue(QStringLiteral("PAY_Salary"), Variant(record.GetSalaryFlag()));
    row.SetValue(QStringLiteral("PAY_DueDate"),
                 noDueDate ? Variant(Variant::Null) : Variant(Variant::naive(*due)));
    row.SetValue(QStringLiteral("PAY_CurrencyCode"), currency);
    const bool inCHF = currency == QLatin1String("CHF");
    row.SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(inCHF));
    row.SetValue(inCHF ? QStringLiteral("PAY_AmountCHF") : QStringLiteral("PAY_AmountFC"),
                 Variant(amount));
    if (ezag) {
        row.SetValue(QStringLiteral("PAY_CurrencyCodeRecipient"), recipientCurrency);
        row.SetValue(QStringLiteral("PAY_CountryCode"), country);
        row.SetValue(QStringLiteral("PAY_PersonalDelivery"),
                     Variant(record.GetPersonalDelivery(payType)));
    }
    if (payType == 2)
        row.SetValue(QStringLiteral("PAY_ReferenceNr"), m_reference);
    if (ezag && payType == 3) {
        const ImportRecord::BeneficiaryLines lines = record.GetBeneficiaryLines();
        row.SetValue(QStringLiteral("PAY_Beneficiary1"), lines.line1);
        row.SetValue(QStringLiteral("PAY_Beneficiary2"), lines.line2);
    }
    // Comes after the lines of the record, so the resolver's beneficiary takes their place.
    if (payment.beneficiaryFound) {
        row.SetValue(QStringLiteral("PAY_Beneficiary1"), payment.beneficiary1);
        row.SetValue(QStringLiteral("PAY_Beneficiary2"), payment.beneficiary2);
    }
    writeCommunications(row, record.GetCommunications(payType));
    const ImportRecord::Instructions instructions = record.GetInstructions();
    if (instructions.written)
        for (int k = 0; k < 4; ++k)
            row.SetValue(instructionColumn(k), instructions.lines[k]);
    row.SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(creditorId)));
    // These are the columns an EZAG record fills above. EZAG payments are never staged as
    // converted, so the two blocks do not overwrite each other.
    if (converted) {
        row.SetValue(QStringLiteral("PAY_CurrencyCodeRecipient"), currency);
        row.SetValue(QStringLiteral("PAY_CountryCode"), convertedCountry);
        row.SetValue(QStringLiteral("PAY_PersonalDelivery"), Variant(false));
    }
    row.Insert();
    return true;
}

// Completion ----------------------------------------------------------------------------------

int32_t CExternalOrders::GetDebitorId(const ImportRecord& record, const QString& vstrAccount) {
    const QString account = vstrAccount.isEmpty() ? record.GetDebitAccountNr(false) : vstrAccount;
    // Unknown numbers are remembered as 0, so a repeated account costs one query in either case.
    // The numbers belong to one client, which is not part of the key; ReadOrder empties the cache
    // for each import.
    auto lookup = [this](const QString& number) -> int32_t {
        const auto known = m_debitors.constFind(number);
        if (known != m_debitors.constEnd())
            return *known;
        std::shared_ptr<JetRecordset> rs;
        if (!m_db->OpenRecordset(rs,
                                 QStringLiteral("SELECT USD_DebitorId FROM UserDebitors WHERE "
                                                "USD_ClientId=") +
                                     num(modGlobal::CurrentClientId()) +
                                     QStringLiteral(" AND USD_AccountNr =") + quoted(number),
                                 4))
            throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
        const int32_t id = rs->IsEOF() ? 0 : int32_t(rs->Value(0).toLong());
        rs->Close();
        m_debitors.insert(number, id);
        return id;
    };
    if (!account.isEmpty())
        if (const int32_t id = lookup(account))
            return id;
    // A given account has no other form to try, and neither has that of an EZAG or SAD record, so
    // the search ends here.
    if (!vstrAccount.isEmpty() || record.Layout() != ImportLayout::LayoutDTA) {
        MQLGlobal::ShowMessage(modResourceString::GetResText(MsgError),
                               resText(MsgDebitor, account), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        return 0;
    }
    const QString digits = record.GetDebitAccountNr(true);
    if (!digits.isEmpty())
        if (const int32_t id = lookup(digits))
            return id;
    MQLGlobal::ShowMessage(modResourceString::GetResText(MsgError), resText(MsgDTADebitor, account),
                           MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    return 0;
}

// Looks a code up in its reference table and returns it as stored, or an empty string if it is
// empty or unknown. The callers decide whether that refuses the record. The table and column names
// go into the SQL unquoted and have to be fixed names.
QString CExternalOrders::checkedCode(const QString& table, const QString& column,
                                     const QString& code) {
    if (code.isEmpty())
        return QString();
    // Each table's codes apart: the same few codes are asked for every payment.
    QHash<QString, QString>& codes = m_checkedCodes[table];
    const auto known = codes.constFind(code);
    if (known != codes.constEnd())
        return *known;
    std::shared_ptr<JetRecordset> rs;
    if (!m_db->OpenRecordset(
            rs, QStringLiteral("SELECT %1 FROM %2 WHERE %1=").arg(column, table) + quoted(code), 4))
        throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
    // The code as the table holds it.
    const QString found = rs->IsEOF() ? QString() : rs->Value(0).toString();
    rs->Close();
    codes.insert(code, found);
    return found;
}

// Returns the id of the client's booking text and adds the text if it is new. The shortened text
// is searched, stored and used as the key, so two long texts that begin alike up to
// BookingTextWidth share one entry. An added text belongs to the import's transaction and goes
// with it on a rollback.
int32_t CExternalOrders::bookingTextId(const QString& vstrText) {
    // A file's booking text may be longer than the booking texts the program keeps: the part
    // that fits is kept, rather than refusing the whole file.
    const QString text = vstrText.left(BookingTextWidth);
    const auto known = m_bookingTexts.constFind(text);
    if (known != m_bookingTexts.constEnd())
        return *known;
    // Only the current client's booking texts: another client's are not ours to use.
    std::shared_ptr<JetRecordset> rs;
    if (!m_db->OpenRecordset(rs,
                             QStringLiteral("SELECT * FROM BookingTexts WHERE BOK_ClientId=") +
                                 num(modGlobal::CurrentClientId()) +
                                 QStringLiteral(" AND BOK_Text=") + quoted(text),
                             2))
        throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
    int32_t id = 0;
    if (!rs->IsEOF()) {
        id = int32_t(rs->Value(QStringLiteral("BOK_Id")).toLong());
    } else {
        rs->AddNew();
        rs->SetValue(QStringLiteral("BOK_Text"), text);
        rs->SetValue(QStringLiteral("BOK_ClientId"),
                     Variant(int64_t(modGlobal::CurrentClientId())));
        // The id of the new row is read while the row is still being added, before Update ends
        // that.
        id = int32_t(rs->Value(QStringLiteral("BOK_Id")).toLong());
        rs->Update();
    }
    rs->Close();
    m_bookingTexts.insert(text, id);
    return id;
}

// Checks the reference and participant number of a payment of type 2 and leaves the formatted
// reference in m_reference, where the staging methods pick it up. They must use it before the next
// record is checked. Pairs that fail are not remembered, since a failure ends the import.
bool CExternalOrders::CheckReferenceNr(const ImportRecord& record) {
    QString field = record.GetReferenceField();
    QString participant = record.GetESRParticipantNr();
    // Many payments of a file go to the same slip: a pair already checked is not checked again.
    const QString key = field + u'|' + participant;
    if (const auto known = m_checkedReferences.constFind(key);
        known != m_checkedReferences.constEnd()) {
        m_reference = *known;
        return true;
    }
    m_reference = modCheck::FormatESRReference(field);
    if (!modCheck::CheckPostAccountNr(participant, modCheck::ModeEsrSlip)) {
        showError(MsgBadParticipant, num(record.GetPaymentNumber()));
        return false;
    }
    // The check gets a copy, so m_reference keeps the formatted text whatever the check does to
    // its argument.
    QString reference = m_reference;
    if (!modCheck::CheckESRReference(reference, record.GetESRParticipantNr())) {
        showError(MsgBadReference, num(record.GetPaymentNumber()));
        return false;
    }
    m_checkedReferences.insert(key, m_reference);
    return true;
}

// Orders --------------------------------------------------------------------------------------

const CExternalOrders::DebitAccount& CExternalOrders::debitAccount(int64_t debitorId) {
    // Collects the bank, the contract and the current client's rights for a debit account, once
    // for each import. The reference returned points into m_debitAccounts, so copy the account if
    // it is needed after a call that may add another one.
    if (const auto known = m_debitAccounts.constFind(debitorId); known != m_debitAccounts.cend())
        return *known;
    DebitAccount account;
    auto open = [this](const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        if (!m_db->OpenRecordset(rs, sql, 4))
            throw AppError(int(m_db->LastError()), m_db->LastErrorDescription());
        return rs;
    };
    std::shared_ptr<JetRecordset> rs =
        open(QStringLiteral("SELECT DEB_BankId, DEB_ContractId, DEB_AccountNr FROM Debitors "
                            "WHERE DEB_Id=") +
             num(debitorId));
    if (!rs->IsEOF()) {
        account.bankId = rs->Value(0);
        account.contractId = rs->Value(1);
        account.accountNr = rs->Value(2).toString();
    }
    rs->Close();
    if (!account.contractId.isNull() && !account.contractId.isEmpty()) {
        rs = open(QStringLiteral("SELECT CON_ContractNr FROM Contracts WHERE CON_Id=") +
                  num(account.contractId.toLong()));
        // An account whose contract id leads to no contract counts as one without a contract, and
        // groupByContract passes it over.
        account.withContract = !rs->IsEOF();
        if (account.withContract)
            account.contractNr = rs->Value(0).toString();
        rs->Close();
    }
    rs = open(QStringLiteral("SELECT USD_BankId, USD_ContractId, USD_AccountNr FROM UserDebitors "
                             "WHERE USD_ClientId=") +
              num(modGlobal::CurrentClientId()) + QStringLiteral(" AND USD_DebitorId=") +
              num(debitorId));
    // An account can have several entries, each with its own bank, contract and number. With no
    // entry the list stays empty, and orderFromGroup then takes no payment from this account.
    for (; !rs->IsEOF(); rs->MoveNext())
        account.rights.append({rs->Value(0), rs->Value(1), rs->Value(2)});
    rs->Close();
    return *m_debitAccounts.insert(debitorId, account);
}

// Needs m_debitorColumn, which ReadOrder sets together with a new mdsPayments.
int64_t CExternalOrders::debitorOf(size_t row) const {
    return mdsPayments->Value(row, m_debitorColumn).toLong();
}

// Makes one order for a bank or a contract and notes the sub-order of each payment in it. groupId
// is compared with the contract id or the bank id of the rights, as byContract says; accountNr
// serves only for the message when no payment qualifies.
bool CExternalOrders::orderFromGroup(bool byContract, int64_t groupId, const QString& accountNr,
                                     int16_t orderType) {
    // The group's payments not in an order yet, in the order they were read: those with a
    // creditor, paid from an account of the group the user may pay from.
    const StagedPayments& rows = *mdsPayments;
    const int creditor = rows.Column(QStringLiteral("PAY_CreditorId"));
    const int subType = rows.Column(QStringLiteral("PAY_SubType"));
    const int inCHF = rows.Column(QStringLiteral("PAY_AmountInCHF"));
    const int amount = rows.Column(QStringLiteral("PAY_AmountCHF"));
    const int dueDate = rows.Column(QStringLiteral("PAY_DueDate"));
    const int currency = rows.Column(QStringLiteral("PAY_CurrencyCode"));
    QList<MCreateOrder::ImportedPayment> payments;
    for (size_t row = 0; row < rows.Rows(); ++row) {
        // A payment that an earlier group took is left out, so it cannot end up in two orders.
        if (m_subOrderOf[row] || rows.Value(row, creditor).isNull())
            continue;
        const int64_t debitor = debitorOf(row);
        const DebitAccount& account = debitAccount(debitor);
        const DebitAccount::Right* right = nullptr;
        // The first right that matches the group decides, and its account number is the one the
        // payment is ordered with.
        for (const DebitAccount::Right& r : account.rights) {
            const Variant& group = byContract ? r.contractId : r.bankId;
            if (!group.isNull() && !group.isEmpty() && group.toLong() == groupId) {
                right = &r;
                break;
            }
        }
        if (!right)
            continue;
        MCreateOrder::ImportedPayment p;
        // The row index goes along as the payment's key and comes back as the key in subOrders,
        // which leads the result to the right entry of m_subOrderOf.
        p.row = int64_t(row);
        p.subType = rows.Value(row, subType);
        p.amountInCHF = rows.Value(row, inCHF);
        p.amountCHF = rows.Value(row, amount);
        p.dueDate = rows.Value(row, dueDate);
        p.currency = rows.Value(row, currency).toString();
        p.debitor = Variant(debitor);
        p.accountNr = right->accountNr;
        payments.append(std::move(p));
    }
    // Payments exist for this group, but the user has no right to pay from their accounts.
    if (payments.isEmpty()) {
        showError(MsgNoRights, accountNr);
        return false;
    }
    QHash<int64_t, int32_t> subOrders;
    const int32_t orderId =
        MCreateOrder::CreateOrderFromImport(payments, mstrFilename, orderType, subOrders);
    // The order creation has told the user why it made none.
    if (!orderId)
        return false;
    for (auto it = subOrders.cbegin(); it != subOrders.cend(); ++it)
        m_subOrderOf[size_t(it.key())] = it.value();
    // ReadOrder writes the file digest to the orders in this list.
    m_createdOrders.append(orderId);
    return true;
}

// Makes one order for each debit bank. Two accounts at bank 5 and one at bank 8 give two orders,
// that of bank 5 first, as QMap goes by ascending key. The first failure stops the rest.
bool CExternalOrders::groupByBank() {
    // The debit banks of the payments by their keys, each with an account to name.
    QMap<int64_t, QString> groups;
    for (size_t row = 0; row < m_subOrderOf.size(); ++row) {
        const DebitAccount& account = debitAccount(debitorOf(row));
        // The first account met for a bank gives the name used in messages. Accounts without a
        // bank form no group; everyPaymentInAnOrder finds their payments afterwards.
        if (!account.bankId.isNull() && !account.bankId.isEmpty() &&
            !groups.contains(account.bankId.toLong()))
            groups.insert(account.bankId.toLong(), account.accountNr);
    }
    // Without a group there can be no order, so the result is false either way; the call is made
    // for its message, which names the account of a payment left over.
    if (groups.isEmpty())
        return everyPaymentInAnOrder() && false;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (!orderFromGroup(false, it.key(), it.value(), OrderTypeBank))
            return false;
    return true;
}

// Works like groupByBank, but by postal contract. The map keeps a debit account id, not its
// number, because the contract number is needed below as well.
bool CExternalOrders::groupByContract() {
    // The postal contracts of the payments by their keys, each with an account to name.
    QMap<int64_t, int64_t> groups; // contract -> a debit account of it
    for (size_t row = 0; row < m_subOrderOf.size(); ++row) {
        const int64_t debitor = debitorOf(row);
        const DebitAccount& account = debitAccount(debitor);
        if (account.withContract && !groups.contains(account.contractId.toLong()))
            groups.insert(account.contractId.toLong(), debitor);
    }
    if (groups.isEmpty())
        return everyPaymentInAnOrder() && false;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // A copy, since orderFromGroup looks up accounts too and may add to the cache that the
        // reference points into.
        const DebitAccount account = debitAccount(*it);
        // The first 11 characters are compared, so a longer contract number that begins with this
        // text is refused as well.
        if (account.contractNr.left(11) == QLatin1String("CALVENSTROM")) {
            showError(MsgPlaceholderContract, account.accountNr);
            return false;
        }
        if (!orderFromGroup(true, it.key(), account.accountNr, OrderTypePostal))
            return false;
    }
    return true;
}

// Run after the grouping. The first payment with sub-order 0 is reported by its account number and
// ends the search, so the user sees one message, however many payments are left.
bool CExternalOrders::everyPaymentInAnOrder() {
    // Payments no group took (a postal debit account in a bank file, an account without a
    // contract) would be lost or paid by nobody: the import is refused instead.
    for (size_t row = 0; row < m_subOrderOf.size(); ++row)
        if (!m_subOrderOf[row]) {
            showError(MsgLeftWithoutOrder, debitAccount(debitorOf(row)).accountNr);
            return false;
        }
    return true;
}

// Puts the sub-order numbers into the staged rows and then writes them to the database. Until
// Flush the payments exist only in memory. It must not run before everyPaymentInAnOrder has
// passed, or payments with sub-order 0 would be written.
void CExternalOrders::writePayments() {
    StagedPayments& rows = *mdsPayments;
    const int subOrder = rows.Column(QStringLiteral("PAY_SubOrderId"));
    for (size_t row = 0; row < m_subOrderOf.size(); ++row)
        rows.Change(row, subOrder, Variant(int64_t(m_subOrderOf[row])));
    rows.Flush();
}
