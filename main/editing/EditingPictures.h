#pragma once
// The toolbar pictures of the payment editing window, drawn in code so they stay sharp at any
// screen density: "New", "Edit", "Delete", "Detail", "Print", "Filter", "Online".

#include <QIcon>
#include <QString>

namespace EditingPictures {

// A null icon for an unknown key.
QIcon ToolbarPicture(const QString& vstrKey);

} // namespace EditingPictures
