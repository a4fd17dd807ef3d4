#pragma once
// "Country": asked when a foreign payment of a DTA file becomes a postal payment, which needs
// the beneficiary's country. Offers the countries the payment's postal service serves (in the
// payment's currency when it differs from the debit account's), named in the user's language.

#include "ImportResolver.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class clsDatabase;

class FExtOrdGetCountry : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t MsgSelectCountry = 1555;

    explicit FExtOrdGetCountry(clsDatabase& db, QWidget* parent = nullptr);

    // True with the chosen CTY_Code; False with an empty code when no country is offered
    // (after message 1458, the window not shown) or when the user cancels.
    bool Execute(const ImportResolver::CountryQuestion& vQuestion, QString& rstrCountryCode);

    // The offered countries: code and name, in the order shown.
    static QList<std::pair<QString, QString>>
    CreateCTYRecordset(clsDatabase& db, const ImportResolver::CountryQuestion& vQuestion);

    void cmdOk_Click();

    QLabel* lblText = nullptr;
    QLabel* lbltxtCurrency = nullptr;
    QLabel* lbltxtAmount = nullptr;
    QLabel* lbltxtCurrencyRecipient = nullptr;
    QLabel* lbltxtCRE_Name = nullptr;
    QLabel* lbltxtCRE_Address1 = nullptr;
    QLabel* lbltxtCRE_Address2 = nullptr;
    QLabel* lbltxtCRE_Location = nullptr;
    QComboBox* cbosCountry = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void LoadCaptions();

    clsDatabase& m_db;
    bool mblnOK = false;
    QString mstrCountryCode;
    QLabel* m_caption[8] = {};
};
