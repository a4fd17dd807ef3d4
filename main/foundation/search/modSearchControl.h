#pragma once
// The one open type-ahead search of the program and how a grid opens it.

#include <QPointer>
#include <QString>

#include <memory>

class JetRecordset;
class QTableView;
class QWidget;
class SearchGridView;
class ctlSearch;

namespace modSearchControl {

// The open search strip; null when none is open. While it is set no second search starts.
extern QPointer<ctlSearch> ActiveSearchControl;

// Called by a list's grid for every character typed into it. Opens the search strip on the
// window when the recordset has rows, no search is open and the character, upper-cased, is a
// letter A to Z or À to Ý, a digit, ".", " " or "-". Returns the strip, or nullptr.
ctlSearch* KeyPress(int vnKeyAscii, QWidget* vfrmParent, QTableView* rgrdsGrid,
                    std::shared_ptr<JetRecordset>& rdsRecordset, SearchGridView* robjGridView,
                    const QString& vstrSort);

// The strip's timer has run out: closes the open search.
void SearchTimerProc();

} // namespace modSearchControl
