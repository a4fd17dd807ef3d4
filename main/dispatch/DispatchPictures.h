#pragma once
// The pictures of the order states, drawn for Quillora: a yellow envelope with motion dots
// behind it (the file was sent) and the same envelope with a green tick (the bank accepted it).

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace DispatchPictures {

// The picture of an order state at the given edge length; a null pixmap for the states
// without one (all but 3 and 4).
QPixmap orderState(int state, int size = 16);

// The picture of a toolbar button by its key ("CreateOrder", "Transmit", "Archive", "Money",
// "Add", "Remove", "Detail", "Print", "Filter", "Online"); the keys the payment editing window
// shares take its pictures. A null icon for any other key.
QIcon toolbarPicture(const QString& key);

} // namespace DispatchPictures
