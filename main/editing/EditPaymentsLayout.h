#pragma once
// Places of the payment editing window's controls, in twips, for a window grown by dx and dy
// over its smallest size. Places inside the tab control are those on a tab's page. At dx = dy
// = 0 every control is at its design place; the buttons in the middle move by half of dx
// (rounded half to even), Close and the right edges follow dx, the bottom row follows dy.

#include <QHash>
#include <QRect>
#include <QString>

namespace EditPaymentsLayout {

// Design size of the area below the toolbar and above the status bar.
constexpr int DesignWidth = 8880;
constexpr int DesignHeight = 5400;
constexpr int TwipsPerPixel = 15;

// Control name -> place in twips. Controls: cmdAdd, cmdModify, cmdDelete, cmdView, cmdHelp,
// cmdClose, tabPayEdit, picPayTab (and the other option rows), txtPayTotal, txtPTMTotal,
// txtPayOverview, txtPTMOverview, fraPAY, fraPayTemplates, fraDebitors, fraArchive.
QHash<QString, QRect> Place(long vlngDx, long vlngDy);

} // namespace EditPaymentsLayout
