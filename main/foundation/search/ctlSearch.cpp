#include "ctlSearch.h"

#include "BoxGuard.h"
#include "JetError.h"
#include "JetField.h"
#include "JetRecordset.h"
#include "ScopedWaitCursor.h"
#include "SearchGridView.h"
#include "modCheck.h"
#include "modResourceString.h"
#include "modSearchControl.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

constexpr int16_t TxtSearchFor = 60;
int g_intervalMs = ctlSearch::DefaultIntervalMs;

bool isSortMarker(const QVariant& style) {
    const QString s = style.toString();
    return s == QStringLiteral("SortAsc") || s == QStringLiteral("SortDesc");
}

} // namespace

ctlSearch::ctlSearch(QWidget* parent) : QWidget(parent) {
    m_label = new QLabel(modResourceString::GetResText(TxtSearchFor), this);
    QPalette blue = m_label->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_label->setPalette(blue);
    m_label->setAutoFillBackground(false);
    m_text = new QLineEdit(this);
    m_text->installEventFilter(this);
    // A search criterion is no stored text: it goes through the quoting helper, whatever it holds.
    BoxGuard::Leave(this);
    setFocusProxy(m_text);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [] { modSearchControl::SearchTimerProc(); });
    connect(m_text, &QLineEdit::textChanged, this, &ctlSearch::search);
    resize(width(), stripHeight());
}

int ctlSearch::stripHeight() const {
    return modSystemMetrics::pixelsFromTwips(StripHeightTwips, logicalDpiY());
}

int ctlSearch::labelWidth() const {
    return modSystemMetrics::pixelsFromTwips(LabelWidthTwips, logicalDpiX());
}

ctlSearch::~ctlSearch() {
    if (modSearchControl::ActiveSearchControl == this)
        modSearchControl::ActiveSearchControl = nullptr;
}

QString ctlSearch::labelText() const {
    return m_label->text();
}

QString ctlSearch::text() const {
    return m_text->text();
}

bool ctlSearch::timerActive() const {
    return m_timer->isActive();
}

void ctlSearch::setTimerInterval(int ms) {
    g_intervalMs = ms;
}

int ctlSearch::timerInterval() {
    return g_intervalMs;
}

QString ctlSearch::SearchFieldFromSort(const QString& vstrSort) {
    QString field = vstrSort.trimmed();
    // The first item ends at its direction or at the comma before the next item.
    const qsizetype comma = field.indexOf(u',');
    if (comma > 0)
        field = field.left(comma).trimmed();
    const qsizetype blank = field.indexOf(u' ');
    if (blank > 0)
        field = field.left(blank);
    const qsizetype point = field.indexOf(u'.');
    if (point > 0)
        field = field.mid(point + 1);
    return field;
}

namespace {

QString startsWithCriterion(const QString& field, const QString& typed) {
    // The criterion reaches the database as UTF-8, where half of a surrogate pair becomes
    // '?': escape the text as it arrives there, or that '?' would match any character.
    const QString text = QString::fromUtf8(typed.toUtf8());
    // Each pattern character of the database in its own brackets matches itself.
    QString literal;
    literal.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            literal += u'[' + QString(c) + u']';
        else
            literal += c;
    }
    return field + QStringLiteral(" LIKE '") + modCheck::QuoteSql(literal) + QStringLiteral("*'");
}

} // namespace

QString ctlSearch::LikeCriterion(const QString& vstrField, const QString& vstrTyped) {
    const QString asTyped = startsWithCriterion(vstrField, vstrTyped);
    // The lists show an IBAN in groups of four, but it is stored without blanks: typed as
    // shown, its beginning is looked for in the stored form too.
    // A pasted IBAN may hold no-break spaces between its groups: they are blanks too.
    const QString plain = modCheck::WithoutGroupBlanks(vstrTyped);
    if (plain.size() == vstrTyped.size() || !modCheck::LooksLikeIBAN(vstrTyped))
        return asTyped;
    return u'(' + asTyped + QStringLiteral(" OR ") + startsWithCriterion(vstrField, plain) + u')';
}

