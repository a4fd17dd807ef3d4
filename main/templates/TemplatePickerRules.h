#pragma once
// The template picker's rules apart from its window: which templates a kind of debit account
// may use, how that condition joins the layout's filter, the kind codes of the entry dialog's
// slips, the kind names of the list, and where the window opens.

#include <QString>

#include <optional>

namespace TemplatePickerRules {

// The hundreds of a template's sub-kind are 1 for postal and 2 for bank debit accounts; a
// sub-kind of exactly 200 belongs to neither.
QString DebitAccountFilter(bool vblnDebPost);
// The layout's filter (may be empty) and the debit-account filter, joined by AND.
QString CombinedFilter(const QString& vstrGridFilter, const QString& vstrDebitFilter);
// The payment kind code of an entry dialog kind ("ES" 6, "ESR" 2, "ZA" 3, "AUS" 4, "BAC" 5,
// "BANK" 7, "IPI" 8); 0 for any other text.
long KindCode(const QString& vstrTag);
// The list's name of a payment kind (1 to 8); empty for any other value.
QString KindText(long vlngType);
// A window edge in pixels from the stored value: centred when nothing is stored, 0 when
// negative or not smaller than the screen's extent.
int Placement(std::optional<qint32> vStored, int vintScreen, int vintWindow);

} // namespace TemplatePickerRules
