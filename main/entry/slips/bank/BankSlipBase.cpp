/*
 * Gives the bank slips their common ground: building boxes, labels and lists from positions in
 * twips, filling lists from recordsets, and running checks and saves with their error messages. A
 * derived slip builds its widgets with the add functions, registers leave handlers and error
 * mappings, and then passes its checks to runValidation and its writing to runSave. Both turn
 * exceptions into a message and false. The boxes and lists send their focus events through
 * eventFilter, which selects text on entry and calls the leave handlers. Values that belong to the
 * dialog come from the host, or from members of the slip when there is none.
 */
#include "BankSlipBase.h"

#include "AppError.h"
#include "BoxGuard.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "LineEditKeyFilter.h"
#include "MQLGlobal.h"
#include "PayEntryHost.h"
#include "SlipValidationError.h"
#include "modCheck.h"
#include "modGlobalHelpers.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {
constexpr int16_t TxtDataIncomplete = 1519;
constexpr int16_t TxtSaveFailed = 1872;
} // namespace

BankSlipBase::BankSlipBase(QWidget* parent) : PayEntryControl(parent) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
}

// Without a host the slip answers from its own member, so it can also run outside the dialog.
bool BankSlipBase::hostDebPost() const {
    return Host() ? Host()->DebPost().toBool() : m_standaloneDebPost;
}

QString BankSlipBase::hostDebitAccountNr() const {
    return Host() ? Host()->cbosUSDAccountNrText() : m_standaloneAccountNr;
}

void BankSlipBase::setHostHelpContext(long id) {
    m_helpContext = id;
    // F1 inside the slip opens the same page as the dialog's help.
    setProperty("HelpContextID", qlonglong(id));
    if (Host())
        Host()->SetHelpContextID(id);
}

void BankSlipBase::hostSetDataEntered(bool value) {
    if (Host())
        Host()->SetDataEntered(value);
}

// Sets the slip's own flag as well as the host's; hostSetDataEntered alone would leave
// m_dataEntered behind.
void BankSlipBase::SetDataEntered(bool value) {
    m_dataEntered = value;
    hostSetDataEntered(value);
}

// Searches all descendants by object name, so boxes inside panels are found too; the result is
// null when no QLineEdit has the name.
QLineEdit* BankSlipBase::box(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

// A null recordset leaves the slip as it is.
void BankSlipBase::LoadPayment(std::shared_ptr<JetRecordset>& rdsPAY) {
    if (rdsPAY)
        loadRow(*rdsPAY);
}

bool BankSlipBase::SavePayment(std::shared_ptr<JetRecordset>& rrecPayment) {
    // A missing recordset gives false without a message; errors while writing are a matter for
    // saveRow.
    if (!rrecPayment)
        return false;
    return saveRow(*rrecPayment);
}

QString BankSlipBase::zeroAmount() {
    return modCheck::FormatAmount(Variant(QStringLiteral("0")));
}

int BankSlipBase::px(double twips) const {
    return modSystemMetrics::pixelsX(this, twips);
}

// Position and size are in twips and converted by px. A maxLength of 0 or less keeps Qt's own
// limit. The event filter installed here is what makes selection on entry and the handlers of
// onLeave work for the box.
QLineEdit* BankSlipBase::addBox(QWidget* parent, const QString& name, int left, int top, int width,
                                int height, int maxLength, bool framed) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(px(left), px(top), px(width), px(height));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setFrame(framed);
    if (!framed)
        e->setTextMargins(2, 0, 0, 0);
    e->installEventFilter(this);
    return e;
}

// Widens the box until maxLength of the widest given character fit, but not beyond widest, which
// is in twips. With 5 characters of at most 8 pixels, a frame of 1 pixel and no text margins,
// needed is 40 + 2 + 4 + 2 = 48 pixels; a box of 48 or more is left alone. The font and maxLength
// must be set before the call, because both enter the sum.
void BankSlipBase::fitLength(QLineEdit* box, const QString& characters, int widest) const {
    const QFontMetrics metrics(box->font());
    int widestCharacter = 0;
    for (const QChar c : characters)
        widestCharacter = std::max(widestCharacter, metrics.horizontalAdvance(c));
    // The frame, the box's own margin of 2 pixels each side, the text margins and the cursor.
    const int frame =
        box->hasFrame() ? 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box)
                        : 0;
    const QMargins margins = box->textMargins();
    const int needed =
        box->maxLength() * widestCharacter + frame + 4 + margins.left() + margins.right() + 2;
    if (box->width() < needed)
        box->resize(std::min(needed, px(widest)), box->height());
}

