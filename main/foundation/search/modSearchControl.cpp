/*
 * Decides whether a typed character opens a search strip, and keeps the one pointer through which
 * the timer procedure later finds and closes that strip.
 */
#include "modSearchControl.h"

#include "JetRecordset.h"
#include "ctlSearch.h"

namespace modSearchControl {

QPointer<ctlSearch> ActiveSearchControl;

namespace {

bool startsSearch(int vnKeyAscii) {
    // Beyond 0xFFFF the cast to char16_t would cut the code to another character: 0x10041 would
    // pass as 'A'.
    if (vnKeyAscii <= 0 || vnKeyAscii > 0xFFFF)
        return false;
    const QChar c = QChar(char16_t(vnKeyAscii)).toUpper();
    return (c >= u'A' && c <= u'Z') || (c >= u'\u00C0' && c <= u'\u00DD') ||
           (c >= u'0' && c <= u'9') || c == u'.' || c == u' ' || c == u'-';
}

} // namespace

ctlSearch* KeyPress(int vnKeyAscii, QWidget* vfrmParent, QTableView* rgrdsGrid,
                    std::shared_ptr<JetRecordset>& rdsRecordset, SearchGridView* robjGridView,
                    const QString& vstrSort) {
    if (!rdsRecordset || (rdsRecordset->IsBOF() && rdsRecordset->IsEOF()))
        return nullptr;
    if (ActiveSearchControl || !startsSearch(vnKeyAscii))
        return nullptr;
    auto* control = new ctlSearch(vfrmParent);
    control->setObjectName(QStringLiteral("ctlSearch"));
    // Set before Execute, so that a character reaching KeyPress during the set-up opens no second
    // strip.
    ActiveSearchControl = control;
    control->Execute(vnKeyAscii, vfrmParent, rgrdsGrid, rdsRecordset, robjGridView, vstrSort);
    return control;
}

void SearchTimerProc() {
    if (ActiveSearchControl)
        ActiveSearchControl->Unload();
}

} // namespace modSearchControl
