#pragma once
// A combo box whose list shows several columns of a recordset's rows (or of a fixed list),
// read as the list draws them. Its text is the first column. It tells when its list drops
// down and closes, so a window can take the Default role off its OK button meanwhile.

#include "ListColumn.h"

#include <QComboBox>
#include <QList>
#include <QStringList>

#include <memory>

class JetRecordset;
class ListGridModel;
class QStandardItemModel;
class QTableView;

class RecordsetComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit RecordsetComboBox(QWidget* parent = nullptr);
    ~RecordsetComboBox() override;

    // The list's columns (widths in twips); the first is the combo's text.
    void setColumns(const QList<ListColumn>& columns);
    void setColumnCaption(int column, const QString& caption);
    // Rows from a recordset (null: none), or a fixed list of rows, each with its cell texts.
    void setRecordset(const std::shared_ptr<JetRecordset>& recordset);
    void setRows(const QList<QStringList>& rows);
    int Rows() const;
    // True when the text is the first-column text of one of the rows.
    bool IsListed(const QString& text) const;
    // The row whose first-column text is the text; -1 when none.
    int RowOfText(const QString& text) const;
    bool isDroppedDown() const { return m_dropped; }
    QTableView* listView() const { return m_view; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void droppedDown();
    void closedUp();

private:
    ListGridModel* m_recordsetModel;
    QStandardItemModel* m_fixedModel;
    QTableView* m_view;
    QList<ListColumn> m_columns;
    bool m_dropped = false;
    bool m_fixed = false;
};
