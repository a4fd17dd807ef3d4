#pragma once
// Pictures of the lists, drawn in code: the sort marks of a column header and the filter
// picture of the filter buttons.

#include <QIcon>
#include <QPixmap>

namespace ListPictures {

// A small triangle pointing up (ascending) or down (descending).
QPixmap sortMark(bool ascending);
// A funnel.
QIcon filterPicture();

} // namespace ListPictures
