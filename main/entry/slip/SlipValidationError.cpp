#include "SlipValidationError.h"

#include "AppError.h"
#include "MLog.h"
#include "MQLGlobal.h"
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

bool RunSlipValidation(const std::function<void()>& checks, const QList<Entry>& table) {
    try {
        checks();
        return true;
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
