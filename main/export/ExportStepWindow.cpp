/*
 * Builds the frame shared by the wizard's steps and controls how a step is loaded, swapped for
 * another and ended. Execute stores the controller and then calls the derived window's FormLoad;
 * button clicks and Escape go to virtual methods that the steps override. Cancel and the close box
 * both end in Unload, which hides the window, runs FormUnload and tells the controller that the
 * run is over.
 */
#include "ExportStepWindow.h"

#include "CExport.h"
#include "ExportPictures.h"
#include "FIoExportStep3.h"
#include "Variant.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

// Qt keeps override cursors on a stack, so each one set needs exactly one restore; the destructor
// does it however the scope is left.
struct WaitCursor {
    explicit WaitCursor(bool on) : m_on(on) {
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    bool m_on;
};

} // namespace

ExportStepWindow::ExportStepWindow(const QString& name, int16_t backText, int16_t nextText,
                                   int16_t exportText, int helpContextId)
    : m_backText(backText), m_nextText(nextText), m_exportText(exportText) {
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setProperty("HelpContextID", helpContextId);
    // Every step has the same size: 8430 x 5595 twips.
    setFixedSize(modSystemMetrics::pixelsX(this, 8430), modSystemMetrics::pixelsY(this, 5595));

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_swoosh = new QLabel(this);
    m_swoosh->setObjectName(QStringLiteral("imgSwoosh"));
    const int pictureWidth = modSystemMetrics::pixelsX(this, 1700);
    // height() is already the fixed height set above, so the size must be set before this: 5595
    // less 1000 twips leaves the picture about 4595 twips.
    const int pictureHeight = height() - modSystemMetrics::pixelsY(this, 1000);
    m_swoosh->setPixmap(ExportPictures::swoosh(pictureWidth, pictureHeight));
    m_swoosh->setFixedSize(pictureWidth, pictureHeight);
    m_swoosh->setAlignment(Qt::AlignTop);
    top->addWidget(m_swoosh, 0, Qt::AlignTop);
    m_body = new QVBoxLayout;
    top->addLayout(m_body, 1);
    outer->addLayout(top, 1);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_export = new QPushButton(this);
    m_export->setObjectName(QStringLiteral("cmdExport"));
    buttons->addStretch();
    for (QPushButton* b : {m_cancel, m_back, m_next, m_export}) {
        // Without this, QDialog would make a focused button the default, and Enter could press
        // something other than what the step chose.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    // The lambdas call virtual methods at click time, so the derived step's override runs although
    // the connection is made in the base constructor.
    connect(m_cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(m_back, &QPushButton::clicked, this, [this] { BackClick(); });
    connect(m_next, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(m_export, &QPushButton::clicked, this, [this] { ExportClick(); });
}

// The controller is stored first because FormLoad may need it, for instance through
// LoadCommonCaptions. The window counts as loaded only once FormLoad has returned; until then
// Unload does nothing.
void ExportStepWindow::Execute(CExport* robjExport) {
    m_export_ = robjExport;
    FormLoad();
    m_loaded = true;
}

void ExportStepWindow::LoadCommonCaptions() {
    setWindowTitle(modResourceString::GetResTextArgs(
        450, {{QStringLiteral("%1"), Variant(int64_t(m_export_->intCurrentStep()))},
              {QStringLiteral("%2"), Variant(int64_t(m_export_->intSteps()))}}));
    m_cancel->setText(GetResText(11));
    m_back->setText(GetResText(m_backText));
    m_next->setText(GetResText(m_nextText));
    m_export->setText(GetResText(m_exportText));
}

// The target is shown before this window hides, so the wizard does not vanish between steps. This
// window stays loaded, and its FormUnload is not run.
void ExportStepWindow::ShowStep(ExportStepWindow* target, bool waitCursor) {
    WaitCursor wait(waitCursor);
    target->move(pos());
    target->show();
    target->activateWindow();
    hide();
}

// The change mark is cleared before Unload, so it is already gone when FormUnload runs and the
// controller learns of the end.
void ExportStepWindow::CancelClick() {
    if (m_export_)
        m_export_->frmIoExportStep3()->ClearListsChanged();
    Unload();
}

// A second call, or one made from within FormUnload, returns at once. The end flag is set last,
// after the step's own cleanup. The object is not deleted, and Execute can load it again.
void ExportStepWindow::Unload() {
    if (!m_loaded || m_unloading)
        return;
    m_unloading = true;
    hide();
    FormUnload();
    m_loaded = false;
    m_unloading = false;
    if (m_export_)
        m_export_->setBlnEndExport(true);
}

void ExportStepWindow::reject() {
    // Escape: each window decides (Cancel, or Browse on the last step).
    EscapeKey();
}

// Ignoring the event keeps Qt from closing the window itself; Unload does the hiding.
void ExportStepWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the run like Cancel, but a changed field selection is kept.
    event->ignore();
    Unload();
}

void ExportStepWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter presses the window's default button.
        QPushButton* target = m_next->isEnabled() && m_next->isDefault() ? m_next
                              : m_export->isDefault()                    ? m_export
                                                                         : nullptr;
        // With no default button, or a disabled one, Enter does nothing; the event is accepted all
        // the same, so QDialog does not look for a button of its own.
        if (target && target->isEnabled())
            target->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
