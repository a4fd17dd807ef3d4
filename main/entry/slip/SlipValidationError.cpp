/*
 * Turns the first failing check of a slip into one message, a focus move and the result false.
 * Checks report by throwing: the Require functions throw CheckFailed, which brings its own text
 * and box, while RaiseSlipValidationError throws a bare number that RunSlipValidation looks up in
 * the slip's table. The throw also ends the run, so later checks are not reached and the order of
 * the checks decides what the user sees.
 */
#include "SlipValidationError.h"

#include "AppError.h"
#include "BoxRule.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "PaymentFileCheck.h"
#include "clsRecordBuffer.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QWidget>

#include <exception>

namespace SlipValidationError {

namespace {
constexpr int16_t TitleIncompleteData = 1519;

void showIncomplete(const QString& prompt) {
    MQLGlobal::ShowMessage(modResourceString::GetResText(TitleIncompleteData), prompt,
                           MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}

// An error that is not a failed check: the user sees the empty box, the log keeps the cause.
void reportUnexpected(const QString& cause) {
    if (MLog::IsLogging())
        MLog::WriteLog(QStringLiteral("ValidatePayment: ") + cause);
    showIncomplete(QString());
}
} // namespace

void RaiseSlipValidationError(long vlngNumber) {
    throw AppError(vlngNumber);
}

QString CheckFailed::Prompt() const {
    return Text.isEmpty() ? modResourceString::GetResText(MessageId) : Text;
}

QString LargestAmountText(const QString& vstrCurrencyCode) {
    const QString code = vstrCurrencyCode.trimmed().toUpper();
    // The limit itself is already refused, so the largest amount shown lies 100 raw units below
    // it.
    const Currency limit =
        code == QLatin1String("CHF") ? modCheck::AmountLimitCHF : modCheck::AmountLimitForeign;
    return modCheck::FormatAmount(Variant(limit - Currency::fromRaw(100)));
}

void RequireAmountWithinLimit(const QString& vstrCurrencyCode, Currency vcurAmount,
                              QWidget* focus, bool vblnZeroAllowed) {
    // A negative amount is refused even where zero is allowed; vblnZeroAllowed lifts only the
    // refusal of zero.
    if (vcurAmount.isNegative() || (vcurAmount.isZero() && !vblnZeroAllowed))
        throw CheckFailed(AmountMissing, 1722, focus);
    const QString code = vstrCurrencyCode.trimmed().toUpper();
    if (!modCheck::AmountBeyondLimit(code, vcurAmount))
        return;
    const bool chf = code == QLatin1String("CHF");
    const int16_t message = chf ? 1720 : 1731;
    // The text is filled in here because Prompt() would otherwise return the string of the message
    // id with its placeholder still open.
    throw CheckFailed(chf ? AmountAboveChfLimit : AmountAboveForeignLimit, message, focus,
                      modResourceString::GetResText(message).arg(LargestAmountText(code)));
}

void RequireCheckedAccount(const QString& vstrAccount, int vintStoredLength, QWidget* focus) {
    if (!modCheck::AccountBoxPasses(vstrAccount, vintStoredLength))
        throw CheckFailed(AccountFailsCheck, modCheck::MsgBadAccountNumber, focus);
}

void RequireBIC(const QString& vstrCode, QWidget* focus) {
    // Judged in the form it is stored in: a stored payment shows its BIC as the last version
    // stored it ("bkau atww"), and OK without a change keeps it so.
    if (!modCheck::IsBIC(BoxRule::StoredForm(BoxRule::Kind::Code, vstrCode)))
        throw CheckFailed(SwiftCodeShape, 22169, focus);
}

void RequireOrderFileField(const QString& vstrValue, const ::OrderFileField& field, QWidget* focus,
                           int16_t vintWhy, const QStringList& whyPlaces) {
    try {
        RequireFits(vstrValue, field);
    } catch (const FieldOverflow& e) {
        QString prompt = e.Description;
        QString why = vintWhy ? modResourceString::GetResText(vintWhy) : QString();
        why.replace(QLatin1String("%1"), QString::number(field.Width));
        // The places count from %2 because %1 is the width: index 0 builds "%2", index 1 builds
        // "%3".
        for (qsizetype i = 0; i < whyPlaces.size(); ++i)
            why.replace(QStringLiteral("%%1").arg(i + 2), whyPlaces.at(i));
        if (!why.isEmpty())
            prompt += QStringLiteral("\n\n") + why;
        throw CheckFailed(FieldTooLong, field.NameId, focus, prompt);
    }
}

bool RunSlipValidation(const std::function<void()>& checks, const QList<Entry>& table) {
    try {
        checks();
        return true;
    } catch (const CheckFailed& e) {
        // CheckFailed derives from AppError, so its clause has to stand first; caught as a plain
        // AppError it would lose its prompt and its box.
        showIncomplete(e.Prompt());
        // Focus is a QPointer and reads as null if the box was destroyed in the meantime.
        if (e.Focus)
            e.Focus->setFocus(Qt::OtherFocusReason);
        return false;
    } catch (const AppError& e) {
        // The first entry with the number wins; a null Focus shows the message and leaves the
        // focus where it is.
        for (const Entry& entry : table) {
            if (entry.Number != e.Number)
                continue;
            showIncomplete(modResourceString::GetResText(entry.MessageId));
            if (entry.Focus)
                entry.Focus->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // Reached when no entry has the number: it goes to the log, and the user gets the box with
        // the empty text.
        reportUnexpected(QString::number(e.Number) + QStringLiteral(" ") +
                         QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        reportUnexpected(QString::fromStdString(e.what()));
    }
    return false;
}

} // namespace SlipValidationError
