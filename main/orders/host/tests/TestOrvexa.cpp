/*
 * Plays a bank plug-in whose behaviour the tests steer and whose calls they can read back. The
 * exported functions at the end list the class names, create an object by name and hand out the
 * one control object. The plug-in members first go through enter(), which records the call and may
 * throw, then run the test's callback where there is one, and answer with the result set for their
 * name. Settings and records live in the control object, not in the plug-in, so they outlast each
 * instance and carry over to the next until a test resets them.
 */
#include "TestOrvexa.h"

#include "TestOrvexaControl.h"

#include <QWidget>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Built on the first call and then shared by both plug-in classes and the exported accessor, so
// the tests and the plug-in see the same data.
TestOrvexaControl& control() {
    static TestOrvexaControl c;
    return c;
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString CValidityHandler::Check(const QString& text) const {
    return text.contains(u' ') ? QStringLiteral("No blanks") : QString();
}

// Setting the code to 0 in the caller's variable swallows the key: '7' becomes 0, while 'a' passes
// unchanged.
void CValidityHandler::Event_KeyPress(qint32& keyCode) const {
    if (keyCode >= '0' && keyCode <= '9')
        keyCode = 0;
}

TestCorvexaBase::TestCorvexaBase(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
    ++control().created;
}

// The count goes up before the callback runs, so the callback already sees this object as
// destroyed. The derived part is gone by then, and the callback must not throw, because an
// exception leaving a destructor ends the program.
TestCorvexaBase::~TestCorvexaBase() {
    ++control().destroyed;
    if (control().duringDestroy)
        control().duringDestroy();
}

// The call is recorded before the throw, so a failing call still shows up in the record. The name
// is compared without its arguments; a property setter is matched with its equals sign, as in
// "LanguageId=".
void TestCorvexaBase::enter(const QString& member, const QString& arguments) const {
    control().calls.append(member + arguments);
    if (control().throwIn == member)
        throw std::runtime_error("test plug-in failed in " + member.toStdString());
}

void TestCorvexaBase::setLanguageId(qint16 v) {
    enter(QStringLiteral("LanguageId="), QString::number(v));
    m_language = v;
}

void TestCorvexaBase::setClientId(qint32 v) {
    enter(QStringLiteral("ClientId="), QString::number(v));
    m_client = v;
}

void TestCorvexaBase::setUserId(qint32 v) {
    enter(QStringLiteral("UserId="), QString::number(v));
    m_user = v;
}

void TestCorvexaBase::setAdministrator(bool v) {
    enter(QStringLiteral("Administrator="), flag(v));
    m_administrator = v;
}

bool TestCorvexaBase::HaveHelp() const {
    enter(QStringLiteral("HaveHelp"), QString());
    return true;
}

// Each read makes a new handler without a parent, so destroying the plug-in does not delete it.
QObject* TestCorvexaBase::ValidityHandler() const {
    enter(QStringLiteral("ValidityHandler"), QString());
    return new CValidityHandler;
}

void TestCorvexaBase::Initialize(const std::shared_ptr<JetWorkspace>& workspace, qint16 language,
                                 qint32 clientId, qint32 userId, bool administrator,
                                 const QString& programFolder) {
    // The last two texts are filled in by one arg call, so a "%1" inside the folder name is left
    // as it is.
    enter(QStringLiteral("Initialize"), QStringLiteral("(%1,%2,%3,%4,%5)")
                                            .arg(language)
                                            .arg(clientId)
                                            .arg(userId)
                                            .arg(flag(administrator), programFolder));
    // The control keeps its own reference, so the workspace stays alive until the test lets go of
    // it, even after the plug-in is gone.
    control().workspace = workspace;
    if (control().duringInitialize)
        control().duringInitialize(workspace);
    // Set after the callback: if enter() or the callback throws, the object keeps its former
    // values.
    m_language = language;
    m_client = clientId;
    m_user = userId;
    m_administrator = administrator;
}

qint32 TestCorvexaBase::Configure() {
    enter(QStringLiteral("Configure"), QStringLiteral("()"));
    // Once only: the call back may call Configure again.
    const std::function<void()> during = std::exchange(control().duringConfigure, nullptr);
    if (during)
        during();
    // Looked up after the callback, so the callback can still decide the result.
    return control().result(QStringLiteral("Configure"));
}

qint32 TestCorvexaBase::EditAccount(qint32 contractId) {
    enter(QStringLiteral("EditAccount"), QStringLiteral("(%1)").arg(contractId));
    return control().result(QStringLiteral("EditAccount"));
}

TestCorvexa::TestCorvexa(QObject* parent) : TestCorvexaBase(QStringLiteral("full"), parent) {}

void TestCorvexa::Customize(QWidget* dialog, const QString& instituteKey) {
    enter(QStringLiteral("Customize"),
          QStringLiteral("(%1,%2)").arg(dialog ? dialog->objectName() : QString(), instituteKey));
    // Other windows keep their title. With the title "Order" and the key "K1", this one becomes
    // "Order - Test bank K1".
    if (dialog && dialog->objectName() == QLatin1String("FCreateOrder"))
        dialog->setWindowTitle(dialog->windowTitle() + QStringLiteral(" - Test bank ") +
                               instituteKey);
}

qint32 TestCorvexa::Transmit(qint32 orderId, const QString& instituteKey) {
    enter(QStringLiteral("Transmit"), QStringLiteral("(%1,%2)").arg(orderId).arg(instituteKey));
    return control().result(QStringLiteral("Transmit"));
}

qint32 TestCorvexa::ESRDownload(QString& fileNames, const QString& instituteKey) {
    enter(QStringLiteral("ESRDownload"), QStringLiteral("(%1,%2)").arg(fileNames, instituteKey));
    // The text passed in is already in the record, so overwriting it here loses nothing.
    fileNames = control().downloadedFiles;
    return control().result(QStringLiteral("ESRDownload"));
}

qint32 TestCorvexa::AccountTotals(std::shared_ptr<JetRecordset>& recordset,
                                  const QString& instituteKey) {
    enter(QStringLiteral("AccountTotals"),
          QStringLiteral("(%1,%2)").arg(recordset ? QStringLiteral("recordset") : QString(),
                                        instituteKey));
    // Kept before the callback and the replacement, both of which can change the caller's pointer,
    // so a test can still compare what came in.
    control().receivedRecordset = recordset;
    if (control().duringAccountTotals)
        control().duringAccountTotals(recordset);
    if (control().replacementRecordset)
        recordset = control().replacementRecordset;
    return control().result(QStringLiteral("AccountTotals"));
}

QString TestCorvexa::GetContractType(const QString& type) {
    enter(QStringLiteral("GetContractType"), QStringLiteral("(%1)").arg(type));
    return type == QLatin1String("LIGHT") ? QStringLiteral("Private") : type;
}

qint32 TestCorvexa::EditContract(qint32& contractId) {
    enter(QStringLiteral("EditContract"), QStringLiteral("(%1)").arg(contractId));
    // An id of 0 asks for a new contract and comes back as newContractId, 42 by default; an id
    // such as 5 is left alone.
    if (contractId == 0)
        contractId = control().newContractId;
    return control().result(QStringLiteral("EditContract"));
}

TestCorvexaPlain::TestCorvexaPlain(QObject* parent)
    : TestCorvexaBase(QStringLiteral("plain"), parent) {}

void TestCorvexaPlain::Customize(QWidget* dialog) {
    enter(QStringLiteral("Customize"),
          QStringLiteral("(%1)").arg(dialog ? dialog->objectName() : QString()));
}

qint32 TestCorvexaPlain::Transmit(qint32 orderId) {
    enter(QStringLiteral("Transmit"), QStringLiteral("(%1)").arg(orderId));
    return control().result(QStringLiteral("Transmit"));
}

// The null pointer ends the list. The names must stay equal to those compared in
// QlComCreateObject.
extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    static const char* const names[] = {"QlTestOrvexa.Corvexa", "QlTestOrvexaPlain.Corvexa",
                                        nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget* parent) {
    // Thrown before any object exists, so neither counter moves.
    if (control().throwIn == QLatin1String("create"))
        throw std::runtime_error("test plug-in cannot be created");
    if (std::strcmp(progId, "QlTestOrvexa.Corvexa") == 0)
        return new TestCorvexa(parent);
    if (std::strcmp(progId, "QlTestOrvexaPlain.Corvexa") == 0)
        return new TestCorvexaPlain(parent);
    // The comparison is exact, including case; an unknown name gives null rather than an
    // exception.
    return nullptr;
}

extern "C" Q_DECL_EXPORT TestOrvexaControl* QlTestOrvexaControl() {
    return &control();
}
