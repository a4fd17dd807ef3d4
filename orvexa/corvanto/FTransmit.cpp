/*
 * Sends one order by starting the bank's client program with the order file and waiting for it to
 * end. Execute loads the client's remembered contracts and the order's alias and file name, then
 * shows the dialog. cmdOK_Click does the work in a fixed order: check the contract, find the
 * program, remember the choices, dial up, check the file and the version, run the program.
 * m_result becomes 1 only after a normal end with exit code 0. The remembered choices are written
 * when the dialog closes, whatever the outcome.
 */
#include "FTransmit.h"

#include "CorvexaBase.h"
#include "FConfigure.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MGlobal.h"
#include "MQLGlobal.h"
#include "MRAS.h"
#include "OrderFile.h"
#include "TransferOutcome.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvanto {

namespace {

// Runs parallel to kAdviceText: the position in the combo box selects both the code and its
// caption, so the two arrays must keep the same order and length. The bounds 4 and 5 in the
// functions below depend on it too.
const char* const kAdvice[] = {"kPE", "kPS", "EE", "BS", "SS"};
const int16_t kAdviceText[] = {36, 35, 33, 34, 32};

// Restores the pointer in its destructor, so the many early returns of cmdOK_Click need no call of
// their own.
struct PointerGuard {
    PointerGuard() { clsMousePointer::Instance().Hourglass(); }
    ~PointerGuard() { clsMousePointer::Instance().Default(); }
};

} // namespace

QString FTransmit::AdviceCode(int position) {
    // No selection (-1) becomes position 0, and anything above 4 becomes 4.
    return QString::fromLatin1(kAdvice[qBound(0, position, 4)]);
}

// Ignores case. An unknown or empty code gives 0, the same as the first code.
int FTransmit::AdvicePosition(const QString& code) {
    const QString upper = code.toUpper();
    for (int i = 0; i < 5; ++i)
        if (upper == QString::fromLatin1(kAdvice[i]).toUpper())
            return i;
    return 0;
}

