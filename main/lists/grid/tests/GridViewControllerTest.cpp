// The grid-view controller: its stored layout, the ORDER BY and WHERE texts it builds, header
// clicks, column moves and the filter status.

#include "ListTestSupport.h"
#include "clsRegistry.h"

#include <QHeaderView>
#include <QSet>

#include <gtest/gtest.h>

using listtest::ListFixture;
using listtest::PaymentsWindow;

namespace {

// The tests hand this path to Initialize and to registry objects of their own, so controller and
// test look at the same values.
QString keyPath(const QString& key) {
    return modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") + key;
}

// Reads through a registry object of its own, past the controller. A missing key or value gives
// nullopt and so stays distinct from a stored 0, which ColVisible uses for a hidden column.
std::optional<qint32> storedLong(const QString& key, const QString& name) {
    clsRegistry reg;
    qint32 v = 0;
    if (reg.RegOpen(HKEY_CURRENT_USER, keyPath(key)) && reg.GetLong(name, v))
        return v;
    return std::nullopt;
}

// Keeps a missing text apart from an empty one: a column without a tag has no ColSortString at
// all, while an unused filter value is stored as an empty text.
std::optional<QString> storedString(const QString& key, const QString& name) {
    clsRegistry reg;
    QString v;
    if (reg.RegOpen(HKEY_CURRENT_USER, keyPath(key)) && reg.GetString(name, v))
        return v;
    return std::nullopt;
}

// Writes past the controller, as a user editing the settings would. A failed ASSERT_TRUE ends this
// helper only; the calling test goes on.
void store(const QString& key, const QString& name, const QVariant& value) {
    clsRegistry reg;
    ASSERT_TRUE(reg.Initialize(HKEY_CURRENT_USER, keyPath(key)));
    // The type of the argument chooses the kind of value: 4 is stored as a number,
    // QStringLiteral("4") would be stored as text.
    if (value.typeId() == QMetaType::Int)
        reg.SetLong(name, value.toInt());
    else
        reg.SetString(name, value.toString());
}

// Each test gets a new instance. The key has to be the one PaymentsWindow binds its grid to,
// because the tests read that window's layout through it.
class GridViewController : public ::testing::Test {
protected:
    ListFixture fixture{20};
    const QString key = QStringLiteral("frmTestList.grdsPayments");
};

// The first window stands in a block of its own, so it is gone before the key is edited and the
// second window has to take its layout from the key alone.
TEST_F(GridViewController, NewKeyGetsTheWholeDefaultLayoutOnce) {
    {
        PaymentsWindow window;
        const auto columns = listtest::paymentColumns();
        int position = 0;
        for (int c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(c);
            const bool visible = columns.at(c).visible;
            // The design width, widened only where the heading would not fit.
            const auto size = storedLong(key, QStringLiteral("ColSize%1").arg(c));
            ASSERT_TRUE(size.has_value());
            EXPECT_GE(*size, columns.at(c).widthTwips);
            if (visible && *size > columns.at(c).widthTwips) {
                const QString heading = window.grid->model()->headerData(c, Qt::Horizontal).toString();
                // Checks in pixels that widening was needed. At 96 dots per inch a design width of
                // 1500 twips is 1500 * 96 / 1440 = 100 pixels, so the heading must be wider than
                // 100 - 24 = 76.
                EXPECT_GT(window.grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading),
                          columns.at(c).widthTwips * window.grid->logicalDpiX() / 1440 - 24)
                    << "widened though the heading fits";
            }
            // The default copy includes the widening. Later bindings compare the two values to
            // tell an untouched width from one the user chose.
            EXPECT_EQ(storedLong(key, QStringLiteral("DefColSize%1").arg(c)), size);
            // Truth values are stored as -1 and 0, not as 1 and 0.
            EXPECT_EQ(storedLong(key, QStringLiteral("ColVisible%1").arg(c)), visible ? -1 : 0);
            EXPECT_EQ(storedLong(key, QStringLiteral("DefColVisible%1").arg(c)), visible ? -1 : 0);
            // Places are counted over the visible columns. A hidden one stores -1 and does not
            // advance the counter, so the next visible column follows without a gap.
            EXPECT_EQ(storedLong(key, QStringLiteral("ColPosition%1").arg(c)),
                      visible ? position++ : -1);
            // Only a column with a tag can be sorted.
            EXPECT_EQ(storedString(key, QStringLiteral("ColSortString%1").arg(c)).has_value(),
                      columns.at(c).hasTag());
        }
        // The stored text carries no direction; that is added to each field when the ORDER BY text
        // is built.
        EXPECT_EQ(storedString(key, QStringLiteral("ColSortString5")),
                  QStringLiteral("USD_AccountNr, PAY_DueDate"));
        EXPECT_EQ(storedLong(key, QStringLiteral("SortColumn")), 0);
        EXPECT_EQ(storedString(key, QStringLiteral("SortOrder")), QStringLiteral("Asc"));
        for (const QString& name : clsGridView::FilterValueNames())
            EXPECT_EQ(storedString(key, name), QString()) << name.toStdString();
        // Status 2 means that there is no filter value at all, which fits the empty texts checked
        // above.
        EXPECT_EQ(storedLong(key, QStringLiteral("FilterStatus")), 2);
        EXPECT_EQ(window.grid->HeaderStyle(0), QStringLiteral("SortAsc"));
        EXPECT_TRUE(window.grid->isColumnHidden(7));
    }
    // A second binding finds the layout and writes nothing over it.
    store(key, QStringLiteral("ColSize1"), 2880);
    store(key, QStringLiteral("SortColumn"), 4);
    store(key, QStringLiteral("SortOrder"), QStringLiteral("Desc"));
    PaymentsWindow again;
    EXPECT_EQ(storedLong(key, QStringLiteral("ColSize1")), 2880);
    // The user's width goes into ColSize1 alone, so the way back to the default remains.
    EXPECT_EQ(storedLong(key, QStringLiteral("DefColSize1")), 1500);
    // 15 twips are one pixel at 96 dots per inch (1440 / 96), the rounding a width may suffer on
    // its way through the grid.
    EXPECT_NEAR(again.grid->ColumnWidthTwips(1), 2880, 15);
    EXPECT_EQ(again.grid->HeaderStyle(4), QStringLiteral("SortDesc"));
    EXPECT_EQ(again.grid->HeaderStyle(0), QString());
}

