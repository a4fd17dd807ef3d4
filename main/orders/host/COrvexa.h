#pragma once
// The plug-in host: the program's one door to the bank-connector plug-ins. It reads the list of
// installed plug-ins once, finds the plug-in that serves a bank by its name patterns, creates a
// plug-in's component by ProgID on first use and keeps that one object alive, hands it the
// current language, client, user and administrator flag, calls its members by name and turns
// every failure into the member's plain failure result.
//
// The program holds exactly one host (modGlobal::Orvexa), made when the main window loads and
// released when it unloads.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class COrvexaItem;
class CInstituteItem;
class JetRecordset;
class QWidget;

class COrvexa {
public:
    // Reads the plug-in list (LoadComponents); no plug-in is created yet.
    COrvexa();
    // Releases the live plug-in object, then the items and institutes.
    ~COrvexa();
    COrvexa(const COrvexa&) = delete;
    COrvexa& operator=(const COrvexa&) = delete;

    // The installed plug-ins in the order the registry enumerated them.
    const QList<std::shared_ptr<COrvexaItem>>& Components() const { return m_components; }
    // The item with that component key (letter case ignored), or none.
    std::shared_ptr<COrvexaItem> Component(const QString& vstrComponentKey) const;
    // The institutes of the enabled plug-ins, one per institute key (the first wins).
    const QList<std::shared_ptr<CInstituteItem>>& Institutes() const { return m_institutes; }

    // False when nothing is installed; True for the empty key; else the item's Enabled.
    bool IsAvailable(const QString& vstrComponentKey) const;
    bool ESRDownloadAvailable(const QString& vstrComponentKey) const;
    bool AccountTotalsAvailable(const QString& vstrComponentKey) const;

    // The members below call the plug-in; each gives its failure result (False, none, 2 or
    // the type text) when the plug-in cannot be created or its member fails.
    bool HaveHelp(const QString& vstrComponentKey);
    // The plug-in's validity handler (an object with Check and Event_KeyPress), handed to the
    // caller; none on failure.
    std::unique_ptr<QObject> ValidityHandler(const QString& vstrComponentKey);
    int32_t Configure(const QString& vstrComponentKey);
    bool Customize(const QString& vstrComponentKey, QWidget* vfrmDialog);
    // On the plug-in's 1 the order is marked accepted (ORD_State 4).
    int32_t Transmit(const QString& vstrComponentKey, int32_t vlngOrderId);
    // rstrFilename goes in as the debit account number and comes back as the plug-in left it.
    int32_t ESRDownload(const QString& vstrComponentKey, QString& rstrFilename);
    // Balances of the accounts of one bank; 2 for the postal bank or a bank no plug-in serves.
    int32_t AccountTotals(bool vblnPost, const QString& vstrBankName,
                          std::shared_ptr<JetRecordset>& rrecUserDebitors);
    QString GetContractType(const QString& vstrtComponentKey, const QString& vstrType);
    int32_t EditContract(const QString& vstrtComponentKey, int32_t& rlngContractId);
    int32_t EditAccount(const QString& vstrtComponentKey, int32_t vlngContractId);

    // 1-based position of the name matched first (item first, then word, then name); -1 when
    // none matches.
    int32_t SearchIndexInstitutes(const QStringList& vcolBankName) const;
    // Component key of the first item with a word that matches any of the names; "" for none.
    QString SearchInstitutes(const QStringList& vcolBankName) const;
    QString SearchInstitute(const QString& vstrBankName) const;

    // The live plug-in object holds a database object attached to the open database: before
    // the database is closed and replaced (compaction, restore) it is released, and once the
    // database is open again it is made anew on it. False while a plug-in call is under way
    // (its object cannot go then).
    bool DetachComponent();
    void ReattachComponent();

private:
    void LoadComponents();
    void AddInstitute(const std::shared_ptr<CInstituteItem>& vobjInstitute);
    // The live plug-in object for the key, made and initialised when needed. Raises AppError.
    QObject* GetComponent(const QString& vstrComponentKey);
    QString GetInstituteKey(const QString& vstrComponentKey) const;
    void releaseComponent();
    // Calls a plug-in member with the institute key appended when the item declares one.
    QVariant callWithInstitute(const QString& vstrComponentKey, const QString& member,
                               QVariantList& args);
    // Runs a member's steps; any error gives the failure value.
    template <typename T, typename F> T guarded(T failure, F&& body);

    QList<std::shared_ptr<COrvexaItem>> m_components;
    QList<std::shared_ptr<CInstituteItem>> m_institutes;
    bool m_installed = false;
    std::unique_ptr<QObject> m_component;
    QString m_componentKey;
    // The key of the plug-in released by DetachComponent, made again by ReattachComponent.
    QString m_detachedKey;
    // Plug-in calls under way (a plug-in's window may call the host again).
    int m_callDepth = 0;
};
