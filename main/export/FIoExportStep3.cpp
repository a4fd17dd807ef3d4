/*
 * Lets the user split the export fields between an available and a selected list and put the
 * selected ones in order. FormLoad builds a comma-separated list of field numbers, from the
 * defaults or the user settings, and InitFieldSelection turns it into list entries. From then on
 * the two list widgets hold the state: the buttons move entries between them, and SelectedFields
 * reads the result back. m_listsChanged records that the user changed something and decides
 * whether FormUnload writes the selection to the settings.
 */
#include "FIoExportStep3.h"

#include "CExport.h"
#include "ExportWriter.h"
#include "FIoExportStep0.h"
#include "FIoExportStep2.h"
#include "FIoExportStep4.h"
#include "FIoExportStep5.h"
#include "JetRecordset.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace ExportFieldCatalogue;
using modResourceString::GetResText;

namespace {

// Each entry in both lists carries its field number under this role, since its row and caption do
// not tell which field it is.
constexpr int NumberRole = Qt::UserRole;

int numberOf(const QListWidgetItem* item) {
    return item->data(NumberRole).toInt();
}

} // namespace

FIoExportStep3::FIoExportStep3()
    : ExportStepWindow(QStringLiteral("FIoExportStep3"), 473, 477, 474, 21603) {
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblStep3"));
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("fraFieldSelect"));
    m_availableLabel = new QLabel(m_frame);
    m_availableLabel->setObjectName(QStringLiteral("lblFieldsToSelect"));
    m_available = new QListWidget(m_frame);
    m_available->setObjectName(QStringLiteral("lstFieldsToSelect"));
    m_selectedFrame = new QGroupBox(m_frame);
    m_selectedFrame->setObjectName(QStringLiteral("fraFieldsSelected"));
    m_selected = new QListWidget(m_selectedFrame);
    m_selected->setObjectName(QStringLiteral("lstFieldsSelected"));
    m_selectedLabel = new QLabel(m_selectedFrame);
    m_selectedLabel->setObjectName(QStringLiteral("lblFieldsSelected"));
    m_selectedLabel->setWordWrap(true);
    // Any change of selection in either list re-evaluates all the buttons, so the click handlers
    // can rely on UpdateButtons for their enabled state.
    for (QListWidget* list : {m_available, m_selected}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    }
    m_add = new QPushButton(m_frame);
    m_add->setObjectName(QStringLiteral("cmdAddFields"));
    m_remove = new QPushButton(m_frame);
    m_remove->setObjectName(QStringLiteral("cmdRemoveFields"));
    m_reset = new QPushButton(m_frame);
    m_reset->setObjectName(QStringLiteral("cmdResetFields"));
    m_up = new QPushButton(m_selectedFrame);
    m_up->setObjectName(QStringLiteral("cmdFieldUp"));
    m_down = new QPushButton(m_selectedFrame);
    m_down->setObjectName(QStringLiteral("cmdFieldDown"));
    // An auto-default button becomes the dialog's default when it gets the focus and would then
    // take the Enter key from Next.
    for (QPushButton* b : {m_add, m_remove, m_reset, m_up, m_down})
        b->setAutoDefault(false);
    // Both lists share the room; the captions are long.
    for (QListWidget* list : {m_available, m_selected}) {
        list->setMinimumWidth(120);
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(m_availableLabel);
    left->addWidget(m_available);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addWidget(m_reset);
    middle->addStretch();
    auto* updown = new QHBoxLayout;
    updown->addWidget(m_up);
    updown->addWidget(m_down);
    auto* right = new QVBoxLayout(m_selectedFrame);
    right->setContentsMargins(4, 4, 4, 4);
    right->addWidget(m_selected, 1);
    right->addLayout(updown);
    right->addWidget(m_selectedLabel);
    auto* frameLayout = new QHBoxLayout(m_frame);
    frameLayout->addLayout(left, 1);
    frameLayout->addLayout(middle);
    frameLayout->addWidget(m_selectedFrame, 1);
    body()->addWidget(m_label);
    body()->addWidget(m_frame, 1);

    connect(m_add, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetClick(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveClick(1); });
    // A double click runs the same code as the button and so moves everything that is selected,
    // not just the entry under the mouse.
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { AddClick(); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { RemoveClick(); });
}

// Payments and ESR runs number their fields separately, so each kind keeps its own stored list.
QString FIoExportStep3::ValueName() const {
    return m_export_->isPayments() ? QStringLiteral("ExportList") : QStringLiteral("ExportESRList");
}

int FIoExportStep3::FieldCount() const {
    return m_export_->isPayments() ? PaymentFieldCount : EsrFieldCount;
}

