/*
 * Offers the countries in which the payment's service is available and returns the code of the one
 * chosen. Execute() first builds the list with CreateCTYRecordset(); if it is empty, a message is
 * shown and the dialog never opens. Otherwise the payment and its creditor are displayed and
 * exec() waits for the user. cmdOk_Click() stores the code and the success flag in members, which
 * Execute() hands back; a cancel leaves them at their reset values.
 */
#include "FExtOrdGetCountry.h"

#include "AppError.h"
#include "CExternalOrders.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using modResourceString::GetResText;

namespace {

constexpr int16_t CountryMsgError = 1070;
constexpr int16_t MsgNotOffered = 1458;

QLabel* countryBoxed(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// Turns a failed open into an AppError, so the callers go straight on to testing for an empty
// result.
std::shared_ptr<JetRecordset> snapshot(clsDatabase& db, const QString& sql) {
    std::shared_ptr<JetRecordset> rs;
    if (!db.OpenRecordset(rs, sql, 4))
        throw AppError(int(db.LastError()), db.LastErrorDescription());
    return rs;
}

// Adds the enclosing quotes as well, so the result goes into a statement as a complete text
// literal.
QString countryQuoted(const QString& text) {
    return u'\'' + modCheck::QuoteSql(text) + u'\'';
}

} // namespace

FExtOrdGetCountry::FExtOrdGetCountry(clsDatabase& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("FExtOrdGetCountry"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The reference is needed to store the new labels in the array. Their positions are fixed by
    // the grid below, and LoadCaptions() must use the same ones: 0 to 2 head the columns, 3 to 6
    // stand at the left of the rows.
    for (QLabel*& c : m_caption)
        c = new QLabel(this);
    lblText = new QLabel(this);
    lblText->setWordWrap(true);
    lbltxtCurrency = countryBoxed(this, "lbltxtCurrency");
    lbltxtAmount = countryBoxed(this, "lbltxtAmount");
    lbltxtAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbltxtCurrencyRecipient = countryBoxed(this, "lbltxtCurrencyRecipient");
    lbltxtCRE_Name = new QLabel(this);
    lbltxtCRE_Address1 = new QLabel(this);
    lbltxtCRE_Address2 = new QLabel(this);
    lbltxtCRE_Location = new QLabel(this);
    cbosCountry = new QComboBox(this);
    cbosCountry->setObjectName(QStringLiteral("cbosCountry"));
    cbosCountry->setMinimumWidth(220);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblText, 0, 0, 1, 3);
    grid->addWidget(m_caption[0], 1, 0); // currency
    grid->addWidget(m_caption[1], 1, 1); // amount
    grid->addWidget(m_caption[2], 1, 2); // payment currency
    grid->addWidget(lbltxtCurrency, 2, 0);
    grid->addWidget(lbltxtAmount, 2, 1);
    grid->addWidget(lbltxtCurrencyRecipient, 2, 2);
    grid->addWidget(m_caption[3], 3, 0); // name
    grid->addWidget(lbltxtCRE_Name, 3, 1, 1, 2);
    grid->addWidget(m_caption[4], 4, 0); // address
    grid->addWidget(lbltxtCRE_Address1, 4, 1, 1, 2);
    grid->addWidget(lbltxtCRE_Address2, 5, 1, 1, 2);
    grid->addWidget(m_caption[5], 6, 0); // location
    grid->addWidget(lbltxtCRE_Location, 6, 1, 1, 2);
    grid->addWidget(m_caption[6], 7, 0); // country
    grid->addWidget(cbosCountry, 7, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 8, 0, 1, 3);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FExtOrdGetCountry::LoadCaptions() {
    setWindowTitle(GetResText(180));
    lblText->setText(GetResText(188));
    m_caption[0]->setText(GetResText(186));
    m_caption[1]->setText(GetResText(181));
    m_caption[2]->setText(GetResText(187));
    m_caption[3]->setText(GetResText(185));
    m_caption[4]->setText(GetResText(183));
    m_caption[5]->setText(GetResText(184));
    m_caption[6]->setText(GetResText(182));
    cmdOk->setText(GetResText(15));
    cmdCancel->setText(GetResText(11));
    cbosCountry->setToolTip(GetResText(1066));
}

// Reads countries joined with their currency rows, narrows them by currency in SQL and by service
// in the loop, and returns pairs of code and name sorted by name. An empty list is a valid result,
// which Execute() reports to the user.
QList<std::pair<QString, QString>>
FExtOrdGetCountry::CreateCTYRecordset(clsDatabase& db,
                                      const ImportResolver::CountryQuestion& vQuestion) {
    // The name column of the user's language; an identifier from this fixed list only.
    QString nameColumn;
    // Any setting other than 9, 12 or 16 takes the CTY_Name_D column.
    switch (modRegistryApp::GetLanguageSetting(7)) {
    case 9:
        nameColumn = QStringLiteral("CTY_Name_E");
        break;
    case 12:
        nameColumn = QStringLiteral("CTY_Name_F");
        break;
    case 16:
        nameColumn = QStringLiteral("CTY_Name_I");
        break;
    default:
        nameColumn = QStringLiteral("CTY_Name_D");
        break;
    }
    std::shared_ptr<JetRecordset> debit =
        snapshot(db, QStringLiteral("SELECT USD_CurrencyCode FROM UserDebitors WHERE "
                                    "USD_DebitorId=") +
                         QString::number(vQuestion.debitorId));
    // If the debitor has no row, the currency stays empty, and a payment that names a currency is
    // then limited to the countries that take it.
    const QString debitCurrency = debit->IsEOF() ? QString() : debit->Value(0).toString();
    debit->Close();
    // In the debit account's currency every served country is offered; in another currency
    // only those that take it.
    const QString currencyCondition = vQuestion.currency == debitCurrency
                                          ? QString()
                                          : QStringLiteral(" AND CountryCurrencies.CTC_Currency=") +
                                                countryQuoted(vQuestion.currency);
    // WHERE 1=1 lets the currency condition be either empty or start with AND. The join gives a
    // country one row for each of its currencies, and sorting by name and then code puts those
    // rows next to each other, which the loop below relies on to drop repeats. The column name is
    // filled in before the condition is appended, so a percent sign in the currency text cannot be
    // taken for a placeholder.
    std::shared_ptr<JetRecordset> rs = snapshot(
        db, QStringLiteral("SELECT Countries.CTY_Code, Countries.%1, CountryCurrencies.CTC_Service "
                           "FROM Countries INNER JOIN CountryCurrencies ON "
                           "Countries.CTY_Code=CountryCurrencies.CTC_Country WHERE 1=1")
                    .arg(nameColumn) +
                currencyCondition +
                QStringLiteral(" ORDER BY Countries.%1, Countries.CTY_Code").arg(nameColumn));
    const QString letter = CExternalOrders::GetServiceLetter(vQuestion.subType);
    QList<std::pair<QString, QString>> out;
    QString last;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The service test has to come before the repeat test. Suppose the letter is A and a
        // country has three rows with the services B, AB and A: the first is skipped without being
        // remembered, the second adds the country, the third is dropped as a repeat. Remembering
        // the code first would lose the country at its first row.
        if (!rs->Value(2).toString().contains(letter))
            continue;
        const QString code = rs->Value(0).toString();
        if (code == last)
            continue;
        last = code;
        out.append({code, rs->Value(1).toString()});
    }
    rs->Close();
    return out;
}

// False means either that no country could be offered or that the user cancelled; the code is
// empty in both cases.
bool FExtOrdGetCountry::Execute(const ImportResolver::CountryQuestion& q,
                                QString& rstrCountryCode) {
    mblnOK = false;
    mstrCountryCode.clear();
    rstrCountryCode.clear();
    LoadCaptions();
    // Done before any payment data is shown, because an empty list ends the call here.
    const auto countries = CreateCTYRecordset(m_db, q);
    if (countries.isEmpty()) {
        MQLGlobal::ShowMessage(GetResText(CountryMsgError),
                               modResourceString::GetResTextArgs(
                                   MsgNotOffered, {{QStringLiteral("%1"), q.currency},
                                                   {QStringLiteral("%2"),
                                                    CExternalOrders::GetServiceName(q.subType)}}),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    }
    cbosCountry->clear();
    // The user sees the name, while the code travels as the item's data for cmdOk_Click() to read.
    for (const auto& [code, name] : countries)
        cbosCountry->addItem(name, code);
    // Adding the first item to an empty box selects it. Taking the selection away makes the user
    // choose, instead of accepting the first country by pressing Enter.
    cbosCountry->setCurrentIndex(-1);
    lbltxtCurrency->setText(q.currency);
    lbltxtCurrencyRecipient->setText(q.recipientCurrency);
    // The question carries two amounts, and its flag says which one applies to this payment.
    lbltxtAmount->setText(modCheck::FormatAmount(q.amountInCHF ? q.amountCHF : q.amountFC));
    std::shared_ptr<JetRecordset> creditor =
        snapshot(m_db, QStringLiteral("SELECT CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, "
                                      "CRE_City FROM Creditors WHERE CRE_Id=") +
                           QString::number(q.creditorId));
    if (!creditor->IsEOF()) {
        lbltxtCRE_Name->setText(creditor->Value(0).toString());
        lbltxtCRE_Address1->setText(creditor->Value(1).toString());
        lbltxtCRE_Address2->setText(creditor->Value(2).toString());
        QString location;
        // The location is shown as one text, put together from the separate ZIP and city columns.
        modCheck::ComposeZipCity(location, int16_t(creditor->Value(3).toLong()),
                                 creditor->Value(4).toString());
        lbltxtCRE_Location->setText(location);
    }
    creditor->Close();
    exec();
    rstrCountryCode = mstrCountryCode;
    return mblnOK;
}

void FExtOrdGetCountry::cmdOk_Click() {
    // Index -1 is the state Execute() starts with. A country whose name is empty is refused too,
    // and the dialog stays open in both cases.
    if (cbosCountry->currentIndex() < 0 || cbosCountry->currentText().isEmpty()) {
        MQLGlobal::ShowMessage(GetResText(CountryMsgError), GetResText(MsgSelectCountry),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        cbosCountry->setFocus();
        return;
    }
    mblnOK = true;
    mstrCountryCode = cbosCountry->currentData().toString();
    accept();
}
