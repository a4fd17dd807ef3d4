#pragma once
// The three pages of the dispatch window's tab control: 0 the ready payments (kind options,
// list, total and detail of the current payment), 1 the own and 2 the imported orders (kind
// options, the box that shows accepted orders, the order list and the payments of the current
// sub-order); with their names, captions and places. The window connects them.

#include <QHash>
#include <QString>

class ListGrid;
class QCheckBox;
class QPlainTextEdit;
class QObject;
class QRadioButton;
class QStyledItemDelegate;
class QTabWidget;
class ReadyTotalLine;

class DispatchTabs {
public:
    // Builds the pages into the tab control; every page shows all kinds and accepted orders.
    explicit DispatchTabs(QTabWidget* rtabsORD);

    // Lists: 0 ready, 1 own orders, 2 own payments, 3 imported orders, 4 imported payments.
    ListGrid* grid(int vintList) const { return m_grids[vintList]; }
    QRadioButton* option(const QString& vstrName) const { return m_options.value(vstrName); }
    // The option of a tab's kind (DispatchQueries::Kind).
    QRadioButton* option(int vintTab, int vintKind) const;
    QCheckBox* acceptedBox(int vintTab) const { return m_accepted[vintTab == 2 ? 1 : 0]; }
    ReadyTotalLine* totalBox() const { return m_total; }
    QPlainTextEdit* detailBox() const { return m_detail; }

    // Draws the order-state pictures in the first column of the order lists.
    static QStyledItemDelegate* OrderStateDelegate(QObject* parent);

    // The kind whose option is set; the ready list tests Post first.
    int KindOf(int vintTab) const;
    // Tab, option and box texts and the lists' headings in the language set; the detail's
    // tab stops for its labels.
    void LoadCaptions();

private:
    QTabWidget* m_tabs;
    ListGrid* m_grids[5] = {};
    QHash<QString, QRadioButton*> m_options;
    QCheckBox* m_accepted[2] = {};
    ReadyTotalLine* m_total = nullptr;
    QPlainTextEdit* m_detail = nullptr;
};