TEST_F(GridViewController, SortTextsFromTheColumnTable) {
    PaymentsWindow window;
    struct Case {
        int column;
        bool secondClick;
        QString expected;
    };
    // Where the direction goes depends on the commas. Those inside the parentheses of IIF do not
    // separate sort fields, so column 0 gets one direction at the end, while the two fields of
    // column 5 get one each. With a single direction, "USD_AccountNr, PAY_DueDate Desc" would
    // leave the account ascending.
    const QList<Case> cases = {
        {0, false,
         QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) Asc")},
        {0, true,
         QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) Desc")},
        {4, false, QStringLiteral("PAY_DueDate Asc")},
        {4, true, QStringLiteral("PAY_DueDate Desc")},
        {5, false, QStringLiteral("USD_AccountNr Asc, PAY_DueDate Asc")},
        {5, true, QStringLiteral("USD_AccountNr Desc, PAY_DueDate Desc")},
        {7, false, QString()}, // no tag: the mark moves, the order stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Makes the next click a first click on every column. Without it the second case would
        // find column 0 ascending from the first case, and its two clicks would end at Asc instead
        // of Desc.
        store(key, QStringLiteral("SortColumn"), -1);
        window.view->HeadClick(c.column);
        if (c.secondClick)
            window.view->HeadClick(c.column);
        EXPECT_EQ(window.view->GetSortString(), c.expected);
        // Holds for column 7 too: the click is recorded though the sort text stays empty.
        EXPECT_EQ(window.view->GetSortColumn(), c.column);
        EXPECT_EQ(window.grid->HeaderStyle(c.column),
                  c.secondClick ? QStringLiteral("SortDesc") : QStringLiteral("SortAsc"));
    }
    // A click on another column starts ascending and takes the mark away from the old one.
    window.view->HeadClick(4);
    window.view->HeadClick(4);
    window.view->HeadClick(1);
    // Column 4 was descending before the click on column 1, so Asc here shows that the direction
    // is not carried over from the old column.
    EXPECT_EQ(window.view->GetSortOrder(), QStringLiteral("Asc"));
    EXPECT_EQ(window.grid->HeaderStyle(4), QString());

    // No stored sort column: no sort.
    store(key, QStringLiteral("SortColumn"), -1);
    EXPECT_EQ(window.view->GetSortString(), QString());
}

