/*
 * Answers from its arguments and a fixed list of names alone, so the window can ask at load and on
 * closing without any order of calls.
 */
#include "PrepareCommandState.h"

namespace PrepareCommandState {

bool Offered(long vlngCurrentUserId) {
    return vlngCurrentUserId != 0;
}

const QStringList& OwnCommands() {
    static const QStringList names{
        QStringLiteral("cmdSign"),       QStringLiteral("cmdView"),
        QStringLiteral("mnuEditSign"),   QStringLiteral("mnuEditSelectAll"),
        QStringLiteral("mnuViewDetail"), QStringLiteral("mnuViewGrid")};
    return names;
}

// Names not tested here fall through to True, so a misspelt one comes out enabled.
bool EnabledAtLoad(const QString& vstrName, bool vblnContractsActivated) {
    if (OwnCommands().contains(vstrName))
        return false;
    if (vstrName == QLatin1String("mnuToolsContract"))
        return vblnContractsActivated;
    if (vstrName == QLatin1String("mnuToolsDisconnect") || vstrName == QLatin1String("Online"))
        return false;
    return true;
}

CloseButton ForCloseButton(int vintHourglassCounter) {
    return vintHourglassCounter > 0 ? CloseButton::Beep : CloseButton::ShowMainWindow;
}

// With the counter at 1 the user's close is refused, but a close from code goes ahead.
Close ForClose(bool vblnByUser, int vintHourglassCounter) {
    return vblnByUser && vintHourglassCounter > 0 ? Close::Refuse : Close::EndProgram;
}

} // namespace PrepareCommandState