void ctlSearch::Execute(int vnKeyAscii, QWidget* vfrmParent, QTableView* rgrdsGrid,
                        std::shared_ptr<JetRecordset>& rdsRecordset, SearchGridView* robjGridView,
                        const QString& vstrSort) {
    m_window = vfrmParent;
    m_grid = rgrdsGrid;
    m_recordset = rdsRecordset;
    m_closing = false;

    disarmButtons();
    placeUnderGrid();

    // The column and the search field.
    QAbstractItemModel* model = m_grid ? m_grid->model() : nullptr;
    const auto caption = [&](int column) {
        return u' ' +
               modResourceString::WithColon(model->headerData(column, Qt::Horizontal).toString());
    };
    QString field;
    bool fieldFromDescriptor = false;
    if (!robjGridView) {
        if (model) {
            bool marked = false;
            for (int c = 0; c < model->columnCount(); ++c)
                if (isSortMarker(model->headerData(c, Qt::Horizontal, HeaderStyleRole))) {
                    m_label->setText(m_label->text() + caption(c));
                    marked = true;
                }
            // Lists that sort through the header show the column by its sort indicator.
            const QHeaderView* header = m_grid->horizontalHeader();
            if (!marked && header && header->isSortIndicatorShown() &&
                header->sortIndicatorSection() >= 0 &&
                header->sortIndicatorSection() < model->columnCount())
                m_label->setText(m_label->text() + caption(header->sortIndicatorSection()));
        }
        field = vstrSort.trimmed();
    } else {
        // A grid view without a stored sort column names no column; its sort text still
        // gives the field.
        const long column = robjGridView->GetSortColumn();
        std::optional<QString> descriptorField;
        if (column >= 0) {
            if (model && column < model->columnCount())
                m_label->setText(m_label->text() + caption(int(column)));
            descriptorField = robjGridView->ColumnFieldName(column);
        }
        if (descriptorField) {
            field = *descriptorField;
            fieldFromDescriptor = true;
        } else {
            field = robjGridView->GetSortString().trimmed();
        }
    }
    if (!fieldFromDescriptor) {
        if (field.isEmpty())
            return; // nothing to search: the strip stays, without timer, until it is closed
        field = SearchFieldFromSort(field);
    }
    m_searchField = field;

    startTimer();
    if (vnKeyAscii > 0 && vnKeyAscii <= 0xFFFF)
        m_text->insert(QString(QChar(char16_t(vnKeyAscii))));
}

void ctlSearch::disarmButtons() {
    if (!m_window)
        return;
    const QList<QPushButton*> buttons = m_window->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (b->property("Cancel").toBool()) {
            b->setProperty("Cancel", false);
            m_cancelHadProperty = true;
            m_cancelButton = b;
            break;
        }
    }
    if (!m_cancelButton) {
        for (const QDialogButtonBox* box : m_window->findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::RejectRole)
                    m_cancelButton = qobject_cast<QPushButton*>(b);
            if (m_cancelButton)
                break;
        }
    }
    if (!m_cancelButton)
        m_cancelButton = m_window->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    for (QPushButton* b : buttons) {
        if (b->isDefault()) {
            b->setDefault(false);
            m_defaultButton = b;
            break;
        }
    }
}

void ctlSearch::placeUnderGrid() {
    if (!m_grid) {
        show();
        m_text->setFocus();
        return;
    }
    QWidget* container = m_grid->parentWidget();
    if (container && parentWidget() != container)
        setParent(container);
    auto* box = container ? qobject_cast<QBoxLayout*>(container->layout()) : nullptr;
    const int index = box ? box->indexOf(m_grid) : -1;
    if (index >= 0) {
        // A laid-out grid makes room for the strip through its layout.
        box->insertWidget(index + 1, this);
        setFixedHeight(stripHeight());
        m_inLayout = true;
    } else {
        const int height = stripHeight();
        setGeometry(m_grid->x(), m_grid->y() + m_grid->height() - height, m_grid->width(), height);
        m_grid->resize(m_grid->width(), m_grid->height() - height);
        m_shortenedBy = height;
    }
    show();
    raise();
    m_text->setFocus();
}