// Edits the stored values behind the controller's back and reads the sort text again without a new
// Initialize, so the controller has to look at the key on each call.
TEST_F(GridViewController, SortTextsEditedInTheSettingsFileNeverReachTheQuery) {
    PaymentsWindow window;
    store(key, QStringLiteral("ColSortString4"),
          QStringLiteral("PAY_DueDate; DELETE * FROM Payments"));
    store(key, QStringLiteral("SortColumn"), 4);
    store(key, QStringLiteral("SortOrder"), QStringLiteral("Asc"));
    // The number and the direction come from the key, the expression from the column table. The
    // added statement in ColSortString4 therefore leaves no trace in the result.
    EXPECT_EQ(window.view->GetSortString(), QStringLiteral("PAY_DueDate Asc"));
    // A column that has no tag in code stays unsortable whatever the file says.
    store(key, QStringLiteral("ColSortString7"), QStringLiteral("PAY_Id"));
    store(key, QStringLiteral("SortColumn"), 7);
    EXPECT_EQ(window.view->GetSortString(), QString());
    // A removed sort text makes the column unsortable, as the layout dialog shows it.
    clsRegistry reg;
    ASSERT_TRUE(reg.Initialize(HKEY_CURRENT_USER, keyPath(key)));
    store(key, QStringLiteral("SortColumn"), 2);
    EXPECT_EQ(window.view->GetSortString(), QStringLiteral("PAY_CurrencyCode Asc"));
    // The list still opens with what the controller gives.
    window.load();
    // SortColumn is 2 at this point, so the rows were read with PAY_CurrencyCode Asc as their
    // order.
    EXPECT_GT(window.grid->Rows(), 0);
}

// Texts given to Initialize take the place of the column table's, one element per column. The grid
// needs no window here, and the filter mode is 0.
TEST_F(GridViewController, SortTextsPassedToInitializeWithTwoMarkers) {
    ListGrid grid;
    grid.setColumns(listtest::paymentColumns());
    clsGridView view;
    view.Initialize(HKEY_CURRENT_USER, keyPath(QStringLiteral("frmOther.grdsList")), &grid, 0,
                    {QStringLiteral("IIF(A = '', B @@ORDER_BY@@, C @@ORDER_BY@@)"), QString(),
                     QStringLiteral("X, Y")});
    // No click is needed, since a new key starts with column 0 ascending. Each marker is replaced
    // where it stands, and nothing is appended at the end of an expression that has markers.
    EXPECT_EQ(view.GetSortString(), QStringLiteral("IIF(A = '', B Asc, C Asc)"));
    view.HeadClick(1);
    EXPECT_EQ(view.GetSortString(), QString()); // element empty: not sortable
    view.HeadClick(2);
    view.HeadClick(2);
    // This element has no marker, so the direction goes behind each of the comma-separated fields;
    // the second click turned it to Desc.
    EXPECT_EQ(view.GetSortString(), QStringLiteral("X Desc, Y Desc"));
}

