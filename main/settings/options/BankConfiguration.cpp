/*
 * Loads, holds and writes back one client's bank settings, which come from the database, the
 * registry and the plug-in host. Load must come first: it sets the client id that the Telekurs
 * query uses, opens the registry key and fills the bank list. Callers then change the entries and
 * the public strings in memory, and Apply stores them. The Telekurs recordset stays open between
 * the two calls, so Apply writes through the cursor that Load read from. Failures end up in
 * m_lastError and a false result.
 */
#include "BankConfiguration.h"

#include "AppError.h"
#include "COrvexa.h"
#include "COrvexaItem.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MQLFile.h"
#include "clsBankEntry.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modRegistryApp.h"

namespace {

const int kIdentificationLength = 5;

// A Null column and an empty one both come back as an empty string, so callers need only one test.
QString fieldText(JetRecordset& rs, const QString& field) {
    const Variant value = rs.Value(field);
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

} // namespace

BankConfiguration::BankConfiguration() = default;
BankConfiguration::~BankConfiguration() {
    if (m_telekurs)
        m_telekurs->Close();
}

QString BankConfiguration::FolderPart(const QString& vstrPath) {
    QString folder;
    QString file;
    MQLFile::SplitPath(vstrPath, folder, file);
    return folder;
}

std::shared_ptr<clsBankEntry> BankConfiguration::Entry(int vintLine) const {
    if (vintLine < 0 || vintLine >= m_entries.Count())
        return nullptr;
    return m_entries.Item(int32_t(vintLine + 1));
}

QString BankConfiguration::PluginName(int vintLine) const {
    const auto entry = Entry(vintLine);
    if (!entry || !m_host)
        return QString();
    const auto item = m_host->Component(entry->Orvexa());
    return item ? item->Name() : QString();
}

bool BankConfiguration::Load(long vlngClientId, COrvexa* vobjHost) {
    m_clientId = vlngClientId;
    m_host = vobjHost;
    m_lastError.clear();
    m_registry = std::make_unique<clsRegistry>();
    m_registry->Initialize(HKEY_CURRENT_USER,
                           modRegistryApp::GetRegistryRoot() + QStringLiteral("Options"));

    // A failed step only clears this flag. The remaining steps still run, so the identifications
    // and the folder can be filled even when the bank query fails.
    bool ok = true;
    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> banks;
    if (!db ||
        !db->OpenRecordset(banks,
                           QStringLiteral("SELECT DISTINCT BNK_Name, BNK_Address1 FROM Banks "
                                          "INNER JOIN Debitors ON Debitors.DEB_BankId = "
                                          "Banks.BNK_Id WHERE Debitors.DEB_ClientId=%1 "
                                          "ORDER BY Banks.BNK_Name;")
                               .arg(vlngClientId),
                           4)) {
        m_lastError = db ? db->LastErrorDescription() : QString();
        ok = false;
    } else {
        try {
            for (; !banks->IsEOF(); banks->MoveNext()) {
                const QString name = fieldText(*banks, QStringLiteral("BNK_Name"));
                const QString key = clsBankEntry::BankKeyText(
                    name, fieldText(*banks, QStringLiteral("BNK_Address1")));
                // Two rows can give the same key text only through blanks around the name;
                // the list keeps one line for them.
                if (m_entries.Search(key))
                    continue;
                // The name is appended in the same pass as its entry is read. Skipping a row
                // between these two steps would shift every later line against its entry.
                const auto entry = m_entries.Read(key);
                m_bankNames.append(entry->BankName());
                // Without a host the component is empty, just as for a bank no plug-in claims. An
                // entry of type 2 then falls back to type 1 and loses its plug-in key; other types
                // stay as they are. A match stores the key but leaves the type alone.
                const QString component = m_host ? m_host->SearchInstitute(name) : QString();
                if (!component.isEmpty()) {
                    entry->setOrvexa(component);
                } else if (entry->ConnectionType() == 2) {
                    entry->setConnectionType(1);
                    entry->setOrvexa(QString());
                }
            }
            banks->Close();
        } catch (const JetError& e) {
            m_lastError = e.Description;
            ok = false;
        } catch (const AppError& e) {
            m_lastError = e.Description;
            ok = false;
        }
    }

    if (!openTelekurs()) {
        ok = false;
    } else if (!m_telekurs->IsEOF()) {
        SenderIdentification = fieldText(*m_telekurs, QStringLiteral("DTA_SenderIdentification"));
        OrderIdentification = fieldText(*m_telekurs, QStringLiteral("DTA_OrderIdentification"));
    }

    QString folder;
    // A stored folder of blanks counts as missing and gives way to the global one. The trimming
    // serves this test only; a usable folder keeps its text unchanged.
    if (!m_registry->GetString(QStringLiteral("DTA Directory"), folder) ||
        folder.trimmed().isEmpty())
        folder = modGlobal::GetDTADirectory();
    DTADirectory = folder;
    return ok;
}

// Replaces any open recordset with a new one for m_clientId. Finding no row still counts as
// success, and callers test IsEOF for that.
bool BankConfiguration::openTelekurs() {
    clsDatabase* db = modGlobal::Database();
    if (m_telekurs)
        m_telekurs->Close();
    m_telekurs.reset();
    if (!db || !db->OpenRecordset(m_telekurs,
                                  QStringLiteral("SELECT DTA_ClientId, DTA_SenderIdentification, "
                                                 "DTA_OrderIdentification FROM Telekurs WHERE "
                                                 "DTA_ClientId=%1;")
                                      .arg(m_clientId),
                                  2)) {
        // An earlier message, such as one from the bank query in Load, is kept, so the first
        // failure is the one reported.
        if (db && m_lastError.isEmpty())
            m_lastError = db->LastErrorDescription();
        // A null pointer means "not open"; Apply relies on this to decide whether to try again.
        m_telekurs.reset();
        return false;
    }
    return true;
}

bool BankConfiguration::Apply() {
    // Must be emptied first, because the end of this method takes an empty text as success.
    m_lastError.clear();
    // Entries and folder are written before the row and are not taken back if it fails, so a false
    // result can leave them stored.
    m_entries.Save();
    if (m_registry)
        m_registry->SetString(QStringLiteral("DTA Directory"), DTADirectory);
    if (!m_telekurs && !openTelekurs())
        return false;
    try {
        // Both ends at once means the recordset is empty, so the client has no row yet.
        if (m_telekurs->IsEOF() && m_telekurs->IsBOF())
            m_telekurs->AddNew();
        else
            m_telekurs->Edit();
        m_telekurs->SetValue(QStringLiteral("DTA_ClientId"), Variant(qint32(m_clientId)));
        // Blanks go before the cut, so they use up none of the five places: "  1234567" is stored
        // as "12345", not "  123".
        m_telekurs->SetValue(QStringLiteral("DTA_SenderIdentification"),
                             Variant(SenderIdentification.trimmed().left(kIdentificationLength)));
        m_telekurs->SetValue(QStringLiteral("DTA_OrderIdentification"),
                             Variant(OrderIdentification.trimmed().left(kIdentificationLength)));
        m_telekurs->Update();
        // Makes the row just written the current one, since the next Apply calls Edit on the
        // current row.
        m_telekurs->SetBookmark(m_telekurs->LastModified());
    } catch (const JetError& e) {
        m_lastError = e.Description;
    } catch (const AppError& e) {
        m_lastError = e.Description;
    }
    if (m_lastError.isEmpty())
        return true;
    // A half-made row must not stay in the edit buffer for the next Apply.
    try {
        // The error may have come before AddNew or Edit took effect, so the cancel runs only when
        // an edit is pending. A JetError here is dropped, which keeps the first message for the
        // caller.
        if (m_telekurs->EditMode() != 0)
            m_telekurs->CancelUpdate();
    } catch (const JetError&) {
    }
    return false;
}
