#include "SlipValidationError.h"

#include "AppError.h"
#include "MLog.h"
#include "MQLGlobal.h"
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

void RequireAmountWithinLimit(const QString& vstrCurrencyCode, Currency vcurAmount,
                              QWidget* focus) {
    const QString code = vstrCurrencyCode.trimmed().toUpper();
    if (!modCheck::AmountBeyondLimit(code, vcurAmount))
        return;
    if (code == QLatin1String("CHF"))
        throw CheckFailed(AmountAboveChfLimit, 1720, focus);
    throw CheckFailed(AmountAboveForeignLimit, 1731, focus);
}

void RequireCheckedAccount(const QString& vstrAccount, int vintStoredLength, QWidget* focus) {
    if (!modCheck::AccountBoxPasses(vstrAccount, vintStoredLength))
        throw CheckFailed(AccountFailsCheck, modCheck::MsgBadAccountNumber, focus);
}

void RequireBIC(const QString& vstrCode, QWidget* focus) {
    if (!modCheck::IsBIC(vstrCode))
        throw CheckFailed(SwiftCodeShape, 22169, focus);
}

bool RunSlipValidation(const std::function<void()>& checks, const QList<Entry>& table) {
    try {
        checks();
        return true;
    } catch (const CheckFailed& e) {
        showIncomplete(modResourceString::GetResText(e.MessageId));
        if (e.Focus)
            e.Focus->setFocus(Qt::OtherFocusReason);
        return false;
    } catch (const AppError& e) {
        for (const Entry& entry : table) {
            if (entry.Number != e.Number)
                continue;
            showIncomplete(modResourceString::GetResText(entry.MessageId));
            if (entry.Focus)
                entry.Focus->setFocus(Qt::OtherFocusReason);
            return false;
        }
        reportUnexpected(QString::number(e.Number) + QStringLiteral(" ") +
                         QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        reportUnexpected(QString::fromStdString(e.what()));
    }
    return false;
}

} // namespace SlipValidationError
