/*
 * Shows a table as the drop-down list of an editable combo and switches between two models, one
 * reading a recordset and one filled with fixed texts. setColumns comes first, since fixed rows
 * take their cell count from it and showPopup its widths. Changing the rows keeps the text typed
 * so far but selects no row.
 */
#include "RecordsetComboBox.h"

#include "ListGridModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cmath>

RecordsetComboBox::RecordsetComboBox(QWidget* parent)
    // The models are not children of the combo: QComboBox deletes a child model it replaces.
    : QComboBox(parent), m_recordsetModel(new ListGridModel), m_fixedModel(new QStandardItemModel),
      m_view(new QTableView(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The model goes in before the view, as setView hands the combo's current model to the view.
    setModel(m_recordsetModel);
    setView(m_view);
    setModelColumn(0);
}

RecordsetComboBox::~RecordsetComboBox() {
    delete m_recordsetModel;
    delete m_fixedModel;
}

void RecordsetComboBox::setColumns(const QList<ListColumn>& columns) {
    m_columns = columns;
    m_recordsetModel->setColumns(columns);
    m_fixedModel->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c)
        m_fixedModel->setHeaderData(c, Qt::Horizontal, columns.at(c).caption);
    const bool captions = std::any_of(columns.begin(), columns.end(),
                                      [](const ListColumn& c) { return !c.caption.isEmpty(); });
    m_view->horizontalHeader()->setVisible(captions);
}

void RecordsetComboBox::setColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].caption = caption;
    m_recordsetModel->setHeaderData(column, Qt::Horizontal, caption, Qt::DisplayRole);
    m_fixedModel->setHeaderData(column, Qt::Horizontal, caption);
    m_view->horizontalHeader()->setVisible(true);
}

void RecordsetComboBox::setRecordset(const std::shared_ptr<JetRecordset>& recordset) {
    // Swapping the model and clearing the index both alter the edit text, so it is saved here and
    // put back last, even if no new row matches it.
    const QString text = currentText();
    m_fixed = false;
    setModel(m_recordsetModel);
    m_recordsetModel->setRecordset(recordset);
    setModelColumn(0);
    setCurrentIndex(-1);
    setEditText(text);
}

void RecordsetComboBox::setRows(const QList<QStringList>& rows) {
    const QString text = currentText();
    m_fixed = true;
    m_fixedModel->removeRows(0, m_fixedModel->rowCount());
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        // With three columns set, a row of two texts ends in an empty cell and a fourth text is
        // dropped.
        for (int c = 0; c < m_fixedModel->columnCount(); ++c)
            items << new QStandardItem(row.value(c));
        m_fixedModel->appendRow(items);
    }
    setModel(m_fixedModel);
    setModelColumn(0);
    setCurrentIndex(-1);
    setEditText(text);
}

int RecordsetComboBox::Rows() const {
    return m_fixed ? m_fixedModel->rowCount() : m_recordsetModel->rowCount();
}

int RecordsetComboBox::RowOfText(const QString& text) const {
    const QAbstractItemModel* m = model();
    // An exact, case-sensitive comparison that stops at the first match, so of duplicate texts the
    // lowest row wins. An unlisted text makes the loop ask the model for every row.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == text)
            return r;
    return -1;
}

bool RecordsetComboBox::IsListed(const QString& text) const {
    return RowOfText(text) >= 0;
}

void RecordsetComboBox::showPopup() {
    // The list is as wide as its columns.
    int width = 0;
    const double dpi = logicalDpiX();
    for (int c = 0; c < m_columns.size(); ++c) {
        // A twip is 1/1440 inch: 2000 twips at 96 dpi give 133.3, so 133 pixels.
        const int pixels = int(std::lround(m_columns.at(c).widthTwips * dpi / 1440.0));
        m_view->setColumnWidth(c, pixels);
        width += pixels;
    }
    m_view->setMinimumWidth(width + m_view->verticalScrollBar()->sizeHint().width() + 4);
    m_dropped = true;
    emit droppedDown();
    QComboBox::showPopup();
}

void RecordsetComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Qt may call this with no list open; the flag lets closedUp go out once per opening. It is
    // cleared first, so a slot sees isDroppedDown false.
    if (m_dropped) {
        m_dropped = false;
        emit closedUp();
    }
}
