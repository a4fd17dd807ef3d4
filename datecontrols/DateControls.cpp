/*
 * Names the three controls and creates them by ProgID, once as a C++ interface and once as C entry
 * points that delegate to it. Both name lists and the comparisons in createControl spell out the
 * same ProgIDs, so a new control has to be added to all three.
 */
#include "DateControls.h"

#include "Calendar.h"
#include "DateField.h"
#include "TimeField.h"

namespace DateControls {

QStringList progIds() {
    return {QStringLiteral("DateControls.Calendar"), QStringLiteral("DateControls.DateField"),
            QStringLiteral("DateControls.TimeField")};
}

QObject* createControl(const QString& progId, QWidget* parent) {
    if (progId.compare(u"DateControls.Calendar", Qt::CaseInsensitive) == 0)
        return new Calendar(parent);
    if (progId.compare(u"DateControls.DateField", Qt::CaseInsensitive) == 0)
        return new DateField(parent);
    if (progId.compare(u"DateControls.TimeField", Qt::CaseInsensitive) == 0)
        return new TimeField(parent);
    return nullptr;
}

} // namespace DateControls

extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    // The null entry ends the list, so the caller needs no count; static storage keeps the
    // pointers valid after the return.
    static const char* const names[] = {"DateControls.Calendar", "DateControls.DateField",
                                        "DateControls.TimeField", nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget* parent) {
    return DateControls::createControl(QString::fromUtf8(progId), parent);
}
