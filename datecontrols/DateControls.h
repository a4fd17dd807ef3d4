#pragma once
// The library's component entry: its ProgIDs and a factory for each. The component runtime
// reads the same entry points from the library file (QlComClassNames, QlComCreateObject).

#include "DateControlsTypes.h"

#include <QStringList>

class QObject;
class QWidget;

namespace DateControls {
BWDATE6_EXPORT QStringList progIds();
// A new control for "DateControls.Calendar", ".DateField" or ".TimeField" (letter case
// ignored); nullptr for any other name.
BWDATE6_EXPORT QObject* createControl(const QString& progId, QWidget* parent = nullptr);
} // namespace DateControls
