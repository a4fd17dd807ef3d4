/*
 * Edits the sub-fields as a chain in which a box opens once the one before it is filled: name,
 * start, length, then the next name. Execute fills the boxes from the account's row and runs the
 * dialog, applyRules keeps the chain consistent after each change, and cmdOk_Click checks the
 * entries and writes all three fields in one statement. The result is true only after that
 * statement has run.
 */
#include "FESRDefineRefNr.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "modResourceString.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <exception>
#include <memory>

using modResourceString::GetResText;

FESRDefineRefNr::FESRDefineRefNr(clsDatabase& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("FESRDefineRefNr"));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraText"));
    auto* grid = new QGridLayout(frame);
    m_lblText = new QLabel(frame);
    m_lblText->setWordWrap(true);
    grid->addWidget(m_lblText, 0, 0, 1, 4);
    m_lblDesignation = new QLabel(frame);
    m_lblStart = new QLabel(frame);
    m_lblLength = new QLabel(frame);
    grid->addWidget(m_lblDesignation, 1, 1);
    grid->addWidget(m_lblStart, 1, 2);
    grid->addWidget(m_lblLength, 1, 3);
    // Two digits at most, typed or pasted.
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    for (int i = 0; i < 3; ++i) {
        m_field[i] = new QLabel(frame);
        m_name[i] = new QLineEdit(frame);
        m_name[i]->setObjectName(QStringLiteral("txtDesignation%1").arg(i));
        m_name[i]->setMaxLength(25);
        m_start[i] = new QLineEdit(frame);
        m_start[i]->setObjectName(QStringLiteral("txtStart%1").arg(i));
        m_start[i]->setMaxLength(2);
        m_start[i]->setValidator(digits);
        m_length[i] = new QLineEdit(frame);
        m_length[i]->setObjectName(QStringLiteral("txtLength%1").arg(i));
        m_length[i]->setMaxLength(2);
        m_length[i]->setValidator(digits);
        grid->addWidget(m_field[i], 2 + i, 0);
        grid->addWidget(m_name[i], 2 + i, 1);
        grid->addWidget(m_start[i], 2 + i, 2);
        grid->addWidget(m_length[i], 2 + i, 3);
        // textChanged also fires when the program sets a text, so the rules run while Execute
        // loads the stored values and not just while the user types.
        for (QLineEdit* box : {m_name[i], m_start[i], m_length[i]})
            connect(box, &QLineEdit::textChanged, this, [this, i] { applyRules(i); });
    }
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &FESRDefineRefNr::cmdOk_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With all boxes still empty this leaves just the first name open for input.
    for (int i = 0; i < 3; ++i)
        applyRules(i);
    LoadCaptions();
}

void FESRDefineRefNr::LoadCaptions() {
    setWindowTitle(GetResText(112));
    m_lblText->setText(GetResText(119));
    m_lblDesignation->setText(GetResText(113));
    m_lblStart->setText(GetResText(118));
    m_lblLength->setText(GetResText(117));
    for (int i = 0; i < 3; ++i)
        m_field[i]->setText(GetResText(int16_t(114 + i)));
    m_cancel->setText(GetResText(110));
    m_ok->setText(GetResText(111));
}

// Clearing a box fires textChanged and so calls this method again, which carries the change down
// the chain. Emptying the first name clears its start, then its length, then the second name, and
// so on to the last length. An empty box and the entry 0 both read as 0 and count as not filled.
void FESRDefineRefNr::applyRules(int i) {
    const bool named = !m_name[i]->text().isEmpty();
    m_start[i]->setEnabled(named);
    if (!named && !m_start[i]->text().isEmpty())
        m_start[i]->clear();
    const bool started = m_start[i]->text().toInt() > 0;
    m_length[i]->setEnabled(started);
    if (!started && !m_length[i]->text().isEmpty())
        m_length[i]->clear();
    // The third field has no successor, so the index i + 1 stays within the arrays.
    if (i < 2) {
        const bool sized = m_length[i]->text().toInt() > 0;
        m_name[i + 1]->setEnabled(sized);
        if (!sized && !m_name[i + 1]->text().isEmpty())
            m_name[i + 1]->clear();
    }
}

bool FESRDefineRefNr::Execute(long vlngDebitorId) {
    // Set back first, so that leaving with Cancel returns false even after an earlier call ended
    // with OK.
    m_result = false;
    m_debitorId = vlngDebitorId;
    std::shared_ptr<JetRecordset> rs;
    if (m_db.OpenRecordset(
            rs,
            QStringLiteral("SELECT DISTINCTROW * FROM ESRInfo WHERE ESI_DebitorId=") +
                QString::number(vlngDebitorId),
            4) &&
        !(rs->IsBOF() && rs->IsEOF())) {
        for (int i = 0; i < 3; ++i) {
            const QString prefix = QStringLiteral("ESI_Field%1").arg(i + 1);
            // The order name, start, length matters: applyRules runs after each text, and a start
            // set before its name would be cleared again.
            m_name[i]->setText(rs->Value(prefix + QStringLiteral("Name")).toString());
            const long start = long(rs->Value(prefix + QStringLiteral("StartPos")).toLong());
            const long length = long(rs->Value(prefix + QStringLiteral("Len")).toLong());
            // A stored 0 means no position and is shown as an empty box.
            m_start[i]->setText(start > 0 ? QString::number(start) : QString());
            m_length[i]->setText(length > 0 ? QString::number(length) : QString());
        }
        rs->Close();
    }
    exec();
    return m_result;
}

void FESRDefineRefNr::cmdOk_Click() {
    for (int i = 0; i < 3; ++i) {
        // A named field needs a start and a length above 0. Otherwise the dialog stays open and
        // nothing is written, not even the fields that are complete.
        if (!m_name[i]->text().isEmpty() &&
            (m_start[i]->text().toInt() == 0 || m_length[i]->text().toInt() == 0)) {
            MQLGlobal::ShowMessage(GetResText(1070), GetResText(MsgDefineStartAndLength),
                                   MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            return;
        }
    }
    try {
        SqliteStatement update(
            m_db.Database()->handle(),
            QStringLiteral("UPDATE ESRInfo SET ESI_Field1Name=?1, ESI_Field1StartPos=?2, "
                           "ESI_Field1Len=?3, ESI_Field2Name=?4, ESI_Field2StartPos=?5, "
                           "ESI_Field2Len=?6, ESI_Field3Name=?7, ESI_Field3StartPos=?8, "
                           "ESI_Field3Len=?9 WHERE ESI_DebitorId=?10"));
        // Each field takes three parameters in a row: for i = 1 they are 4, 5 and 6, the second
        // field's name, start and length. A field without a name is written with zeros, which
        // removes an earlier definition. Parameter 10 selects the account.
        for (int i = 0; i < 3; ++i) {
            const bool named = !m_name[i]->text().isEmpty();
            update.bindText(1 + 3 * i, named ? m_name[i]->text().trimmed() : QString());
            update.bind(2 + 3 * i, Variant(named ? m_start[i]->text().toInt() : 0));
            update.bind(3 + 3 * i, Variant(named ? m_length[i]->text().toInt() : 0));
        }
        update.bind(10, Variant(int64_t(m_debitorId)));
        update.step();
    } catch (const std::exception& e) {
        // The database's own message is shown and the dialog stays open with the entries, so the
        // user can try again or cancel.
        MQLGlobal::ShowMessage(GetResText(1070), QString::fromUtf8(e.what()), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        return;
    }
    // Reached only when the update raised no error, so Execute reports true for saved definitions
    // alone.
    m_result = true;
    accept();
}
