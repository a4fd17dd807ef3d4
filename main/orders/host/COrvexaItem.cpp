/*
 * Reads the settings of one plug-in from its machine-wide registry key and can write its Enabled
 * flag back. Create stores the key text before anything else, because ComponentRegistryKey builds
 * the path from it for Create and Save alike. The registry object is lent by the caller and is
 * closed again on each path that opened it.
 */
#include "COrvexaItem.h"

#include "CInstituteItem.h"
#include "clsRegistry.h"

namespace {
const QString kItemKeyPrefix = QStringLiteral("SOFTWARE\\vandel\\orvexa\\");
}

QString COrvexaItem::ComponentRegistryKey() const {
    return kItemKeyPrefix + m_key;
}

void COrvexaItem::Save() const {
    clsRegistry registry;
    // Nothing is written when the key cannot be opened, and the caller is not told.
    if (registry.RegOpen(HKEY_LOCAL_MACHINE, ComponentRegistryKey())) {
        registry.SetLong(QStringLiteral("Enabled"), m_enabled ? 1 : 0);
        registry.RegClose();
    }
}

bool COrvexaItem::Create(COrvexa* vobjParent, const QString& vstrKey, clsRegistry& vobjRegistry) {
    m_key = vstrKey;
    if (!vobjRegistry.RegOpen(HKEY_LOCAL_MACHINE, ComponentRegistryKey()))
        return false;
    QString name;
    QString progId;
    QString pattern;
    qint32 enabled = 0;
    // All four are read, whatever the first ones gave.
    const bool hasName = vobjRegistry.GetString(QStringLiteral("DisplayName"), name);
    const bool hasProgId = vobjRegistry.GetString(QStringLiteral("ProgId"), progId);
    const bool hasPattern = vobjRegistry.GetString(QStringLiteral("Pattern"), pattern);
    const bool hasEnabled = vobjRegistry.GetLong(QStringLiteral("Enabled"), enabled);
    // These four values are mandatory. If one is missing, the item keeps its former fields except
    // m_key, and the host leaves the plug-in out of its list.
    if (!hasName || !hasProgId || !hasPattern || !hasEnabled) {
        vobjRegistry.RegClose();
        return false;
    }
    m_name = name;
    m_progId = progId;
    m_pattern = pattern;
    m_enabled = enabled != 0;

    // The two flags are optional: the read results are not tested, and each variable starts at 0,
    // meaning not available.
    qint32 esr = 0;
    vobjRegistry.GetLong(QStringLiteral("ESRDownloadAvailable"), esr);
    m_esrDownloadAvailable = esr != 0;
    qint32 totals = 0;
    vobjRegistry.GetLong(QStringLiteral("AccountTotalsAvailable"), totals);
    m_accountTotalsAvailable = totals != 0;

    QString institute;
    QString instituteKey;
    if (!vobjRegistry.GetString(QStringLiteral("Institute"), institute))
        institute.clear();
    if (!vobjRegistry.GetString(QStringLiteral("Key"), instituteKey))
        instituteKey.clear();
    m_institute.reset();
    // An institute needs both a name and a key. Without it, the host adds no institute key to the
    // plug-in calls.
    if (!institute.isEmpty() && !instituteKey.isEmpty()) {
        qint32 attribute = 1;
        if (!vobjRegistry.GetLong(QStringLiteral("AttributeInstitute"), attribute))
            attribute = 1;
        auto item = std::make_shared<CInstituteItem>();
        // Only the lowest bit decides visibility: 1 and 3 show the institute, 0 and 2 hide it. A
        // missing value counts as 1.
        item->Create(vobjParent, m_key, instituteKey, institute, (attribute & 1) != 0);
        m_institute = std::move(item);
    }
    vobjRegistry.RegClose();
    return true;
}
