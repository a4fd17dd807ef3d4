/*
 * Connects the coding line checks with the input boxes of a payment slip. AnalyzeCodeLine has
 * CodeLine check and split the line, reports a refusal in a message, and otherwise writes the
 * results into the targets it was given. CheckFormatReferenceNr works on a reference already in
 * its box, checking it against the participant number beside it and writing it back in groups.
 */
#include "CodeLineAnalysis.h"

#include "CodeLine.h"
#include "MQLGlobal.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QLineEdit>

namespace CodeLineAnalysis {

namespace {
void showIncomplete(int16_t message) {
    MQLGlobal::ShowMessage(modResourceString::GetResText(modCheck::MsgDataIncomplete),
                           modResourceString::GetResText(message), MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
}
} // namespace

// Returns false after showing a message, with no target changed, and true once the line is
// accepted. Each target may be absent and is then skipped.
bool AnalyzeCodeLine(const QString& vstrCodeLine, int vnPayType, QLineEdit* rvntPostAccountNr,
                     QLineEdit* rvntBankAccountNrOrReferenceNr,
                     CodeLineThirdTarget rvntClearingNrOrAmount) {
    // Without an account box the text is empty, and CheckCodeLine then skips the comparison with
    // another account.
    const QString current = rvntPostAccountNr ? rvntPostAccountNr->text() : QString();
    CodeLine::Parts parts;
    switch (CodeLine::CheckCodeLine(vstrCodeLine, vnPayType, current, parts)) {
    case CodeLine::CheckResult::Invalid:
        showIncomplete(MsgBadCodeLine);
        return false;
    case CodeLine::CheckResult::OtherAccount:
        showIncomplete(MsgOtherAccount);
        return false;
    case CodeLine::CheckResult::EuroSlip: {
        // Say what is wrong: the slip is one in euros, which the blue slip cannot take.
        // The participant as the slip prints it ("03-162-5").
        const QString& digits = parts.Account;
        // Nine digits are split 2 + 6 + 1: "030001625" gives "03", "000162" without its zeros, and
        // "5". Otherwise the participant is empty and goes into the message as it is.
        const QString participant = digits.size() == 9
                                        ? digits.left(2) + u'-' +
                                              modCheck::TrimLeadingChar(digits.mid(2, 6), u'0') +
                                              u'-' + digits.right(1)
                                        : digits;
        MQLGlobal::ShowMessage(modResourceString::GetResText(modCheck::MsgDataIncomplete),
                               modResourceString::GetResTextArgs(
                                   MsgEuroSlip, {{QStringLiteral("%1"), Variant(participant)}}),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        return false;
    }
    case CodeLine::CheckResult::Valid:
        break;
    }
    // Without a box there is no limit to respect; the fallback is far above the 26 digits of a
    // bank account, so nothing is cut.
    const int maxLength =
        rvntBankAccountNrOrReferenceNr ? rvntBankAccountNrOrReferenceNr->maxLength() : 32767;
    const CodeLine::Filling filling = CodeLine::FillingOf(parts, vnPayType, maxLength);

    // Everything is computed before the first box changes: a line is applied whole.
    if (rvntPostAccountNr && !filling.PostAccountNr.isEmpty())
        rvntPostAccountNr->setText(filling.PostAccountNr);
    if (rvntBankAccountNrOrReferenceNr && !filling.ReferenceOrBankAccount.isEmpty())
        rvntBankAccountNrOrReferenceNr->setText(filling.ReferenceOrBankAccount);
    // Kinds 15, 26, 35 and 47 supply no third value. The line still counts as applied, and the
    // target keeps its content.
    if (rvntClearingNrOrAmount.isMissing() || filling.AmountOrClearingNr.isEmpty())
        return true;
    // The blue slip's amount goes to a variable of the caller, the clearing number straight into a
    // box.
    if (vnPayType == CodeLine::SlipBlue) {
        if (rvntClearingNrOrAmount.Amount)
            *rvntClearingNrOrAmount.Amount = filling.AmountOrClearingNr;
    } else if (rvntClearingNrOrAmount.ClearingNrBox) {
        rvntClearingNrOrAmount.ClearingNrBox->setText(filling.AmountOrClearingNr);
    }
    return true;
}

// False means the reference was not accepted or not examined; true also covers a reference that
// could not be validated for lack of a participant number.
bool CheckFormatReferenceNr(QLineEdit* robjReferenceNr, QLineEdit* robjPostAccountNr,
                            const QString& vstrActiveControlName) {
    // When the user is cancelling, neither a message nor a change of focus may get in the way.
    if (vstrActiveControlName == QLatin1String("cmdCancel"))
        return false;
    if (!robjReferenceNr || !robjPostAccountNr)
        return false;
    const QString participant = robjPostAccountNr->text().trimmed();
    if (!participant.isEmpty()) {
        QString reference = robjReferenceNr->text();
        if (modCheck::CheckESRReference(reference, participant)) {
            robjReferenceNr->setText(modCheck::FormatESRReference(reference));
            return true;
        }
        showIncomplete(MsgBadReference);
        robjReferenceNr->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // With no participant there is nothing to check against: the reference is only regrouped, the
    // user is told, and the focus moves to the account box. If both boxes are empty, the result is
    // true without a message.
    if (!robjReferenceNr->text().trimmed().isEmpty()) {
        QString reference = modCheck::WithoutGroupBlanks(robjReferenceNr->text());
        robjReferenceNr->setText(modCheck::FormatESRReference(reference));
        showIncomplete(MsgReferenceNotValidated);
        robjPostAccountNr->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

} // namespace CodeLineAnalysis
