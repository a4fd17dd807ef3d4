/*
 * Serves the lists' delete command, their filter combos and the timer of the type-ahead search.
 * Deleting works on the recordset the grid shows: the selected bookmarks are walked backwards,
 * then the same recordset is bound to the grid again and both are put on one row. Drawing is off
 * from the first deletion to the last selection step. The other two functions touch neither grid
 * nor recordset.
 */
#include "modGridView.h"

#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MQLGlobal.h"
#include "modResourceString.h"
#include "modSearchControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include "modGlobal.h"
#include "modGlobalHelpers.h"

namespace modGridView {

namespace {
constexpr int16_t MsgPaymentInOrder = 1601;
constexpr int16_t MsgLinkedData = 1776;
constexpr int16_t TitleCannotDelete = 1522;
constexpr long ErrReferenced = 3200;
constexpr int16_t MsgDeleteFailed = 1788;
} // namespace

void DeleteSelectedRows(ListGrid* rgrdsGrid, std::shared_ptr<JetRecordset>& rdsRecordset,
                        bool vblnCheckOrder) {
    if (!rgrdsGrid || !rdsRecordset || (rdsRecordset->IsBOF() && rdsRecordset->IsEOF()))
        return;
    if (rgrdsGrid->CurrentRow() < 0 || rgrdsGrid->SelBookmarks().isEmpty())
        return;
    rgrdsGrid->SetRedraw(false);
    // A copy, so the indexes of the loop stay valid whatever happens to the grid's selection while
    // rows are deleted and messages are shown.
    const QList<QByteArray> selected = rgrdsGrid->SelBookmarks();
    for (qsizetype i = selected.size() - 1; i >= 0; --i) {
        try {
            rdsRecordset->SetBookmark(selected.at(i));
            if (vblnCheckOrder && !rdsRecordset->Value(QStringLiteral("PAY_SubOrderId")).isNull()) {
                const QString name =
                    u'\'' + rdsRecordset->Value(QStringLiteral("CRE_Name")).toString() + u'\'';
                MQLGlobal::ShowMessage(
                    modResourceString::GetResText(TitleCannotDelete),
                    modResourceString::GetResTextArgs(MsgPaymentInOrder,
                                                      {{QStringLiteral("%1"), Variant(name)}}),
                    MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
                continue;
            }
            rdsRecordset->Delete();
        } catch (const JetError& e) {
            if (e.Number != ErrReferenced) {
                // The rows after this one stay; the user must learn that this one did too.
                modGlobal::ShowError(int32_t(e.Number),
                                     modResourceString::GetResText(MsgDeleteFailed),
                                     MQLGlobal::vbOKOnly);
                // Leaves the loop only: the rebinding below still runs, so the rows already
                // deleted disappear from the grid.
                break;
            }
            MQLGlobal::ShowMessage(modResourceString::GetResText(TitleCannotDelete),
                                   modResourceString::GetResText(MsgLinkedData),
                                   MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        }
    }

    // Read before the grid is bound again, while the recordset still stands at the last row
    // handled. With rows selected in the order 3, 1, 5 that is row 3. In front of the first row
    // there is nothing to remember, and the grid's own choice after SetRecordset counts.
    QByteArray remembered;
    try {
        if (!rdsRecordset->IsBOF()) {
            rdsRecordset->MovePrevious();
            if (!rdsRecordset->IsBOF())
                remembered = rdsRecordset->Bookmark();
        }
    } catch (const JetError&) {
        remembered.clear();
    }
    // The option's repaint; no click or key runs under the grid's own work.
    if (modGlobal::ProcessEventsEnabled())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    rgrdsGrid->SetRecordset(rdsRecordset);
    if (!remembered.isEmpty())
        rgrdsGrid->SetCurrentBookmark(remembered);
    rgrdsGrid->SelBookmarksRemoveAll();
    const QByteArray current = rgrdsGrid->Bookmark();
    if (!current.isEmpty()) {
        rgrdsGrid->SelBookmarksAdd(current);
        try {
            rdsRecordset->SetBookmark(current);
        } catch (const JetError&) {
        }
    }
    rgrdsGrid->SetRedraw(true);
}

void ClearOnDeleteOrBackspace(QComboBox* rcboCombo, int vintKeyCode) {
    if (!rcboCombo || (vintKeyCode != KeyDelete && vintKeyCode != KeyBack))
        return;
    // An editable combo holds free text in its line edit; one without a line edit can only lose
    // its chosen entry.
    if (rcboCombo->lineEdit())
        rcboCombo->lineEdit()->clear();
    else
        rcboCombo->setCurrentIndex(-1);
}

void SearchTimerProc() {
    modSearchControl::SearchTimerProc();
}

} // namespace modGridView
