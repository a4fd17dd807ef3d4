#pragma once
// A stored text shown in a slip's box. A text stored before (the bank list's names, a row of an
// older program or of the import) may be longer than the box takes for typing: the box is
// widened to hold it whole, so it is never cut on load, and saved unchanged it stays as it was.
// It is shown from its beginning.

class QLineEdit;
class QString;

namespace StoredText {

void Show(QLineEdit* box, const QString& text);

// Sets the characters the box takes for typing; a stored text it shows unchanged stays whole.
void Limit(QLineEdit* box, int length);

} // namespace StoredText