FTransmit::FTransmit(const CorvexaBase& owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner) {
    setObjectName(QStringLiteral("FTransmit"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* root = new QVBoxLayout(this);
    imgLogo = new QLabel(QStringLiteral("CORVANTO Java"), this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    QFont logo = font();
    logo.setPointSizeF(15);
    logo.setBold(true);
    imgLogo->setFont(logo);
    imgLogo->setStyleSheet(QStringLiteral("color: white; background-color: rgb(0, 51, 153);"
                                          " padding: 6px;"));
    root->addWidget(imgLogo);
    auto* grid = new QGridLayout;
    lblContract = new QLabel(this);
    lblContract->setObjectName(QStringLiteral("lblContract"));
    cboContract = new QComboBox(this);
    cboContract->setObjectName(QStringLiteral("cboContract"));
    cboContract->setEditable(true);
    cboContract->setInsertPolicy(QComboBox::NoInsert);
    // Completion is done by ContractEdited, so Qt's own completer is switched off. The key filter
    // sits on the inner line edit, because that is where the typing arrives.
    cboContract->setCompleter(nullptr);
    cboContract->lineEdit()->installEventFilter(this);
    lblAlias = new QLabel(this);
    lblAlias->setObjectName(QStringLiteral("lblAlias"));
    txtAlias = new QLineEdit(this);
    txtAlias->setObjectName(QStringLiteral("txtAlias"));
    txtAlias->setMaxLength(12);
    txtAlias->setReadOnly(true);
    lblFilename = new QLabel(this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    txtFilename = new QLineEdit(this);
    txtFilename->setObjectName(QStringLiteral("txtFilename"));
    txtFilename->setMaxLength(260);
    txtFilename->setReadOnly(true);
    txtFilename->setMinimumWidth(320);
    lblProcessing = new QLabel(this);
    lblProcessing->setObjectName(QStringLiteral("lblProcessing"));
    auto* processing = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        // Both buttons share the dialog as parent, which makes them exclude each other.
        optProcessing[i] = new QRadioButton(this);
        optProcessing[i]->setObjectName(QStringLiteral("optProcessing") + QString::number(i));
        processing->addWidget(optProcessing[i]);
    }
    processing->addStretch();
    optProcessing[0]->setChecked(true);
    lblAdvice = new QLabel(this);
    lblAdvice->setObjectName(QStringLiteral("lblAdvice"));
    cboAdvice = new QComboBox(this);
    cboAdvice->setObjectName(QStringLiteral("cboAdvice"));
    grid->addWidget(lblContract, 0, 0);
    grid->addWidget(cboContract, 0, 1);
    grid->addWidget(lblAlias, 1, 0);
    grid->addWidget(txtAlias, 1, 1);
    grid->addWidget(lblFilename, 2, 0);
    grid->addWidget(txtFilename, 2, 1);
    grid->addWidget(lblProcessing, 3, 0);
    grid->addLayout(processing, 3, 1);
    grid->addWidget(lblAdvice, 4, 0);
    grid->addWidget(cboAdvice, 4, 1);
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, &FTransmit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FTransmit::cmdCancel_Click);
    // activated does not fire for setCurrentIndex, so FillContracts calls SelectContract itself.
    connect(cboContract, qOverload<int>(&QComboBox::activated), this, &FTransmit::SelectContract);
    connect(cboContract, &QComboBox::editTextChanged, this, &FTransmit::ContractEdited);
}

FTransmit::~FTransmit() = default;

void FTransmit::LoadCaptions() {
    auto t = [this](int16_t n) { return m_owner.GetResText(n); };
    setWindowTitle(t(23));
    lblContract->setText(t(26));
    lblAlias->setText(t(25));
    lblFilename->setText(t(27));
    lblProcessing->setText(t(28));
    optProcessing[0]->setText(t(30));
    optProcessing[1]->setText(t(31));
    lblAdvice->setText(t(24));
    cmdOK->setText(t(3));
    cmdCancel->setText(t(2));
}

// Builds a file name for each client from id and name: id 7 with name X gives
// UserData/ovxnv_7X.data under the application path. A changed client name therefore leads to
// another file. Without a database, a row or a readable value the result is empty.
QString FTransmit::GetUserDataFile() const {
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db || !db->OpenRecordset(rs,
                                  QStringLiteral("SELECT CLI_Id, CLI_Name FROM Clients WHERE "
                                                 "CLI_Id=") +
                                      QString::number(m_owner.ClientId()),
                                  4))
        return QString();
    QString file;
    try {
        if (!rs->IsEOF())
            file = m_owner.AppPath() + QStringLiteral("/UserData/ovxnv_") +
                   rs->Value(QStringLiteral("CLI_Id")).toString() +
                   rs->Value(QStringLiteral("CLI_Name")).toString() + QStringLiteral(".data");
        rs->Close();
    } catch (const JetError&) {
    }
    return file;
}

void FTransmit::Load() {
    // The three columns must keep the order in which cmdOK_Click adds their values.
    m_userData.Initialize(
        GetUserDataFile(),
        {QStringLiteral("Contract"), QStringLiteral("Processing"), QStringLiteral("Advice")});
    LoadCaptions();
    cboAdvice->clear();
    for (int16_t n : kAdviceText)
        cboAdvice->addItem(m_owner.GetResText(n));
    // Applies when no contract is remembered; otherwise FillContracts replaces it with the stored
    // advice. The box must be filled before that call.
    cboAdvice->setCurrentIndex(1);
    FillContracts();
    LoadOrder();
    MQLGlobal::CenterForm(this);
}

void FTransmit::FillContracts() {
    if (m_userData.Count() == 0)
        return;
    // Clearing and filling the box changes its edit text, which would otherwise start the
    // completion in ContractEdited.
    m_completing = true;
    cboContract->clear();
    for (const auto& item : m_userData.NewEnum())
        cboContract->addItem(item->Value(QStringLiteral("Contract")));
    m_completing = false;
    cboContract->setCurrentIndex(0);
    SelectContract(0);
}

void FTransmit::SelectContract(int index) {
    if (index < 0 || index >= m_userData.Count())
        return;
    // Item counts from 1 and the combo box from 0, so row 0 is item 1. This relies on the box
    // being filled in the order of the collection.
    const auto item = m_userData.Item(index + 1);
    // Matches the Yes and No that cmdOK_Click stores; a value not starting with Y, even an empty
    // one, selects the first button.
    optProcessing[item->Value(QStringLiteral("Processing")).startsWith(u'Y', Qt::CaseInsensitive)
                      ? 1
                      : 0]
        ->setChecked(true);
    cboAdvice->setCurrentIndex(AdvicePosition(item->Value(QStringLiteral("Advice"))));
}

void FTransmit::LoadOrder() {
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db || !db->OpenRecordset(rs,
                                  QStringLiteral("SELECT ORD_Description, ORD_Filename FROM "
                                                 "Orders WHERE ORD_Id=") +
                                      QString::number(m_orderId) + u';',
                                  2))
        return;
    // An order without its row ends the call with the database's error.
    txtAlias->setText(rs->Value(QStringLiteral("ORD_Description")).toString());
    txtFilename->setText(rs->Value(QStringLiteral("ORD_Filename")).toString());
    rs->Close();
}