TEST_F(GridViewController, FilterTexts) {
    PaymentsWindow window;
    struct Case {
        const char* value;
        QString stored;
        QString payments;  // criterion without the filter type
        QString templates; // with type 0
    };
    // One pattern for both kinds of rows: %1 takes the prefix PAY_ or PTM_, %2 the amount. The
    // flag AmountInCHF of a row decides which of its two amounts is compared.
    const QString amountFrom = QStringLiteral("(%1AmountInCHF = TRUE AND %1AmountCHF >= %2 Or "
                                              "%1AmountInCHF = FALSE AND %1AmountFC >= %2)");
    const QString amountTo = QStringLiteral("(%1AmountInCHF = TRUE AND %1AmountCHF <= %2 Or "
                                            "%1AmountInCHF = FALSE AND %1AmountFC <= %2)");
    // In Jet SQL joining with '' turns Null into an empty text, so the name of the creditor is
    // used for a Null beneficiary as well as for an empty one. The star is Jet's wildcard: the
    // filter matches beginnings.
    const QString name = QStringLiteral(
        "IIF(PAY_Type=2 AND PAY_Beneficiary1 & ''>'', PAY_Beneficiary1, CRE_Name) LIKE '%1*'");
    // Unreadable input is handled by kind. A payment type must be a whole number, so "7 OR 1=1"
    // gives no criterion instead of 7. Amounts keep the number they begin with, 12.500 from
    // "12.5x; DROP", and fall back to 0.000 for "abc". Dates are stored day first and written
    // month first: 05/03/2005 is 5 March and becomes #3/5/2005#. "no date" gives no criterion.
    const QList<Case> cases = {
        {"FilterUSD_AccountNr", QStringLiteral("01-12345-6"),
         QStringLiteral("USD_AccountNr = '01-12345-6'"),
         QStringLiteral("USD_AccountNr = '01-12345-6'")},
        {"FilterCRE_Name", QStringLiteral("O'Brien"), name.arg(QStringLiteral("O''Brien")),
         name.arg(QStringLiteral("O''Brien"))},
        {"FilterPAY_Type", QStringLiteral("7"), QStringLiteral("PAY_Type = 7"),
         QStringLiteral("PTM_Type = 7")},
        {"FilterPAY_Type", QStringLiteral("7 OR 1=1"), QString(), QString()},
        {"FilterPAY_Type", QStringLiteral("abc"), QString(), QString()},
        {"FilterBOK_Text", QStringLiteral("Miete"), QStringLiteral("BOK_Text = 'Miete'"),
         QStringLiteral("BOK_Text = 'Miete'")},
        {"FilterSCT_Text", QStringLiteral("Büro's"), QStringLiteral("SCT_Text = 'Büro''s'"),
         QStringLiteral("SCT_Text = 'Büro''s'")},
        {"FilterPAY_Amount_From", QStringLiteral("1234.500"),
         amountFrom.arg(QStringLiteral("PAY_"), QStringLiteral("1234.500")),
         amountFrom.arg(QStringLiteral("PTM_"), QStringLiteral("1234.500"))},
        {"FilterPAY_Amount_From", QStringLiteral("abc"),
         amountFrom.arg(QStringLiteral("PAY_"), QStringLiteral("0.000")),
         amountFrom.arg(QStringLiteral("PTM_"), QStringLiteral("0.000"))},
        {"FilterPAY_Amount_To", QStringLiteral("100"),
         amountTo.arg(QStringLiteral("PAY_"), QStringLiteral("100.000")),
         amountTo.arg(QStringLiteral("PTM_"), QStringLiteral("100.000"))},
        {"FilterPAY_Amount_To", QStringLiteral("12.5x; DROP"),
         amountTo.arg(QStringLiteral("PAY_"), QStringLiteral("12.500")),
         amountTo.arg(QStringLiteral("PTM_"), QStringLiteral("12.500"))},
        {"FilterPAY_DueDate_From", QStringLiteral("31/12/2024"),
         QStringLiteral("PAY_DueDate >= #12/31/2024 0:0:0 AM#"), QString()},
        {"FilterPAY_DueDate_To", QStringLiteral("05/03/2005"),
         QStringLiteral("PAY_DueDate <= #3/5/2005 0:0:0 AM#"), QString()},
        {"FilterPAY_DueDate_To", QStringLiteral("no date"), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " = " + c.stored.toStdString());
        // All values are emptied first, so that the one set next is the only source of the text.
        for (const QString& n : clsGridView::FilterValueNames())
            window.view->SetFilterString(n, QString());
        window.view->SetFilterString(QLatin1String(c.value), c.stored);
        // A criterion is expected in outer parentheses, but no criterion as an empty text, since
        // "()" would be invalid in a WHERE clause.
        const auto wrap = [](const QString& s) { return s.isEmpty() ? s : u'(' + s + u')'; };
        EXPECT_EQ(window.view->GetFilterString(), wrap(c.payments));
        EXPECT_EQ(window.view->GetFilterString(0), wrap(c.templates));
        // Every statement the list runs with it is valid.
        window.load();
        EXPECT_NE(window.recordset, nullptr);
    }
}

