/*
 * Tests the pop-up list of places: which row a key or double-click picks, how paging, typing and
 * captions behave, and where the window appears. Execute runs the window modally, so a test that
 * opens it first registers a WhenModal callback, which acts on the open list and has to close it;
 * only then does control come back with zip and city filled in. Values that exist only while the
 * list is open are copied to locals for the checks after Execute. Placement is checked twice: as
 * plain arithmetic in twips, and on a real window against a pretended screen size.
 */
#include "JetRecordset.h"
#include "LocationTableModel.h"
#include "PickerTestSupport.h"
#include "frmSelectLocation.h"
#include "modSystemMetrics.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace {

// Adds a recordset of places in the order the expected row numbers rely on: by city, then by ZIP
// where cities share a name.
class SelectLocationTest : public ZipDatabaseTest {
protected:
    std::shared_ptr<JetRecordset> open(const QString& where = QString()) {
        std::shared_ptr<JetRecordset> rs;
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. A failed query is reported here and rs is returned all the
        // same.
        EXPECT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT * FROM ZIP ") + where +
                                         QStringLiteral(" ORDER BY ZIP_City, ZIP_ZIP;"),
                                     4))
            << db.LastError();
        return rs;
    }
};

TEST_F(SelectLocationTest, KeysAndDoubleClickDecideTheChoice) {
    // Rows by city: Ab*cd, Abtwil, Aussersihl, Ber[n], Bern 3000, Bern 3011, Genève, ...
    struct Case {
        const char* name;
        // Has to end the list by itself, since Execute does not return before the window closes.
        std::function<void(QTableView*)> act;
        int zip;
        const char* city;
    } cases[] = {
        {"escape", [](QTableView* g) { QTest::keyClick(g, Qt::Key_Escape); }, 0, ""},
        {"escape after moving",
         [](QTableView* g) {
             QTest::keyClick(g, Qt::Key_Down);
             QTest::keyClick(g, Qt::Key_Escape);
         },
         0, ""},
        {"enter", [](QTableView* g) { QTest::keyClick(g, Qt::Key_Return); }, 2345, "Ab*cd"},
        {"second row",
         [](QTableView* g) {
             QTest::keyClick(g, Qt::Key_Down);
             QTest::keyClick(g, Qt::Key_Enter);
         },
         9030, "Abtwil"},
        {"down and up",
         [](QTableView* g) {
             QTest::keyClick(g, Qt::Key_Down);
             QTest::keyClick(g, Qt::Key_Down);
             QTest::keyClick(g, Qt::Key_Up);
             QTest::keyClick(g, Qt::Key_Return);
         },
         9030, "Abtwil"},
        {"end",
         [](QTableView* g) {
             QTest::keyClick(g, Qt::Key_End);
             QTest::keyClick(g, Qt::Key_Return);
         },
         8000, "Zürich"},
        {"end then home",
         [](QTableView* g) {
             QTest::keyClick(g, Qt::Key_End);
             QTest::keyClick(g, Qt::Key_Home);
             QTest::keyClick(g, Qt::Key_Return);
         },
         2345, "Ab*cd"},
        {"up at the top stays",
         [](QTableView* g) {
             QTest::keyClick(g, Qt::Key_Up);
             QTest::keyClick(g, Qt::Key_Return);
         },
         2345, "Ab*cd"},
        {"tab and space are withheld",
         [](QTableView* g) {
             QTest::keyClick(g, Qt::Key_Tab);
             QTest::keyClick(g, Qt::Key_Space);
             QTest::keyClick(g, Qt::Key_Return);
         },
         2345, "Ab*cd"},
        {"double-click on the fourth row",
         [](QTableView* g) {
             // Indexes count from 0, so row 3 is the fourth place in city order, Ber[n] with ZIP
             // 4000.
             const QModelIndex fourth = g->model()->index(3, 1);
             // Scrolling comes first because visualRect gives viewport coordinates, and a row out
             // of view has no point there to click. The clicks go to the viewport, the part of a
             // table view that receives mouse events.
             g->scrollTo(fourth);
             const QPoint at = g->visualRect(fourth).center();
             // A real double-click: a first click, then the second press.
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
             // If the double-click was ignored, the window is closed by hand, so that the case
             // fails instead of hanging in Execute.
             if (g->window()->isVisible()) {
                 ADD_FAILURE() << "a double-click did not close the list";
                 g->window()->close();
             }
         },
         4000, "Ber[n]"},
    };
    QLineEdit box;
    for (const auto& c : cases) {
        auto rs = open();
        WhenModal picker;
        picker.on<frmSelectLocation>([&](frmSelectLocation* w) { c.act(w->grdsLocations()); });
        frmSelectLocation window;
        // Start values that no case expects. The escape cases want 0 and an empty city, so they
        // pass only if Execute clears both on cancel instead of leaving them alone.
        int16_t zip = -1;
        QString city = QStringLiteral("old");
        window.Execute(&box, rs, zip, city);
        EXPECT_EQ(picker.opened(), 1) << c.name;
        EXPECT_EQ(zip, c.zip) << c.name;
        EXPECT_EQ(city, QString::fromUtf8(c.city)) << c.name;
        EXPECT_TRUE(rs->IsOpen()) << c.name; // the caller's recordset stays open
    }
}

