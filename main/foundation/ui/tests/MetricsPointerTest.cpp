/*
 * Checks twip and pixel conversion, screen and window measurements, and a nested hourglass
 * pointer, using GoogleTest against a live Qt application. The conversion tests pass the DPI
 * explicitly and so give the same numbers on any display, while the measurement tests use the
 * current screen's scale. The pointer tests share one clsMousePointer instance and Qt's
 * application-wide override cursor, so their fixture resets that state around each test.
 */
#include "clsMousePointer.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TwipsCase {
    double twips;
    double dpi;
    int pixels;
};

TEST(SystemMetrics, TwipsToPixelsAt96And120Dpi) {
    // Pixels are twips * dpi / 1440, with ties going to the even neighbour: 7.5 at 96 DPI is 0.5
    // and gives 0, 22.5 is 1.5 and gives 2, and -30 at 120 DPI is -2.5 and gives -2.
    const TwipsCase cases[] = {
        {6405, 96, 427}, {1305, 96, 87},   {255, 96, 17},    {15, 96, 1},    {7.5, 96, 0},
        {22.5, 96, 2},   {6405, 120, 534}, {1305, 120, 109}, {255, 120, 21}, {90, 120, 8},
        {30, 120, 2},    {18, 120, 2},     {6, 120, 0},      {0, 120, 0},    {-30, 120, -2},
    };
    for (const TwipsCase& c : cases)
        EXPECT_EQ(modSystemMetrics::pixelsFromTwips(c.twips, c.dpi), c.pixels)
            << c.twips << " twips at " << c.dpi;
}

TEST(SystemMetrics, PixelsToTwipsAt96And120Dpi) {
    // Here twips is the expected result: 21 pixels at 120 DPI are 21 * 12 = 252.
    const TwipsCase cases[] = {
        {255, 96, 17}, {15, 96, 1}, {0, 96, 0}, {1440, 96, 96}, {252, 120, 21}, {1440, 120, 120},
    };
    for (const TwipsCase& c : cases)
        EXPECT_EQ(modSystemMetrics::twipsFromPixels(c.pixels, c.dpi), c.twips)
            << c.pixels << " px at " << c.dpi;
    // 110 DPI: 13.09 twips to the pixel, whole twips rounded half to even.
    EXPECT_EQ(modSystemMetrics::twipsFromPixels(11, 110), 144);
    EXPECT_EQ(modSystemMetrics::roundHalfEven(2.5), 2);
    EXPECT_EQ(modSystemMetrics::roundHalfEven(3.5), 4);
    EXPECT_EQ(modSystemMetrics::roundHalfEven(-2.5), -2);
}

TEST(SystemMetrics, ScreenMeasuresInTwips) {
    const double tx = modSystemMetrics::twipsPerPixelX();
    EXPECT_GT(tx, 0);
    EXPECT_GT(modSystemMetrics::GetVScrollWidth(), 0.0f);
    // The negative start values make the checks below fail if the call leaves either output
    // unwritten.
    float width = -1, height = -1;
    modSystemMetrics::GetFullScreenSize(width, height);
    EXPECT_GT(width, 0.0f);
    EXPECT_GT(height, 0.0f);
}

TEST(SystemMetrics, WindowRectangleInTwips) {
    // The -7 markers show that a null widget returns false and leaves the outputs checked below
    // untouched.
    int32_t l = -7, t = -7, r = -7, b = -7;
    EXPECT_FALSE(modSystemMetrics::GetWindowRectTwips(nullptr, l, t, r, b));
    EXPECT_EQ(l, -7);
    EXPECT_EQ(b, -7);

    QWidget window;
    window.setGeometry(100, 50, 200, 80);
    QWidget child(&window);
    child.setGeometry(10, 20, 30, 40);
    window.show();
    const double tx = modSystemMetrics::twipsPerPixelX();
    const double ty = modSystemMetrics::twipsPerPixelY();
    // Asserted, so that a failed call ends the test before stale outputs are compared.
    ASSERT_TRUE(modSystemMetrics::GetWindowRectTwips(&child, l, t, r, b));
    // The expected origin comes from Qt in global coordinates, because the window system may not
    // place the window exactly at 100, 50.
    const QPoint origin = child.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(l, modSystemMetrics::roundHalfEven(origin.x() * tx));
    EXPECT_EQ(t, modSystemMetrics::roundHalfEven(origin.y() * ty));
    EXPECT_EQ(r - l, modSystemMetrics::roundHalfEven(30 * tx));
    EXPECT_EQ(b - t, modSystemMetrics::roundHalfEven(40 * ty));
}

class MousePointer : public ::testing::Test {
protected:
    // Resetting on both sides keeps a count or cursor left by one test from reaching the next,
    // even after a failure.
    void SetUp() override { clsMousePointer::Instance().Reset(); }
    void TearDown() override { clsMousePointer::Instance().Reset(); }
    static bool hourglassShown() {
        const QCursor* c = QApplication::overrideCursor();
        // Qt returns null when no override cursor is set, so the pointer is tested before its
        // shape.
        return c && c->shape() == Qt::WaitCursor;
    }
};

TEST_F(MousePointer, NestingCounter) {
    clsMousePointer& mp = clsMousePointer::Instance();
    // Each step builds on the state left by the one before, so the order matters. Default at zero
    // stays at zero, and Reset drops a count of 3 straight to 0.
    struct Step {
        void (clsMousePointer::*call)();
        int counter;
        bool hourglass;
    } steps[] = {
        {&clsMousePointer::Hourglass, 1, true}, {&clsMousePointer::Hourglass, 2, true},
        {&clsMousePointer::Default, 1, true},   {&clsMousePointer::Default, 0, false},
        {&clsMousePointer::Default, 0, false},  {&clsMousePointer::Hourglass, 1, true},
        {&clsMousePointer::Hourglass, 2, true}, {&clsMousePointer::Hourglass, 3, true},
        {&clsMousePointer::Reset, 0, false},    {&clsMousePointer::Hourglass, 1, true},
        {&clsMousePointer::Default, 0, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        (mp.*s.call)();
        EXPECT_EQ(mp.Counter(), s.counter) << "step " << n;
        EXPECT_EQ(hourglassShown(), s.hourglass) << "step " << n;
        EXPECT_EQ(mp.Cursor(), s.hourglass ? 11 : 0) << "step " << n;
        ++n;
    }
    // The arrow leaves no pointer of ours behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MousePointer, CursorLeavesTheCounterAlone) {
    clsMousePointer& mp = clsMousePointer::Instance();
    mp.Hourglass();
    // Setting the arrow directly removes the hourglass but keeps the nesting count at 1.
    mp.SetCursor(clsMousePointer::vbDefault);
    EXPECT_EQ(mp.Counter(), 1);
    EXPECT_EQ(mp.Cursor(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    mp.SetCursor(3);
    mp.SetCursor(clsMousePointer::vbHourglass);
    EXPECT_TRUE(hourglassShown());
    mp.SetCursor(clsMousePointer::vbDefault);
    // Two settings in a row are one pointer of ours, undone at once.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(mp.Counter(), 1);
}

TEST_F(MousePointer, ANewObjectStartsAtZeroWithTheArrow) {
    clsMousePointer::Instance().Hourglass();
    // Constructing a second object while the shared one shows an hourglass must also clear the
    // application's override cursor.
    clsMousePointer fresh;
    EXPECT_EQ(fresh.Counter(), 0);
    EXPECT_EQ(fresh.Cursor(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