ExportFieldCatalogue::OfferContext FIoExportStep3::OfferContext() const {
    ExportFieldCatalogue::OfferContext c;
    c.archived = m_export_->isPayments() && m_export_->frmIoExportStep0()->Archived();
    c.clientCount = modGlobal::ClientCount();
    // All credits of one export belong to one account: its user fields come with the first.
    const std::shared_ptr<JetRecordset>& rs = m_export_->recExport();
    // A recordset that is at BOF and EOF at once is empty and has no first record to read.
    if (!m_export_->isPayments() && rs && !(rs->IsBOF() && rs->IsEOF())) {
        try {
            // The move to the first record is made on a clone, so that reading the names does not
            // shift the run's own recordset.
            auto clone = rs->Clone();
            clone->MoveFirst();
            for (int i = 0; i < 3; ++i) {
                const int index = clone->FieldIndex(QStringLiteral("ESI_Field%1Name").arg(i + 1));
                // A missing column gives a negative index and leaves that name empty, as a null
                // value does.
                if (index >= 0) {
                    const Variant v = clone->Value(index);
                    c.userFieldNames[i] = v.isNull() ? QString() : v.toString();
                }
            }
        } catch (const std::exception&) {
            // No names to read: the user fields are not offered.
        }
    }
    return c;
}

void FIoExportStep3::FormLoad() {
    // The default is every field in number order; with three fields the text would be "1,2,3,". A
    // stored list replaces it as a whole.
    m_fieldList.clear();
    for (int n = 1; n <= FieldCount(); ++n)
        m_fieldList += QString::number(n) + u',';
    QString stored;
    try {
        if (modRegistryApp::GetRegString(QStringLiteral("Options"), ValueName(), stored))
            m_fieldList = stored;
    } catch (const std::exception&) {
        // An unreadable setting leaves the default.
    }
    InitFieldSelection();
    LoadCaptions();
    // Cleared last, so that a run in which the user touches nothing writes nothing back.
    m_listsChanged = false;
}

// Adds a field to one of the lists if the catalogue offers it in this context. A field that is not
// offered appears in neither list and is therefore missing from SelectedFields too, even if the
// stored list names it.
void FIoExportStep3::Offer(int number, bool toSelected,
                           const ExportFieldCatalogue::OfferContext& context) {
    const int16_t type = m_export_->isPayments() ? ExportTypePayments : ExportTypeEsr;
    if (!IsOffered(type, number, context))
        return;
    const QString caption = Caption(type, number, context);
    if (toSelected) {
        // Passing the list to the constructor appends the entry, which keeps the order of the
        // calls as the export order.
        auto* item = new QListWidgetItem(caption, m_selected);
        item->setData(NumberRole, number);
        item->setToolTip(caption);
    } else {
        AddAvailable(number, caption);
    }
}

void FIoExportStep3::AddAvailable(int number, const QString& caption) {
    // The available list stays in caption order.
    int row = 0;
    // Entries with an equal caption are passed over, so a new one lands behind them. With "A" and
    // "C" in the list, "B" passes "A", stops at "C" and goes in at row 1.
    while (row < m_available->count() &&
           QString::localeAwareCompare(m_available->item(row)->text(), caption) <= 0)
        ++row;
    // Created without a parent list, because that would append it instead of leaving the place to
    // insertItem.
    auto* item = new QListWidgetItem(caption);
    item->setData(NumberRole, number);
    item->setToolTip(caption);
    m_available->insertItem(row, item);
}

// Rebuilds both lists from m_fieldList and discards whatever they held. The chosen fields go
// first, in the order of the text; the others then go to the available list, where AddAvailable
// sorts them by caption.
void FIoExportStep3::InitFieldSelection() {
    if (!m_export_)
        return;
    m_available->clear();
    m_selected->clear();
    const ExportFieldCatalogue::OfferContext context = OfferContext();
    const QList<int> chosen = ParseFieldList(m_fieldList, FieldCount());
    for (int n : chosen)
        Offer(n, true, context);
    for (int n = 1; n <= FieldCount(); ++n) {
        if (!chosen.contains(n))
            Offer(n, false, context);
    }
    UpdateButtons();
}

QList<int> FIoExportStep3::SelectedFields() const {
    QList<int> numbers;
    for (int row = 0; row < m_selected->count(); ++row)
        numbers.append(numberOf(m_selected->item(row)));
    return numbers;
}

void FIoExportStep3::AddClick() {
    const QList<QListWidgetItem*> chosen = m_available->selectedItems();
    if (chosen.isEmpty())
        return;
    m_listsChanged = true;
    // In list order, whatever order the user clicked them in.
    QList<int> rows;
    for (QListWidgetItem* item : chosen)
        rows.append(m_available->row(item));
    std::sort(rows.begin(), rows.end());
    // Appending to the other list leaves the rows of this one unchanged, so the row numbers stay
    // valid until the removal below.
    for (int row : rows) {
        const QListWidgetItem* from = m_available->item(row);
        auto* item = new QListWidgetItem(from->text(), m_selected);
        item->setData(NumberRole, numberOf(from));
        item->setToolTip(from->text());
    }
    // Removal runs from the last row up, because taking a row shifts those after it: with rows 1
    // and 3, taking 1 first would move the other to 2. takeItem hands over ownership, so the entry
    // must be deleted here.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete m_available->takeItem(*it);
    UpdateButtons();
}