QLabel* BankSlipBase::addLabel(QWidget* parent, const QString& name, int left, int top, int width,
                               int height, bool bold) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(px(left), px(top), px(width), px(height));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QFrame* BankSlipBase::addPanel(QWidget* parent, const QString& name, int left, int top, int width,
                               int height, bool white) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setGeometry(px(left), px(top), px(width), px(height));
    p->setFrameShape(QFrame::Box);
    p->setFrameShadow(QFrame::Plain);
    if (white) {
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::white);
        p->setPalette(pal);
    }
    return p;
}

// Builds an editable list with two columns, of which the first supplies the text of the box.
// fillCombo casts the model and the view to the types created here without a check, so a list
// passed to it must keep both. NoInsert keeps typed text from becoming a new row.
QComboBox* BankSlipBase::addCombo(QWidget* parent, const QString& name, int left, int top,
                                  int width, int height) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(px(left), px(top), px(width), px(height));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* model = new QStandardItemModel(0, 2, combo);
    auto* view = new QTreeView(combo);
    view->setRootIsDecorated(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    combo->setModel(model);
    combo->setView(view);
    combo->setModelColumn(0);
    // A code is replaced, not added to: a click selects it, as Tab does.
    combo->installEventFilter(this);
    return combo;
}

// Replaces the rows of the list while the text in its box survives, even if no new row contains
// it. A null or empty recordset leaves the list empty, and null fields become empty cells.
void BankSlipBase::fillCombo(QComboBox* combo, JetRecordset* rs, const QString& first,
                             const QString& second, int firstWidth, int secondWidth,
                             const QString& firstCaption, const QString& secondCaption) {
    const QString text = combo->currentText();
    // Without the blocker the refill would reach listeners of the combo as if the user had chosen
    // something.
    const QSignalBlocker block(combo);
    auto* model = static_cast<QStandardItemModel*>(combo->model());
    model->removeRows(0, model->rowCount());
    model->setHorizontalHeaderLabels({firstCaption, secondCaption});
    // BOF and EOF together mark an empty recordset, which has no first row to move to.
    if (rs && (!rs->IsBOF() || !rs->IsEOF())) {
        rs->MoveFirst();
        while (!rs->IsEOF()) {
            const Variant a = rs->Value(first);
            const Variant b = rs->Value(second);
            model->appendRow({new QStandardItem(a.isNull() ? QString() : a.toString()),
                              new QStandardItem(b.isNull() ? QString() : b.toString())});
            rs->MoveNext();
        }
    }
    auto* view = static_cast<QTreeView*>(combo->view());
    view->setColumnWidth(0, px(firstWidth));
    view->setColumnWidth(1, px(secondWidth));
    // A second width of 0 hides the column, but its values stay in the model and comboCell can
    // still read them.
    view->setColumnHidden(1, secondWidth == 0);
    view->setMinimumWidth(px(firstWidth + secondWidth) + 30);
    // Adding rows can make the first one current, so the selection is cleared. That also empties
    // the edit text, which is why the saved text is put back last.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// Compares the whole cell without regard to case and returns the first match, or -1 when there is
// none.
int BankSlipBase::comboRow(QComboBox* combo, const QString& text, int column) {
    const QAbstractItemModel* model = combo->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString().compare(text, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// A row of -1, as comboRow returns it for no match, gives an invalid index and so an empty string.
QString BankSlipBase::comboCell(QComboBox* combo, int row, int column) {
    return combo->model()->index(row, column).data().toString();
}

// textChanged also fires when code sets the text, so filling such a box from a record marks the
// slip as changed too.
void BankSlipBase::reportChanges(QLineEdit* box) {
    connect(box, &QLineEdit::textChanged, this, [this] { SetDataEntered(true); });
}

void BankSlipBase::showAccountNr(QLineEdit* box, const QString& number) {
    const QString grouped = modCheck::FormatIBAN(number);
    // A box too short for the groups keeps the number whole.
    const QString shown = grouped.size() <= box->maxLength() ? grouped : number;
    // Returning here keeps the caret and the selection, which setText would reset even for the
    // same text.
    if (box->text() == shown)
        return;
    box->setText(shown);
    // A number longer than the box shows its beginning, the country and check digits.
    if (!box->hasFocus())
        box->setCursorPosition(0);
}

QString BankSlipBase::accountNr(const QLineEdit* box) {
    return modCheck::StoredAccountNr(box->text());
}

// A box has one handler; a second call replaces the first. It is called from eventFilter, so the
// box needs the filter that addBox installs.
void BankSlipBase::onLeave(QLineEdit* box, std::function<void()> handler) {
    m_leaveHandlers[box] = std::move(handler);
}

void BankSlipBase::filterAmountKeys(QLineEdit* box, std::function<int()> decimals) {
    LineEditKeyFilter::attachAmount(box, std::move(decimals));
}

// Focus and fill are functions, called only when the number is reported, so they can choose the
// box and the text by the state of the slip at that time. Mapping a number again replaces its
// entry.
void BankSlipBase::mapError(int number, int16_t messageId, std::function<QWidget*()> focus,
                            std::function<QString(const QString&)> fill) {
    m_errors[number] = {messageId, std::move(focus), std::move(fill)};
}

// When the checks return false by themselves, that result is passed on with no message. A thrown
// CheckFailed brings its own text and box, any other AppError is looked up among the mapped
// numbers, and other standard exceptions count as -1. A number without a mapping shows an empty
// text and moves no focus.
bool BankSlipBase::runValidation(const std::function<bool()>& checks) {
    int number = 0;
    try {
        return checks();
    } catch (const SlipValidationError::CheckFailed& e) {
        MQLGlobal::ShowMessage(modResourceString::GetResText(TxtDataIncomplete),
                               e.Prompt(), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        if (e.Focus)
            e.Focus->setFocus();
        return false;
    } catch (const AppError& e) {
        number = int(e.Number);
    } catch (const std::exception&) {
        number = -1;
    }
    const auto it = m_errors.find(number);
    QString text;
    if (it != m_errors.end()) {
        text = modResourceString::GetResText(it->second.messageId);
        if (it->second.fill)
            text = it->second.fill(text);
    }
    MQLGlobal::ShowMessage(modResourceString::GetResText(TxtDataIncomplete), text,
                           MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    if (it != m_errors.end() && it->second.focus) {
        if (QWidget* w = it->second.focus())
            w->setFocus();
    }
    return false;
}

void BankSlipBase::showSaveError(long number) {
    modGlobal::ShowError(int32_t(number), modResourceString::GetResText(TxtSaveFailed),
                         MQLGlobal::vbOKOnly);
}

// Returns true only when the body ran to its end. An exception becomes a number for showSaveError;
// one that is neither JetError nor AppError is reported as 5.
bool BankSlipBase::runSave(const std::function<void()>& body) {
    long number = 0;
    try {
        body();
        return true;
    } catch (const JetError& e) {
        number = e.Number;
    } catch (const AppError& e) {
        number = e.Number;
    } catch (const std::exception&) {
        number = 5;
    }
    // A body that set a busy cursor on the slip and then threw did not get to reset it.
    unsetCursor();
    showSaveError(number);
    return false;
}

// Only watches: each event is passed on, so boxes and lists still handle their focus changes
// themselves.
bool BankSlipBase::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(watched);
        combo && combo->lineEdit() && event->type() == QEvent::FocusIn &&
        BoxGuard::SelectsOnEntry(static_cast<QFocusEvent*>(event))) {
        // After the click has placed the caret.
        QLineEdit* line = combo->lineEdit();
        // The timer has the line edit as its context, so nothing runs if that is destroyed first.
        QTimer::singleShot(0, line, [line] { line->selectAll(); });
    }
    if (edit) {
        if (event->type() == QEvent::FocusIn) {
            // The whole text is selected on entry, also when the mouse placed the caret.
            if (BoxGuard::SelectsOnEntry(static_cast<QFocusEvent*>(event)))
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        } else if (event->type() == QEvent::FocusOut &&
                   BoxGuard::FocusMoved(static_cast<QFocusEvent*>(event))) {
            // The handler runs before the box itself has processed the loss of focus.
            const auto it = m_leaveHandlers.find(edit);
            if (it != m_leaveHandlers.end() && it->second)
                it->second();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BankSlipBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawSlip(painter);
}

// Handles labels and buttons; a null pointer or a widget of another type is left unchanged.
void BankSlipBase::setCaption(QWidget* widget, int16_t textId) {
    const QString text = modResourceString::GetResText(textId);
    if (auto* l = qobject_cast<QLabel*>(widget))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(widget))
        b->setText(text);
}

// Paints from back to front: the paper fill first, since it would cover the rest, then the
// outline, the band and the dashed blocks. The blocks are given in twips and converted by px,
// while the outline follows the widget's size in pixels. The painter keeps the dashed pen and
// antialiasing for whatever the caller draws next.
void BankSlipBase::drawPaper(QPainter& painter, const QColor& paper, const QColor& ink,
                             std::initializer_list<QRect> blocksTwips) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF sheet = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), paper);
    painter.setPen(QPen(ink, 1.5));
    painter.drawRoundedRect(sheet, 4, 4);
    // A thin band along the top edge, as the printed forms carry.
    painter.fillRect(QRectF(1, 1, width() - 2, px(45)), ink.lighter(150));
    painter.setPen(QPen(ink, 1, Qt::DashLine));
    for (const QRect& r : blocksTwips)
        painter.drawRect(QRectF(px(r.x()), px(r.y()), px(r.width()), px(r.height())));
}
