/*
 * Gives a connector its language, texts, help file and database. The language selects a block of
 * the string table, and the offset of that block steers both GetResText and the choice of help
 * file. InitializeBase sets these together with the ids and attaches the database; the CreateOrder
 * and TransmitOrder here just answer 2.
 */
#include "CorvexaBase.h"

#include "MProfile.h"
#include "MQLGlobal.h"
#include "StringTableData.h"
#include "clsDatabase.h"

#include <QWidget>
#include <algorithm>

namespace {

const char* findEntry(const StringTableData* table, int id) {
    if (!table)
        return nullptr;
    const StringTableEntry* begin = table->entries;
    const StringTableEntry* end = table->entries + table->count;
    // The binary search needs the table sorted by rising id.
    const StringTableEntry* it =
        std::lower_bound(begin, end, id, [](const StringTableEntry& e, int n) { return e.id < n; });
    return (it != end && it->id == id) ? it->utf8 : nullptr;
}

} // namespace

CorvexaBase::CorvexaBase(const Identity& identity, QObject* parent)
    : QObject(parent), m_identity(identity), m_log(identity.Library) {
    MQLGlobal::DetectWindowsVersion();
    if (!m_identity.ReadsIni)
        return;
    MProfile::SetIniFile(MProfile::IniFileFor(m_identity.Library));
    // Only YES, in any letter case and with blanks around it, switches the log on; a missing entry
    // reads as FALSE.
    m_log.SetLogging(MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("Log"),
                                            QStringLiteral("FALSE"))
                         .trimmed()
                         .toUpper() == QStringLiteral("YES"));
}

CorvexaBase::~CorvexaBase() {
    try {
        m_database.reset(); // attached: closes neither the workspace nor the database
    } catch (...) {
        // Releasing must not take the host down.
    }
}

void CorvexaBase::setLanguageId(qint16 value) {
    int block = 0;
    switch (value) {
    case 12:
        block = 1;
        break;
    case 16:
        block = 2;
        break;
    case 9:
        block = 3;
        break;
    default:
        // Any other language becomes 7 with block 0, and LanguageId then reads back 7 rather than
        // the value given.
        value = 7;
    }
    m_language = value;
    m_offset = qint16(block * m_identity.BlockSize);
    SetHelpFile();
}

void CorvexaBase::SetHelpFile() {
    static const char* const names[] = {"Q9OVD.HLP", "Q9OVF.HLP", "Q9OVI.HLP", "Q9OVE.HLP"};
    // Gets the block back from the offset: with a block size of 1000, language 16 has offset 2000,
    // block 2 and so Q9OVI.HLP. A block size of 0 would divide by zero, hence the test.
    const int block = m_identity.BlockSize ? m_offset / m_identity.BlockSize : 0;
    m_helpFile = m_appPath + u'/' + QString::fromLatin1(names[qBound(0, block, 3)]);
}

QObject* CorvexaBase::ValidityHandler() const {
    // The handler fetches its texts through this object, so it follows a later change of language
    // but must not be used once the connector is gone.
    return new CValidityHandler(m_identity.Validity, [this](int16_t n) { return GetResText(n); });
}

QString CorvexaBase::GetResText(int16_t n) const {
    QString text;
    // A piece ending in character 31 continues under the next id, so a long text may span several
    // entries. A missing id ends it with what has been gathered, which is an empty text if the
    // first is missing.
    for (int id = n + m_offset; id <= 32767; ++id) {
        const char* piece = findEntry(m_identity.Strings, id);
        if (!piece)
            break;
        QString part = QString::fromUtf8(piece);
        const bool more = part.endsWith(QChar(31));
        if (more)
            part.chop(1);
        text += part;
        if (!more)
            break;
    }
    return text;
}

void CorvexaBase::InitializeBase(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                                 qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                                 const QString& vstrAppPath) {
    try {
        setLanguageId(vintLanguageId);
        m_clientId = vlngClientId;
        m_userId = vlngUserId;
        m_administrator = vblnAdministrator;
        // Attached to a local object first: if Clone throws, the database held before stays, and
        // the application path is not changed, though language and ids already are.
        auto database = std::make_unique<clsDatabase>();
        database->Clone(vwrkDB, 0);
        m_database = std::move(database);
        m_appPath = vstrAppPath;
        // setLanguageId built the help file's path with the old folder, so it is built again now
        // that the new one is known.
        SetHelpFile();
    } catch (const std::exception& e) {
        m_log.WriteLog(QStringLiteral("Initialize: ") + QString::fromStdString(e.what()));
    }
}

qint32 CorvexaBase::CreateOrder(QVariant&, qint16, QString&, QString&, QDateTime&, qint32&) {
    return 2;
}

qint32 CorvexaBase::TransmitOrder(QVariant&, qint16, QString&, QString&, QDateTime&, qint32&) {
    return 2;
}

bool CorvexaBase::IsCreateOrderDialog(QObject* dialog) {
    return dialog && dialog->objectName() == QStringLiteral("FCreateOrder");
}

void CorvexaBase::AppendCaption(QObject* dialog, const QString& suffix) {
    if (auto* window = qobject_cast<QWidget*>(dialog))
        window->setWindowTitle(window->windowTitle() + suffix);
}

void CorvexaBase::ShowInformation(int16_t text) const {
    MQLGlobal::ShowMessage(QStringLiteral("orvexa"), GetResText(text), MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
}

qint32 CorvexaBase::NotAvailable(const QString& member) const {
    m_log.WriteLog(member + QStringLiteral(": the bank session is not part of this version of ") +
                   m_identity.Library + QStringLiteral("; nothing was sent"));
    return 2;
}
