/*
 * Holds the names of one institute and passes its contract calls to the parent host together with
 * the stored component key. Create has to run first: without a parent, GetContractType hands back
 * the type text and both edit calls return 2.
 */
#include "CInstituteItem.h"

#include "COrvexa.h"
#include "OrvexaPattern.h"

QString CInstituteItem::Institute(int32_t vlngLanguageId) const {
    switch (vlngLanguageId) {
    case 12:
        return m_names[1];
    case 16:
        return m_names[2];
    case 9:
        return m_names[3];
    default:
        return m_names[0];
    }
}

QString CInstituteItem::GetContractType(const QString& vstrType) const {
    if (!m_parent)
        return vstrType;
    return m_parent->GetContractType(m_componentKey, vstrType);
}

int32_t CInstituteItem::Edit(int32_t& rlngContractId) const {
    if (!m_parent)
        return 2;
    return m_parent->EditContract(m_componentKey, rlngContractId);
}

int32_t CInstituteItem::EditAccount(int32_t rlngContractId) const {
    if (!m_parent)
        return 2;
    return m_parent->EditAccount(m_componentKey, rlngContractId);
}

CInstituteItem* CInstituteItem::Create(COrvexa* vobjParent, const QString& vstrComponentKey,
                                       const QString& vstrKey, const QString& vstrInstitute,
                                       bool vblnVisible) {
    m_parent = vobjParent;
    m_componentKey = vstrComponentKey;
    m_key = vstrKey;
    m_visible = vblnVisible;
    // The same split as the plug-in patterns: at every semicolon, each word trimmed.
    const QStringList words = OrvexaPattern::Words(vstrInstitute);
    m_names[0] = words.value(0);
    // value(i) gives an empty text past the end of the list, so a short list needs no test of its
    // own. "A;B" yields A, B, A, A.
    for (int i = 1; i < 4; ++i) {
        const QString word = words.value(i).trimmed();
        m_names[i] = word.isEmpty() ? m_names[0] : word;
    }
    return this;
}
