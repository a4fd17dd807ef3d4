#pragma once
// What the four bank-connector plug-ins share of their class Corvexa: the property lets, the
// language with its string-table block and help file, Initialize with the database attached to
// the program's workspace, HaveHelp, ValidityHandler, CreateOrder and TransmitOrder, and the log
// switched on by "[General] Log=YES" in the plug-in's INI file. See OrvexaContract.h.

#include "CValidityHandler.h"
#include "ModuleLog.h"
#include "OrvexaContract.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class clsDatabase;
class QWidget;
struct StringTableData;

class CorvexaBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint16 LanguageId READ LanguageId WRITE setLanguageId)
    Q_PROPERTY(qint32 ClientId READ ClientId WRITE setClientId)
    Q_PROPERTY(qint32 UserId READ UserId WRITE setUserId)
    Q_PROPERTY(bool Administrator READ Administrator WRITE setAdministrator)
    Q_PROPERTY(bool HaveHelp READ HaveHelp)
    Q_PROPERTY(QObject* ValidityHandler READ ValidityHandler)
    // The help file the plug-in's windows open (the family's file for the language).
    Q_PROPERTY(QString HelpFile READ HelpFile)
public:
    struct Identity {
        QString Library; // "ovx_talvex": names the INI file and the log
        int BlockSize;   // of the plug-in's string table
        const StringTableData* Strings;
        ValidityTexts Validity;
        bool ReadsIni = true; // ovx_corvanto reads no INI file and writes no log
    };

    CorvexaBase(const Identity& identity, QObject* parent = nullptr);
    ~CorvexaBase() override;

    qint16 LanguageId() const { return m_language; }
    void setLanguageId(qint16 value);
    qint32 ClientId() const { return m_clientId; }
    void setClientId(qint32 value) { m_clientId = value; }
    qint32 UserId() const { return m_userId; }
    void setUserId(qint32 value) { m_userId = value; }
    bool Administrator() const { return m_administrator; }
    void setAdministrator(bool value) { m_administrator = value; }
    bool HaveHelp() const { return true; }
    QObject* ValidityHandler() const;

    Q_INVOKABLE qint32 CreateOrder(QVariant& rvntCurrencyAmount, qint16 vnTotPayments,
                                   QString& rstrDescription, QString& rstrFilename,
                                   QDateTime& rdatDueDate, qint32& rlngOptions);
    Q_INVOKABLE qint32 TransmitOrder(QVariant& rvntCurrencyAmount, qint16 vnTotPayments,
                                     QString& rstrDescription, QString& rstrFilename,
                                     QDateTime& rdatDueDate, qint32& rlngOptions);

    // The text of German number n in the current language, from the plug-in's own table.
    QString GetResText(int16_t n) const;
    qint16 StringOffset() const { return m_offset; }
    QString HelpFile() const { return m_helpFile; }
    QString AppPath() const { return m_appPath; }
    clsDatabase* Database() const { return m_database.get(); }
    const ModuleLog& Log() const { return m_log; }

protected:
    // The steps of Initialize; the first error ends them, as the plug-ins have no handler there.
    void InitializeBase(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                        qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                        const QString& vstrAppPath);
    // True for the host's create-order dialog; then the suffix goes onto its caption.
    static bool IsCreateOrderDialog(QObject* dialog);
    static void AppendCaption(QObject* dialog, const QString& suffix);
    // An information box of the plug-in ("orvexa" as its title).
    void ShowInformation(int16_t text) const;
    // What a member whose bank session is not part of this build answers: 2, and a log line.
    qint32 NotAvailable(const QString& member) const;

private:
    void SetHelpFile();

    Identity m_identity;
    qint16 m_language = 7;
    qint16 m_offset = 0;
    qint32 m_clientId = 0;
    qint32 m_userId = 0;
    bool m_administrator = false;
    QString m_appPath;
    QString m_helpFile;
    std::unique_ptr<clsDatabase> m_database;
    ModuleLog m_log;
};
