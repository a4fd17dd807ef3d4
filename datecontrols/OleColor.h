#pragma once
// Turns an OLE colour value into a QColor; system colours follow the widget palette where it
// has the role and the classic desktop colours otherwise.

#include <QColor>

QColor oleColorToQColor(quint32 oleColor);
