/*
 * Builds a modal window with the title, the version and the supplier's lines over an OK button.
 * showAbout creates it on the stack and blocks in exec(), so it is gone when the call returns. The
 * captions come from DateControlText.
 */
#include "frmAbout.h"

#include "DateControlText.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMajor = 6, kMinor = 1, kRevision = 1;
}

QString frmAbout::versionText(int major, int minor, int revision) {
    QString text = DateControlText::text(DateControlText::VersionPrefix) +
                   QStringLiteral("%1.%2").arg(major).arg(minor);
    // Revision 1 gives "a" and 26 gives "z"; 0 or 27 leaves the bare "6.1".
    if (revision > 0 && revision <= 26)
        text += QChar(u'a' + (revision - 1));
    return text;
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    using namespace DateControlText;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(text(AboutCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* upper = new QGroupBox(this);
    auto* upperLayout = new QVBoxLayout(upper);
    auto* title = new QLabel(text(LibraryTitle), upper);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    upperLayout->addWidget(title);
    upperLayout->addWidget(new QLabel(versionText(kMajor, kMinor, kRevision), upper));
    layout->addWidget(upper);
    auto* lower = new QGroupBox(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    for (int number : {SupplierName, SupplierAddress, SupplierPhone, SupplierFax, SupplierMail})
        lowerLayout->addWidget(new QLabel(text(number), lower));
    layout->addWidget(lower);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(text(ButtonOk), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Ties the window to the layout's size hint: the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::showAbout(QWidget* owner) {
    // The owner may be a control inside a form. Its top-level window is used because only a
    // top-level geometry() is in screen coordinates, which move() below needs.
    frmAbout about(owner ? owner->window() : nullptr);
    // Gives the window its final size before rect() is used for centring.
    about.adjustSize();
    if (QWidget* parent = about.parentWidget())
        about.move(parent->geometry().center() - about.rect().center());
    about.exec();
}