void FIoExportStep3::RemoveClick() {
    const QList<QListWidgetItem*> chosen = m_selected->selectedItems();
    if (chosen.isEmpty())
        return;
    m_listsChanged = true;
    QList<int> rows;
    for (QListWidgetItem* item : chosen)
        rows.append(m_selected->row(item));
    std::sort(rows.begin(), rows.end());
    // The entries go back by caption, so their place in the export order is lost. They are copied
    // before any is removed, as in AddClick.
    for (int row : rows)
        AddAvailable(numberOf(m_selected->item(row)), m_selected->item(row)->text());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete m_selected->takeItem(*it);
    UpdateButtons();
}

// Moves the selected entries one place up (-1) or down (1) and keeps the selection and the current
// row on them.
void FIoExportStep3::MoveClick(int direction) {
    const int count = m_selected->count();
    if (count == 0)
        return;
    m_listsChanged = true;
    const int current = m_selected->currentRow();
    const bool currentSelected = current >= 0 && m_selected->item(current)->isSelected();
    // A block of selected entries moves together, each one place.
    const QSignalBlocker block(m_selected);
    for (int i = 0; i < count; ++i) {
        // The walk starts at the end the entries move towards, so the one in front has already
        // made room. With A, B, C, D and B and C selected, moving up gives B, A, C, D and then B,
        // C, A, D. Starting from the bottom, C would find B selected and stay.
        const int row = direction < 0 ? i : count - 1 - i;
        const int other = row + direction;
        if (other < 0 || other >= count)
            continue;
        // A selected neighbour here is one that could not move, so a block already at the edge
        // stays put instead of swapping its own entries.
        if (!m_selected->item(row)->isSelected() || m_selected->item(other)->isSelected())
            continue;
        QListWidgetItem* item = m_selected->takeItem(row);
        m_selected->insertItem(other, item);
        // takeItem drops the selection of the entry, so it is set again.
        item->setSelected(true);
    }
    if (current >= 0) {
        // The current row follows its entry if that was selected, and is kept within the list.
        // NoUpdate matters because a plain setCurrentRow would alter the selection.
        const int row = std::clamp(currentSelected ? current + direction : current, 0, count - 1);
        m_selected->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    UpdateButtons();
}

void FIoExportStep3::ResetClick() {
    // The reset selection leaves the client fields of payments available.
    const int last = m_export_->isPayments() ? 43 : EsrFieldCount;
    m_fieldList.clear();
    for (int n = 1; n <= last; ++n)
        m_fieldList += QString::number(n) + u',';
    InitFieldSelection();
    // The reset counts as a change, so it is stored when the window unloads.
    m_listsChanged = true;
}

void FIoExportStep3::UpdateButtons() {
    m_add->setEnabled(!m_available->selectedItems().isEmpty());
    const bool any = !m_selected->selectedItems().isEmpty();
    m_remove->setEnabled(any);
    const int count = m_selected->count();
    // Up is off as soon as the first entry is part of the selection, Down likewise for the last.
    // The count check keeps item() from being asked for a row in an empty list.
    m_up->setEnabled(any && count > 0 && !m_selected->item(0)->isSelected());
    m_down->setEnabled(any && count > 0 && !m_selected->item(count - 1)->isSelected());
}

void FIoExportStep3::LoadCaptions() {
    LoadCommonCaptions();
    m_label->setText(GetResText(484));
    m_frame->setTitle(GetResText(480));
    m_availableLabel->setText(GetResText(483));
    m_add->setText(GetResText(472));
    m_remove->setText(GetResText(478));
    m_reset->setText(GetResText(479));
    m_selectedFrame->setTitle(GetResText(481));
    m_up->setText(GetResText(476));
    m_down->setText(GetResText(475));
    m_selectedLabel->setText(GetResText(482));
    cmdExport()->setEnabled(false);
    cmdNext()->setDefault(true);
}

void FIoExportStep3::NextClick() {
    const int type = m_export_->frmIoExportStep2()->FileType();
    // Only the two text types have delimiters and lengths to set, so the others go past step 4.
    if (type == ExportFileType::TextAnsi || type == ExportFileType::TextPc8)
        ShowStep(m_export_->frmIoExportStep4());
    else
        ShowStep(m_export_->frmIoExportStep5());
}

void FIoExportStep3::BackClick() {
    ShowStep(m_export_->frmIoExportStep2(), false);
    if (QWidget* parent = m_export_->frmParentform())
        parent->setEnabled(false);
}

void FIoExportStep3::CancelClick() {
    // Must come before Unload, so that FormUnload finds no change to store.
    m_listsChanged = false;
    Unload();
}

void FIoExportStep3::FormUnload() {
    if (!m_listsChanged)
        return;
    try {
        // What is written comes from the selected list itself, not from m_fieldList, which still
        // holds the text from loading or the last reset.
        modRegistryApp::SetRegString(QStringLiteral("Options"), ValueName(),
                                     FieldListText(SelectedFields()));
    } catch (const std::exception&) {
        // The old selection stays.
    }
}