// Lets up to six digits into the contract field; returning true swallows the key.
bool FTransmit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cboContract->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            // Tells ContractEdited to skip one completion. Otherwise the deleted end would be
            // filled in again at once.
            m_deleteMark = true;
            return false;
        }
        const QString text = key->text();
        if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false; // navigation keys
        // isDigit also accepts digits of other scripts; the comparison with 9 keeps those out.
        if (text.size() != 1 || !text.at(0).isDigit() || text.at(0).unicode() > u'9')
            return true;
        QLineEdit* edit = cboContract->lineEdit();
        // Selected text is about to be replaced and does not count. With 123 typed and 456
        // proposed as selection, 6 - 3 = 3, so the next digit is accepted.
        if (edit->text().size() - edit->selectedText().size() >= 6)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Completes typed digits to the first remembered contract that starts with them. Typing 12 with
// 123456 stored shows 123456 with the last four selected, so the next digit overwrites the
// proposal.
void FTransmit::ContractEdited(const QString& text) {
    if (m_completing)
        return;
    if (m_deleteMark) {
        m_deleteMark = false;
        return;
    }
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return;
    const int found = cboContract->findText(typed, Qt::MatchStartsWith);
    if (found < 0)
        return;
    const QString entry = cboContract->itemText(found);
    if (entry == text)
        return;
    // setText calls this slot again; the flag ends that inner call.
    m_completing = true;
    QLineEdit* edit = cboContract->lineEdit();
    edit->setText(entry);
    edit->setSelection(int(typed.size()), int(entry.size() - typed.size()));
    m_completing = false;
}

