#include "StoredText.h"

#include <QLineEdit>
#include <QString>

#include <algorithm>

namespace StoredText {

namespace {
const char* const kStored = "storedText";
}

void Show(QLineEdit* box, const QString& text) {
    if (text.size() > box->maxLength())
        box->setMaxLength(int(text.size()));
    box->setText(text);
    box->setProperty(kStored, text);
    // A name longer than the box shows its beginning, as it is read, not its end.
    if (!box->hasFocus())
        box->setCursorPosition(0);
}

void Limit(QLineEdit* box, int length) {
    const bool stored = box->text() == box->property(kStored).toString();
    box->setMaxLength(stored ? std::max(length, int(box->text().size())) : length);
}

} // namespace StoredText
