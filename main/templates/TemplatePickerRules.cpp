/*
 * Each function works from its arguments alone and keeps no state, so the order of calls is free.
 * KindText is the only one that looks outside, for the resource text of a kind.
 */
#include "TemplatePickerRules.h"

#include "modResourceString.h"

namespace TemplatePickerRules {

QString DebitAccountFilter(bool vblnDebPost) {
    return vblnDebPost ? QStringLiteral(" (PmntTemplates.PTM_SubType < 200) ")
                       : QStringLiteral(" (PmntTemplates.PTM_SubType > 200) ");
}

QString CombinedFilter(const QString& vstrGridFilter, const QString& vstrDebitFilter) {
    if (vstrGridFilter.isEmpty())
        return vstrDebitFilter;
    if (vstrDebitFilter.isEmpty())
        return vstrGridFilter;
    return vstrGridFilter + QStringLiteral(" AND ") + vstrDebitFilter;
}

long KindCode(const QString& vstrTag) {
    static const struct {
        const char* tag;
        long code;
    } codes[] = {{"ES", 6}, {"ESR", 2}, {"ZA", 3}, {"AUS", 4}, {"BAC", 5}, {"BANK", 7}, {"IPI", 8}};
    for (const auto& c : codes)
        if (vstrTag == QLatin1String(c.tag))
            return c.code;
    return 0;
}

QString KindText(long vlngType) {
    // Indexed by kind less one: kind 6 reads numbers[5], resource 1368.
    static const int16_t numbers[] = {1367, 1369, 1371, 1364, 1365, 1368, 1366, 1370};
    if (vlngType < 1 || vlngType > 8)
        return QString();
    return modResourceString::GetResText(numbers[vlngType - 1]);
}

int Placement(std::optional<qint32> vStored, int vintScreen, int vintWindow) {
    if (!vStored)
        return (vintScreen - vintWindow) / 2;
    // Only the window's own edge is tested: on a screen 1920 wide, 1919 is kept and 1920 gives 0.
    if (*vStored < 0 || *vStored >= vintScreen)
        return 0;
    return *vStored;
}

} // namespace TemplatePickerRules
