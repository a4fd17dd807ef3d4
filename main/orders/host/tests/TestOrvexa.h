#pragma once
// A bank-connector plug-in for the tests: the members a plug-in offers the host, with results
// the tests set and a record of the calls (TestOrvexaControl). Two classes: the full one and
// a plain one that lacks the optional members and takes no institute key.

#include "OrvexaTypes.h"

#include <QObject>
#include <QString>

class QWidget;

class CValidityHandler : public QObject {
    Q_OBJECT
public:
    // Empty when the order name is acceptable; names with a blank are refused.
    Q_INVOKABLE QString Check(const QString& text) const;
    // Swallows digits.
    Q_INVOKABLE void Event_KeyPress(qint32& keyCode) const;
};

class TestCorvexaBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint16 LanguageId READ LanguageId WRITE setLanguageId)
    Q_PROPERTY(qint32 ClientId READ ClientId WRITE setClientId)
    Q_PROPERTY(qint32 UserId READ UserId WRITE setUserId)
    Q_PROPERTY(bool Administrator READ Administrator WRITE setAdministrator)
    Q_PROPERTY(bool HaveHelp READ HaveHelp)
    Q_PROPERTY(QObject* ValidityHandler READ ValidityHandler)
public:
    explicit TestCorvexaBase(const QString& name, QObject* parent = nullptr);
    ~TestCorvexaBase() override;

    qint16 LanguageId() const { return m_language; }
    void setLanguageId(qint16 v);
    qint32 ClientId() const { return m_client; }
    void setClientId(qint32 v);
    qint32 UserId() const { return m_user; }
    void setUserId(qint32 v);
    bool Administrator() const { return m_administrator; }
    void setAdministrator(bool v);
    bool HaveHelp() const;
    QObject* ValidityHandler() const;

    Q_INVOKABLE void Initialize(const std::shared_ptr<JetWorkspace>& workspace, qint16 language,
                                qint32 clientId, qint32 userId, bool administrator,
                                const QString& programFolder);
    Q_INVOKABLE qint32 Configure();
    Q_INVOKABLE qint32 EditAccount(qint32 contractId);

protected:
    // Records the call; throws when the test asked this member to throw.
    void enter(const QString& member, const QString& arguments) const;

private:
    qint16 m_language = 0;
    qint32 m_client = 0;
    qint32 m_user = 0;
    bool m_administrator = false;
};

// The full plug-in: every member, the institute key as optional last argument.
class TestCorvexa : public TestCorvexaBase {
    Q_OBJECT
public:
    explicit TestCorvexa(QObject* parent = nullptr);
    Q_INVOKABLE void Customize(QWidget* dialog, const QString& instituteKey = QString());
    Q_INVOKABLE qint32 Transmit(qint32 orderId, const QString& instituteKey = QString());
    Q_INVOKABLE qint32 ESRDownload(QString& fileNames, const QString& instituteKey = QString());
    Q_INVOKABLE qint32 AccountTotals(std::shared_ptr<JetRecordset>& recordset,
                                     const QString& instituteKey = QString());
    Q_INVOKABLE QString GetContractType(const QString& type);
    Q_INVOKABLE qint32 EditContract(qint32& contractId);
};

// The plain plug-in: no ESR download, balances or contracts, and no institute key.
class TestCorvexaPlain : public TestCorvexaBase {
    Q_OBJECT
public:
    explicit TestCorvexaPlain(QObject* parent = nullptr);
    Q_INVOKABLE void Customize(QWidget* dialog);
    Q_INVOKABLE qint32 Transmit(qint32 orderId);
};
