// Customize lives with the dialog it opens, so the grid library needs no window of its own.

#include "ListGrid.h"
#include "clsGridView.h"
#include "frmGridView.h"

int clsGridView::Customize(int vnDEB_ShowType) {
    SetColsSize();
    int level = 0;
    {
        frmGridView dialog(m_grid ? m_grid->window() : nullptr);
        level = dialog.Execute(this, m_registry.get(), m_grid, m_filterMod, vnDEB_ShowType);
    }
    if (level == 1 || level == 2) {
        SetCols();
        return 1;
    }
    if (level == 3) {
        SetCols();
        return 2;
    }
    return 0;
}