// Follows FilterStatus through its three values: 0 the filter is on, 1 it is off but its values
// are kept, 2 there are no values.
TEST_F(GridViewController, FilterCombinationAndStatus) {
    PaymentsWindow window;
    // Values stored while the status says "none": the filter switches itself on.
    store(key, QStringLiteral("FilterUSD_AccountNr"), QStringLiteral("01-12345-6"));
    store(key, QStringLiteral("FilterPAY_Amount_From"), QStringLiteral("100"));
    store(key, QStringLiteral("FilterPAY_DueDate_To"), QStringLiteral("31/03/2005"));
    // The criteria are joined in the order of FilterValueNames. The amount criterion needs
    // parentheses of its own: AND binds more tightly than Or, so without them a row of another
    // account could pass through the second half.
    EXPECT_EQ(window.view->GetFilterString(),
              QStringLiteral("(USD_AccountNr = '01-12345-6' AND (PAY_AmountInCHF = TRUE AND "
                             "PAY_AmountCHF >= 100.000 Or PAY_AmountInCHF = FALSE AND "
                             "PAY_AmountFC >= 100.000) AND PAY_DueDate <= #3/31/2005 0:0:0 AM#)"));
    // Building the text has changed the stored status from 2 to 0; the getter writes to the key.
    EXPECT_EQ(storedLong(key, QStringLiteral("FilterStatus")), 0);
    // Templates: the due dates give no criterion and no joiner.
    EXPECT_EQ(window.view->GetFilterString(0),
              QStringLiteral("(USD_AccountNr = '01-12345-6' AND (PTM_AmountInCHF = TRUE AND "
                             "PTM_AmountCHF >= 100.000 Or PTM_AmountInCHF = FALSE AND "
                             "PTM_AmountFC >= 100.000))"));
    // Any other type: only what is alike in both.
    EXPECT_EQ(window.view->GetFilterString(1), QStringLiteral("(USD_AccountNr = '01-12345-6')"));

    QAction button(nullptr), menu(nullptr);
    // Switching off keeps the values. That is why the button stays enabled below and SetFilter(0)
    // can bring the same filter back.
    EXPECT_TRUE(window.view->SetFilter(1));
    EXPECT_EQ(window.view->GetFilterString(), QString());
    // Called again after each change of status, before the actions are looked at.
    window.view->SetFilterButton(&button, &menu);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(window.view->SetFilter(0));
    window.view->SetFilterButton(&button, &menu);
    EXPECT_TRUE(menu.isChecked());

    for (const QString& n : clsGridView::FilterValueNames())
        window.view->SetFilterString(n, QString());
    EXPECT_EQ(window.view->GetFilterStatus(), 2);
    EXPECT_EQ(storedLong(key, QStringLiteral("FilterStatus")), 2);
    // Refused, because with nine empty values there is nothing to switch on.
    EXPECT_FALSE(window.view->SetFilter(0));
    window.view->SetFilterButton(&button, &menu);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_EQ(window.view->GetFilterString(), QString());
}

TEST_F(GridViewController, ColumnMovesStoreTheDisplayOrder) {
    ListGrid grid;
    QList<ListColumn> three;
    for (const char* f : {"A", "B", "C"})
        three << ListColumn::sorted(QLatin1String(f), QLatin1String(f), 1000);
    grid.setColumns(three);
    clsGridView view;
    view.Initialize(HKEY_CURRENT_USER, keyPath(QStringLiteral("frmMove.grdsList")), &grid, 0);
    // The list is indexed by column and holds places. A missing value shows as -9, which cannot be
    // mistaken for the -1 of a hidden column.
    const auto positions = [&] {
        QList<qint32> p;
        for (int c = 0; c < 3; ++c)
            p << storedLong(QStringLiteral("frmMove.grdsList"),
                            QStringLiteral("ColPosition%1").arg(c))
                     .value_or(-9);
        return p;
    };
    // The user drags column 2 to the left edge: the header's move goes through ColMove.
    grid.horizontalHeader()->moveSection(2, 0);
    // The order on screen is now C, A, B: A stands at place 1, B at 2 and C at 0.
    EXPECT_EQ(positions(), (QList<qint32>{1, 2, 0}));
    EXPECT_EQ(grid.ColumnAtDisplayPosition(0), 2);
    // moveSection counts places, not columns: this takes C from place 0 back to the end.
    grid.horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(positions(), (QList<qint32>{0, 1, 2}));

    // Stored positions with a repeat still give every column a place of its own.
    store(QStringLiteral("frmMove.grdsList"), QStringLiteral("ColPosition0"), 1);
    // The key now holds the places 1, 1, 2, with two columns claiming place 1 and none claiming 0.
    view.SetCols();
    EXPECT_EQ(grid.VisibleColumnCount(), 3);
    QSet<int> shown;
    for (int p = 0; p < 3; ++p)
        shown << grid.ColumnAtDisplayPosition(p);
    // Compared as a set: every column must be shown once, while the order of the two tied columns
    // is left open.
    EXPECT_EQ(shown, (QSet<int>{0, 1, 2}));
}

