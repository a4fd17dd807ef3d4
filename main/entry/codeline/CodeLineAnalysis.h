#pragma once
// The entry dialog's coding-line services for the red and blue slips: a coding line checked,
// reported and put into the slip's boxes, and a hand-typed ESR reference checked and
// formatted. Messages go through the message helper, titled 1519 with the information icon.

#include "PayEntryHost.h"

#include <QString>

class QLineEdit;

namespace CodeLineAnalysis {

constexpr int16_t MsgOtherAccount = 1471;
constexpr int16_t MsgBadCodeLine = 1472;
constexpr int16_t MsgReferenceNotValidated = 1477;
constexpr int16_t MsgBadReference = 1478;
// A coding line of an ESR slip in euros.
constexpr int16_t MsgEuroSlip = 22153;

// vnPayType: 2 blue slip, 6 red slip (1 as 6). The boxes are optional. A refused line leaves
// every box as it was; an accepted one fills every field it carries at once.
bool AnalyzeCodeLine(const QString& vstrCodeLine, int vnPayType,
                     QLineEdit* rvntPostAccountNr = nullptr,
                     QLineEdit* rvntBankAccountNrOrReferenceNr = nullptr,
                     CodeLineThirdTarget rvntClearingNrOrAmount = {});

// vstrActiveControlName: the dialog control that has the focus; "cmdCancel" skips the check.
bool CheckFormatReferenceNr(QLineEdit* robjReferenceNr, QLineEdit* robjPostAccountNr,
                            const QString& vstrActiveControlName);

} // namespace CodeLineAnalysis
