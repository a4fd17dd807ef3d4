/*
 * Reports a finished conversion with four counts and, depending on the old version, a note on
 * payment slips. The caller sets the public counters first and then calls Execute, which has
 * Prepare turn them into label texts before the window opens modally.
 */
#include "frmSuccess.h"

#include "ConversionState.h"
#include "ConvertText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ConvertQL9 {

namespace {
// Puts the count wherever the text has %1: with 12, "%1 banks" becomes "12 banks". A text without
// %1 comes back unchanged.
QString successText(int text, long count) {
    return ConvertText::GetText(text).replace(QStringLiteral("%1"), QString::number(count));
}
} // namespace

frmSuccess::frmSuccess(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    lblMessage = new QLabel(this);
    lblAdded = new QLabel(this);
    lblDeleted = new QLabel(this);
    lblUpdated = new QLabel(this);
    lblInvalidated = new QLabel(this);
    lblGreenToRedPaybill = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblGreenToRedPaybill->setWordWrap(true);
    QFont bold = lblMessage->font();
    bold.setBold(true);
    lblMessage->setFont(bold);
    layout->addWidget(lblMessage);
    layout->addSpacing(8);
    for (QLabel* l : {lblAdded, lblDeleted, lblUpdated, lblInvalidated})
        layout->addWidget(l);
    layout->addSpacing(8);
    layout->addWidget(lblGreenToRedPaybill);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(ConvertText::GetText(5));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

// The labels hold finished texts, so counters changed after this call do not show until it runs
// again.
void frmSuccess::Prepare(const QString& vstrOldApplName) {
    setWindowTitle(ConvertText::GetText(23));
    lblMessage->setText(ConvertText::GetText(28));
    lblAdded->setText(successText(24, mlAdded));
    lblDeleted->setText(successText(25, mlDeleted));
    lblUpdated->setText(successText(29, mlUpdated));
    lblInvalidated->setText(successText(27, mlInvalidated));
    // Only an exact match with one of the two tags empties the note; any other text shows it.
    const bool newer = vstrOldApplName == VersionTag::V80 || vstrOldApplName == VersionTag::V81;
    lblGreenToRedPaybill->setText(newer ? QString() : ConvertText::GetText(26));
    // Comes last, since the height depends on the texts just set, above all on whether the wrapped
    // note is empty.
    adjustSize();
}

void frmSuccess::Execute(const QString& vstrOldApplName) {
    Prepare(vstrOldApplName);
    exec();
}

} // namespace ConvertQL9