TEST_F(SelectLocationTest, PagesMoveByTheVisibleRows) {
    auto rs = open();
    QLineEdit box;
    int visible = 0;
    int afterPageDown = -1, afterPageUp = -1, afterSecondPage = -1;
    WhenModal picker;
    picker.on<frmSelectLocation>([&](frmSelectLocation* w) {
        visible = w->visibleRows();
        QTest::keyClick(w->grdsLocations(), Qt::Key_PageDown);
        afterPageDown = w->currentRow();
        // A page moves by at least one row, so 13 more presses reach the last index, 12, however
        // few rows are visible.
        for (int i = 0; i < 13; ++i)
            QTest::keyClick(w->grdsLocations(), Qt::Key_PageDown);
        afterSecondPage = w->currentRow();
        QTest::keyClick(w->grdsLocations(), Qt::Key_PageUp);
        afterPageUp = w->currentRow();
        // The selection follows the current row.
        const auto selected = w->grdsLocations()->selectionModel()->selectedRows();
        EXPECT_EQ(selected.size(), 1);
        // first() must not be called on an empty list; a missing selection has already been
        // reported by the size check.
        if (!selected.isEmpty()) {
            EXPECT_EQ(selected.first().row(), afterPageUp);
        }
        // Escape comes last because it closes the list and lets Execute return.
        QTest::keyClick(w->grdsLocations(), Qt::Key_Escape);
    });
    frmSelectLocation window;
    int16_t zip = 0;
    QString city;
    window.Execute(&box, rs, zip, city);
    // Also stops the test when the callback never ran, which leaves visible at 0 and the row
    // numbers at -1.
    ASSERT_GE(visible, 1);
    // With 5 visible rows, for example, Page Down goes from row 0 to row 5, and Page Up from row
    // 12 to row 7. With 20 visible rows the same keys stop at 12 and at 0.
    EXPECT_EQ(afterPageDown, qMin(visible, 12));
    EXPECT_EQ(afterSecondPage, 12); // stops at the last of 13 rows
    EXPECT_EQ(afterPageUp, qMax(12 - visible, 0));
}

TEST_F(SelectLocationTest, ASingleRowDoesNotMoveAndTypingGoesToTheSearch) {
    auto rs = open(QStringLiteral("WHERE ZIP_ZIP = '6300'"));
    QLineEdit box;
    QString typed;
    QString field;
    // The handler is static, so it outlives the window. This one refers to the locals typed and
    // field, so the previous handler has to be put back before they go out of scope.
    const auto previous =
        frmSelectLocation::setTypeAheadHandler([&](frmSelectLocation&, int& key, const QString& f) {
            typed += QChar(key);
            field = f;
        });
    WhenModal picker;
    picker.on<frmSelectLocation>([&](frmSelectLocation* w) {
        QTest::keyClick(w->grdsLocations(), Qt::Key_Down);
        EXPECT_EQ(w->currentRow(), 0);
        QTest::keyClicks(w->grdsLocations(), QStringLiteral("zu"));
        // The letters went to the handler alone, so row 0 is still current and Enter returns Zug.
        QTest::keyClick(w->grdsLocations(), Qt::Key_Return);
    });
    frmSelectLocation window;
    int16_t zip = 0;
    QString city;
    window.Execute(&box, rs, zip, city);
    frmSelectLocation::setTypeAheadHandler(previous);
    EXPECT_EQ(zip, 6300);
    EXPECT_EQ(city, QStringLiteral("Zug"));
    EXPECT_EQ(typed, QStringLiteral("zu"));
    EXPECT_EQ(field, QStringLiteral("ZIP_City"));
}