void ctlSearch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int label = labelWidth();
    m_label->setGeometry(0, 0, label, height());
    m_text->setGeometry(label, 0, qMax(0, width() - label), height());
}

void ctlSearch::startTimer() {
    m_timer->start(g_intervalMs);
}

void ctlSearch::search(const QString& text) {
    m_timer->stop();
    if (!m_recordset || !m_grid)
        return;

    // A field as the recordset names it, or the field that comes from a column of that name;
    // empty when the recordset has neither.
    const auto resolve = [this](const QString& field) {
        if (m_recordset->FieldIndex(field) >= 0)
            return m_recordset->column(m_recordset->FieldIndex(field)).name;
        for (int i = 0; i < m_recordset->FieldCount(); ++i)
            if (m_recordset->column(i).sourceField == field)
                return m_recordset->column(i).name;
        return QString();
    };
    const QString requested = m_searchField;
    const QString found = resolve(requested);
    if (found.isEmpty()) {
        QApplication::beep();
        return;
    }
    m_searchField = found;
    // The lists show a creditor's account as its postal account or, without one, its bank
    // account (an IBAN in groups): the search looks in both.
    QString criterion = LikeCriterion(m_searchField, text);
    if (requested.compare(QLatin1String("CRE_PostAccountNr"), Qt::CaseInsensitive) == 0) {
        const QString bank = resolve(QStringLiteral("CRE_BankAccountNr"));
        if (!bank.isEmpty())
            criterion =
                u'(' + criterion + QStringLiteral(" OR ") + LikeCriterion(bank, text) + u')';
    }

    {
        ScopedWaitCursor wait;
        try {
            m_recordset->FindFirst(criterion);
            if (!m_recordset->NoMatch()) {
                const long row = m_recordset->AbsolutePosition();
                QAbstractItemModel* model = m_grid->model();
                if (model && row >= 0 && row < model->rowCount()) {
                    const int column = qMax(0, m_grid->currentIndex().column());
                    const QModelIndex index = model->index(int(row), column);
                    m_grid->clearSelection();
                    m_grid->selectionModel()->setCurrentIndex(
                        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    m_grid->scrollTo(index);
                }
            }
        } catch (const JetError&) {
            // A criterion the database refuses finds nothing.
            QApplication::beep();
        }
    }
    startTimer();
}

bool ctlSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text) {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    Unload();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A pop-up menu or another program taking the focus is no click elsewhere.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Unload();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ctlSearch::Unload() {
    if (m_closing)
        return;
    m_closing = true;
    m_timer->stop();

    QWidget* active = QApplication::focusWidget();
    if (m_grid && m_grid->isVisible() && m_shortenedBy) {
        m_grid->resize(m_grid->width(), m_grid->height() + m_shortenedBy);
        m_shortenedBy = 0;
    }
    // The buttons are re-armed also when the grid is hidden, so the window keeps Esc and Enter.
    if (m_cancelButton && m_cancelHadProperty)
        m_cancelButton->setProperty("Cancel", true);
    if (m_defaultButton)
        m_defaultButton->setDefault(true);
    const bool buttonClicked = active && (active == m_cancelButton || active == m_defaultButton);
    if (m_grid && m_grid->isVisible() && !buttonClicked)
        m_grid->setFocus();

    QLayout* layout = m_inLayout && parentWidget() ? parentWidget()->layout() : nullptr;
    if (layout)
        layout->removeWidget(this);
    hide();
    if (layout)
        layout->activate(); // the grid has its height back at once
    deleteLater();
    if (modSearchControl::ActiveSearchControl == this)
        modSearchControl::ActiveSearchControl = nullptr;
    // The strip is gone for good; m_closing stays set so a late focus change cannot close it
    // a second time.
}
