#pragma once
// The dispatch window's lists on their grids: opening a list into its grid on the row the user
// was on, the payments of the current sub-order when another order row becomes current,
// selecting all, the filter and the texts under the ready payments. The grid views' sorting
// and filtering come from each grid's view; the rows and picks from DispatchLists.

#include <QString>

#include <cstdint>
#include <memory>

class DispatchLists;
class DispatchTabs;
class JetRecordset;
class ListGrid;
class clsGridView;

class DispatchGrids {
public:
    DispatchGrids(DispatchTabs& rPages, DispatchLists& rLists);

    ListGrid* Grid(int vintList) const { return m_grids[vintList]; }
    ListGrid* OrderGrid(int vintTab) const { return m_grids[vintTab == 2 ? 3 : 1]; }
    ListGrid* PaymentsGrid(int vintTab) const { return m_grids[vintTab == 2 ? 4 : 2]; }
    clsGridView* View(int vintList) const { return m_views[vintList]; }
    void SetView(int vintList, clsGridView* rView) { m_views[vintList] = rView; }
    // The list the filter of a tab works on: the ready payments or the sub-order's payments.
    static int FilteredList(int vintTab) { return vintTab == 0 ? 0 : (vintTab == 2 ? 4 : 2); }
    // While a grid is filled its selection signals are no user's doing.
    bool Refreshing() const { return m_refreshing; }

    // The grids' openers: a list with its view's sort and filter and the tab's kind.
    std::shared_ptr<JetRecordset> OpenList(int vintList);
    std::shared_ptr<JetRecordset> OpenSubOrderPayments(int vintTab);
    // Opens a tab's upper list again on the row of vlngKey, else of its selection, else of its
    // current key; that row is selected and (order lists) its order picked. The new key.
    int32_t RefreshList(int vintList, int32_t vlngKey = 0);
    // Opens the payments of the tab's current sub-order again on vlngKeepPaymentId (0: the
    // current one).
    void ReloadOrderPayments(int vintTab, int32_t vlngKeepPaymentId);
    // Another order row became current: its order is picked and its payments listed. False
    // when nothing changed.
    bool OrderRowChanged(int vintTab);
    // Counts the open ready payments again for the total under them (in the language now
    // chosen); the list is walked, so only after it was opened or the language changed.
    void CountReady();
    // The total under the ready payments (with the selection's) and the current payment's
    // detail; the current payment follows the grid.
    void ReadyTexts(QString& rstrTotal, QString& rstrDetail);
    // The ready payments (all or the due ones), or the payments of the current sub-order.
    void SelectAll(int vintTab, bool vblnDueOnly);
    // Switches the filter of the tab's list on or off; false when the view refused.
    bool ToggleFilter(int vintTab);

private:
    DispatchTabs& m_pages;
    DispatchLists& m_lists;
    ListGrid* m_grids[5] = {};
    clsGridView* m_views[5] = {};
    bool m_refreshing = false;
    QString m_readySummary;
};