TEST_F(SelectLocationTest, CaptionsAndColumnsInEveryLanguage) {
    struct Case {
        int16_t language;
        const char* zip;
        const char* city;
    } cases[] = {
        {modResourceString::LanguageGerman, "PLZ", "Ort"},
        {modResourceString::LanguageFrench, "NPA", "Localité"},
        {modResourceString::LanguageItalian, "NPA", "Località"},
        {modResourceString::LanguageEnglish, "ZIP", "City"},
    };
    QLineEdit box;
    for (const auto& c : cases) {
        // Set before the window is created, so that its captions are read in the new language.
        modResourceString::SetLanguage(c.language);
        auto rs = open();
        QString zipCaption, cityCaption;
        int zipWidth = 0, windowWidth = 0;
        WhenModal picker;
        picker.on<frmSelectLocation>([&](frmSelectLocation* w) {
            QAbstractItemModel* m = w->grdsLocations()->model();
            zipCaption = m->headerData(0, Qt::Horizontal).toString();
            cityCaption = m->headerData(1, Qt::Horizontal).toString();
            zipWidth = w->grdsLocations()->columnWidth(0);
            windowWidth = w->width();
            w->reject();
        });
        frmSelectLocation window;
        int16_t zip = 0;
        QString city;
        window.Execute(&box, rs, zip, city);
        EXPECT_EQ(zipCaption, QString::fromUtf8(c.zip));
        EXPECT_EQ(cityCaption, QString::fromUtf8(c.city));
        // Widths are declared in twips; converting them with the same helper keeps the check
        // independent of the screen's resolution.
        EXPECT_EQ(zipWidth, modSystemMetrics::pixelsX(&window, frmSelectLocation::ZipColumnTwips));
        EXPECT_EQ(windowWidth, modSystemMetrics::pixelsX(&window, frmSelectLocation::WidthTwips));
    }
    // The language is a global setting, so German is restored for the tests that run later.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// Placement of a pop-up of 3000 x 1500 twips under a box 300 twips high, on a screen of
// 12000 x 9000 twips.
TEST(PopupPlacementTest, UnderTheBoxMovedInsideTheScreen) {
    // The sums behind some cases: a bottom of 8000 + 1500 passes 9000, so the top becomes 8000 -
    // 1500 - 300 = 6200, clear of the box. A left of 10000 + 3000 passes 12000, so it becomes
    // 9000. For the box at 12000, even the place above it, 10200, is too low, and the top is held
    // at 9000 - 1500 = 7500. Ending exactly on an edge still counts as fitting.
    struct Case {
        const char* name;
        double left, bottom;
        double expectLeft, expectTop;
    } cases[] = {
        {"room below", 1000, 2000, 1000, 2000},
        {"ends exactly at the bottom", 1000, 7500, 1000, 7500},
        {"near the bottom: above the box", 1000, 8000, 1000, 8000 - 1500 - 300},
        {"near the right edge: moved left", 10000, 2000, 9000, 2000},
        {"ends exactly at the right", 9000, 2000, 9000, 2000},
        {"bottom right corner", 11500, 8800, 9000, 7000},
        {"left of the screen", -500, 2000, 0, 2000},
        {"above the screen", 1000, -600, 1000, 0},
        {"box below the screen", 1000, 12000, 1000, 7500},
    };
    for (const auto& c : cases) {
        const QPointF p = PopupPlacement::place(c.left, c.bottom, 300, 3000, 1500, 12000, 9000);
        EXPECT_DOUBLE_EQ(p.x(), c.expectLeft) << c.name;
        EXPECT_DOUBLE_EQ(p.y(), c.expectTop) << c.name;
    }
    // A window taller than the screen keeps its top at 0, a wider one its left at 0.
    const QPointF big = PopupPlacement::place(500, 500, 300, 20000, 10000, 12000, 9000);
    EXPECT_DOUBLE_EQ(big.x(), 0);
    EXPECT_DOUBLE_EQ(big.y(), 0);
}

TEST_F(SelectLocationTest, ThePickListOpensUnderTheBoxOnAFakeScreen) {
    const double tx = modSystemMetrics::twipsPerPixelX();
    const double ty = modSystemMetrics::twipsPerPixelY();
    // A screen of 800 x 600 pixels.
    PopupPlacement::setScreenSizeOverride(QSizeF(800 * tx, 600 * ty));
    struct Case {
        const char* name;
        QPoint boxAt; // top left of the box's window, in pixels
        bool above;
        bool movedLeft;
    } cases[] = {
        {"room below", {100, 100}, false, false},
        {"near the bottom", {100, 560}, true, false},
        {"near the right", {700, 100}, false, true},
        {"bottom right", {700, 560}, true, true},
    };
    for (const auto& c : cases) {
        // The box as a control of a window, as in the address windows.
        QWidget host;
        // The window starts 10 pixels up and left of boxAt and the box sits at (10, 10) inside it,
        // so the box itself lands on boxAt.
        host.setGeometry(QRect(c.boxAt - QPoint(10, 10), QSize(140, 40)));
        QLineEdit box(&host);
        box.setGeometry(10, 10, 120, 20);
        host.show();
        // The box's global position is read only once the window is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const QRect boxRect(box.mapToGlobal(QPoint(0, 0)), box.size());
        auto rs = open();
        QRect shown;
        WhenModal picker;
        picker.on<frmSelectLocation>([&](frmSelectLocation* w) {
            shown = w->frameGeometry();
            w->reject();
        });
        frmSelectLocation window;
        int16_t zip = 0;
        QString city;
        window.Execute(&box, rs, zip, city);
        const int w = modSystemMetrics::pixelsX(&window, frmSelectLocation::WidthTwips);
        const int h = modSystemMetrics::pixelsY(&window, frmSelectLocation::HeightTwips);
        EXPECT_EQ(shown.size(), QSize(w, h)) << c.name;
        // QRect::bottom() is the last row inside the box: with top 100 and height 20 it is 119, so
        // the list starts at 120.
        const int expectTop = c.above ? boxRect.top() - h : boxRect.bottom() + 1;
        const int expectLeft = c.movedLeft ? 800 - w : boxRect.left();
        // One pixel of tolerance covers the rounding between twips and pixels.
        EXPECT_NEAR(shown.top(), expectTop, 1) << c.name;
        EXPECT_NEAR(shown.left(), expectLeft, 1) << c.name;
    }
}

} // namespace
