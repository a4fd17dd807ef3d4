#pragma once
// The four pages of the payment editing window's tab control (0 payments, 1 templates, 2 debit
// accounts, 3 archive): on each a row of option buttons (all, bank, postal accounts), the
// framed list and, for payments and templates, the total and overview boxes; with their
// names, captions and places. The window connects them.

#include "EditPaymentsQueries.h"

class ListGrid;
class QFrame;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QWidget;

class EditPaymentsTabs {
public:
    using AccountKind = EditPaymentsQueries::AccountKind;

    // Builds the pages into the tab control; only the first page's controls are enabled.
    explicit EditPaymentsTabs(QTabWidget* rtabPayEdit);

    QWidget* optionRow(int vintTab) const { return m_optionRows[vintTab]; }
    QFrame* frame(int vintTab) const { return m_frames[vintTab]; }
    ListGrid* grid(int vintTab) const { return m_grids[vintTab]; }
    // The option button of an account kind; the kind whose button is set.
    QRadioButton* option(int vintTab, AccountKind vKind) const;
    AccountKind kindOf(int vintTab) const;
    // The total and overview boxes of payments and templates, else null.
    QPlainTextEdit* totalBox(int vintTab) const;
    QPlainTextEdit* overviewBox(int vintTab) const;

    // Only the controls of the tab shown are enabled.
    void EnableShown(int vintTab);
    // Tab and option texts in the language set; the options placed for their texts, the
    // overview's tab stops for its labels.
    void LoadCaptions();

private:
    void placeOptions();
    void setOverviewTabStops();

    QTabWidget* m_tabs;
    QWidget* m_optionRows[4] = {};
    QFrame* m_frames[4] = {};
    ListGrid* m_grids[4] = {};
    QRadioButton* m_options[4][3] = {};
    QPlainTextEdit* m_totals[2] = {};
    QPlainTextEdit* m_overviews[2] = {};
};