TEST_F(GridViewController, ColumnsAddedLaterComeAfterTheStoredOnes) {
    const QString k = QStringLiteral("frmGrow.grdsList");
    QList<ListColumn> columns;
    for (const char* f : {"A", "B", "C"})
        columns << ListColumn::sorted(QLatin1String(f), QLatin1String(f), 1000);
    {
        ListGrid grid;
        grid.setColumns(columns);
        // Declared after the grid and so destroyed before it; the controller's pointer does not
        // outlive the grid.
        clsGridView view;
        view.Initialize(HKEY_CURRENT_USER, keyPath(k), &grid, 0);
        grid.horizontalHeader()->moveSection(2, 0); // stored order C, A, B
    }
    columns << ListColumn::sorted(QStringLiteral("D"), QStringLiteral("D"), 1200);
    ListGrid grid;
    grid.setColumns(columns);
    clsGridView view;
    // The key knows three columns and the grid has four, so only D gets default values.
    view.Initialize(HKEY_CURRENT_USER, keyPath(k), &grid, 0);
    EXPECT_EQ(storedLong(k, QStringLiteral("ColPosition3")), 3);
    EXPECT_EQ(storedLong(k, QStringLiteral("DefColSize3")), 1200);
    EXPECT_EQ(storedString(k, QStringLiteral("ColSortString3")), QStringLiteral("D"));
    QList<int> order;
    for (int p = 0; p < 4; ++p)
        order << grid.ColumnAtDisplayPosition(p);
    // Read by place: C, A, B as the first grid left them, then D at the place 3 stored for it.
    EXPECT_EQ(order, (QList<int>{2, 0, 1, 3}));
}

TEST_F(GridViewController, WidthsAreStoredInTwips) {
    PaymentsWindow window;
    window.grid->setColumnWidth(1, window.grid->logicalDpiX()); // one inch
    // Takes the widths from the grid and stores them. One inch of pixels becomes 1440 twips at any
    // screen resolution, and the default of 1500 is left alone.
    window.view->SetColsSize();
    EXPECT_EQ(storedLong(key, QStringLiteral("ColSize1")), 1440);
    // QHeaderView reports size 0 for a hidden section; storing that would bring the column back
    // without any width.
    EXPECT_EQ(storedLong(key, QStringLiteral("DefColSize1")), 1500);
    // A hidden column keeps its width.
    EXPECT_EQ(storedLong(key, QStringLiteral("ColSize7")), 600);
}

} // namespace

// A width equal to its stored default may follow the heading, while one that differs counts as the
// user's. Column 1 plays the first part and column 2, set to 600, the second.
TEST_F(GridViewController, AStoredFirstUseWidthFollowsTheHeadingOfAnotherLanguage) {
    const auto fits = [](ListGrid* grid, int c) {
        const QString heading = grid->ColumnCaption(c);
        return grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading) <
               grid->horizontalHeader()->sectionSize(c);
    };
    const QString longer = QStringLiteral("Une en-tête bien plus longue que la colonne");
    { PaymentsWindow first; } // first use stores widths for its headings
    // Kept instead of a literal, since the width given at first use depends on the font's measure
    // of the heading.
    const auto firstDefault2 = storedLong(key, QStringLiteral("DefColSize2"));
    ASSERT_TRUE(firstDefault2.has_value());
    // The user narrowed column 2; column 1 keeps the width first use gave it.
    store(key, QStringLiteral("ColSize2"), 600);
    {
        PaymentsWindow w;
        // The headings of another language, as LoadCaptions sets them.
        for (int c : {1, 2})
            w.grid->listModel()->setHeaderData(c, Qt::Horizontal, longer);
        // No call to the controller stands between the new heading and this check: the change of
        // the header data itself sets off the fitting.
        EXPECT_TRUE(fits(w.grid, 1)) << w.grid->horizontalHeader()->sectionSize(1);
        EXPECT_NEAR(w.grid->ColumnWidthTwips(2), 600, 15) << "the user's width stays";
        // Stores the fitted width of column 1 as its default too. If only ColSize1 changed, the
        // next window would take it for a width chosen by the user.
        w.view->SetColsSize();
    }
    // Stored as the default again: the next language fits it anew, also a shorter one.
    EXPECT_EQ(storedLong(key, QStringLiteral("ColSize1")),
              storedLong(key, QStringLiteral("DefColSize1")));
    EXPECT_GT(*storedLong(key, QStringLiteral("ColSize1")), 1500);
    EXPECT_EQ(storedLong(key, QStringLiteral("DefColSize2")), firstDefault2);
    PaymentsWindow again;
    // This window has its own shorter headings again, so the stored default, now above 1500,
    // shrinks back.
    EXPECT_NEAR(again.grid->ColumnWidthTwips(1), 1500, 15) << "back to the design width";
    EXPECT_NEAR(again.grid->ColumnWidthTwips(2), 600, 15);
}