void FTransmit::tell(int16_t text, const QString& arg) {
    QString message = m_owner.GetResText(text);
    // A text without %1 is shown unchanged, so the argument can be left out.
    message.replace(QStringLiteral("%1"), arg);
    MQLGlobal::ShowMessage(QString(), message, MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}

void FTransmit::cmdOK_Click() {
    PointerGuard pointer;
    // Contract, processing and advice are read before FillContracts below, which moves the box to
    // its first entry and resets the other controls to match.
    const QString contract = cboContract->currentText();
    if (contract.trimmed().size() != 6) {
        tell(52);
        cboContract->setFocus();
        return;
    }
    QString exePath = MGlobal::GetExePath();
    // Asks again as long as no path is stored. Answering No or cancelling the settings dialog ends
    // the attempt and leaves this dialog open.
    while (exePath.isEmpty()) {
        if (MQLGlobal::ShowMessage(QString(), m_owner.GetResText(51), MQLGlobal::vbInformation,
                                   MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
            return;
        FConfigure configure(m_owner, this);
        if (configure.Execute() != 1)
            return;
        exePath = MGlobal::GetExePath();
    }
    const bool express = optProcessing[1]->isChecked();
    const QString advice = AdviceCode(cboAdvice->currentIndex());
    m_userData.Add({contract, express ? QStringLiteral("Yes") : QStringLiteral("No"), advice});
    // Only marks the data; done writes it. The choices are thus kept even when dialling or sending
    // fails later.
    m_saveUserData = true;
    FillContracts();

    QString entry;
    // The module's own entry is used if direct dialling is on, otherwise the one from the general
    // dial-up settings. An empty entry means that nothing is dialled.
    if (MGlobal::GetDirectDialIn())
        entry = MGlobal::GetRasEntry();
    else
        MRAS::GetDialUpSettings(entry);
    if (!entry.isEmpty() && !MRAS::DialUp(entry))
        return;

    // The client program reads the order file: a FIFO or a device would hold it for ever, and
    // an empty one is damaged.
    TransferOutcome outcome([this](int16_t n) { return m_owner.GetResText(n); });
    if (const QString why = OrderFile::RefuseUnfit(
            txtFilename->text(), [this](int16_t n) { return m_owner.GetResText(n); });
        !why.isEmpty()) {
        outcome.Failed(TransferOutcome::Rank::NothingSent, why);
        outcome.Show(QString());
        return;
    }
    const QFileInfo program(exePath);
    const QString folder = program.absolutePath();
    // Checked again here, since the program may have changed after its path was saved.
    if (!MGlobal::CheckClientVersion(folder)) {
        tell(46);
        return;
    }
    const QStringList arguments = MGlobal::EditParameters(MGlobal::CommandArguments(
        contract, txtAlias->text(), txtFilename->text(), advice, express));
    // An empty list ends the attempt without a message, and the dialog stays open.
    if (arguments.isEmpty())
        return;
    std::unique_ptr<QProcess> client;
    // 0 means started, 2 is reported with the program's folder, other values with their number. On
    // success the process is handed over in client for the wait below.
    const qint32 started = RunAndWait(exePath, arguments, folder, 1, true, &client);
    if (started == 2) {
        tell(45, folder);
        return;
    }
    if (started != 0) {
        tell(44, QString::number(started));
        return;
    }
    // The order counts as sent only once the client program has ended after taking it; one
    // that is still open or failed leaves the order as it was.
    setEnabled(false);
    // A process that has already ended emits no further finished signal, so the loop would never
    // quit. While it runs, the disabled dialog keeps OK from being pressed a second time.
    if (client->state() != QProcess::NotRunning) {
        QEventLoop loop;
        connect(client.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    setEnabled(true);
    // The client program sends the file itself: ended without its confirmation, it may still
    // have sent it.
    if (client->exitStatus() != QProcess::NormalExit || client->exitCode() != 0) {
        // Ranked as possibly arrived, unlike the refused file above, where nothing was sent.
        // m_result stays 2 and the dialog stays open.
        outcome.Failed(TransferOutcome::Rank::MayHaveArrived,
                       m_owner.GetResText(56).replace(QStringLiteral("%1"),
                                                      QString::number(client->exitCode())));
        outcome.Show(QString());
        return;
    }
    m_result = 1;
    accept();
}

qint32 FTransmit::Execute(qint32 vlngOrderId) {
    m_result = 2;
    // Must be set before Load, because LoadOrder puts it into its query.
    m_orderId = vlngOrderId;
    Load();
    exec();
    return m_result;
}

void FTransmit::done(int r) {
    // Both accept and reject pass through here, so one place saves for every way of closing. The
    // flag is set only once OK has found a contract and a program path.
    if (m_saveUserData) {
        m_saveUserData = false;
        m_userData.Save();
    }
    QDialog::done(r);
}

} // namespace corvanto
