// Where the main window starts: centring in main and the first size; its
// minimum width; and how every window is kept inside its screen: a frame
// brought inside, a task window centred on the main window, a size bounded
// by the room the screen leaves.
#include "core/app/windowplacement.h"
#include "core/onscreen.h"

#include <QtTest>

// Qt Test stores the values of a data column by their meta-type, so QMargins has to be declared
// before sizeBoundedByScreen_data can have a column of it.
Q_DECLARE_METATYPE(QMargins)

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row that was added.
    void centring_data();
    void centring();
    void centredCorner();
    void initialGeometry_data();
    void initialGeometry();
    void minimumWidth();
    void frameKeptInside_data();
    void frameKeptInside();
    void centredOnWindow_data();
    void centredOnWindow();
    void sizeBoundedByScreen_data();
    void sizeBoundedByScreen();
};

// The rows pin down the rule: a size is centred when it is smaller than the area both ways, or
// when one side is under 60 percent of the area's. For 1920 x 1040 the limits are 1152 and 624, so
// 1151 or 623 centres although the other side fills the area, while 1920 x 700 does not.
void TestWindowPlacement::centring_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<quint32>("w");
    QTest::addColumn<quint32>("h");
    QTest::addColumn<bool>("centre");
    const QRect hd(0, 0, 1920, 1040);
    QTest::newRow("automatic size") << hd << 0u << 0u << true;
    // As quint32 the marker is larger than the area both ways; read as a signed int it would be -1
    // and pass for a tiny size.
    QTest::newRow("maximized marker") << hd << 0xFFFFFFFFu << 0xFFFFFFFFu << false;
    QTest::newRow("large but smaller in both") << hd << 1500u << 900u << true;
    QTest::newRow("as wide as the area, tall enough") << hd << 1920u << 700u << false;
    QTest::newRow("narrower than 60 percent") << hd << 1151u << 1040u << true;
    QTest::newRow("exactly 60 percent wide and full height") << hd << 1152u << 1040u << false;
    QTest::newRow("lower than 60 percent") << hd << 1920u << 623u << true;
    // A QRect made from two points includes both corners, so this area is 800 x 600 and the window
    // fills it exactly.
    QTest::newRow("fallback area 800x600") << QRect(QPoint(0, 0), QPoint(799, 599)) << 800u << 600u << false;
}

void TestWindowPlacement::centring()
{
    QFETCH(QRect, area);
    QFETCH(quint32, w);
    QFETCH(quint32, h);
    QFETCH(bool, centre);
    QCOMPARE(shouldCentreWindow(area, w, h), centre);
}

// QRect::center() halves the sum of the inclusive edges: 0 and 1919 give 959, and a window 1152
// wide has its own centre at 575, so the left edge is 384. The top is 519 - 349 = 170.
void TestWindowPlacement::centredCorner()
{
    // Inclusive right/bottom and integer halves.
    QCOMPARE(centredTopLeft(QRect(0, 0, 1920, 1040), QSize(1152, 700)), QPoint(959 - 575, 519 - 349));
    // The edges 100..900 and 50..650 have their centre at (500, 350), and a 1 x 1 window lies
    // exactly on it.
    QCOMPARE(centredTopLeft(QRect(100, 50, 801, 601), QSize(1, 1)), QPoint(500, 350));
    QCOMPARE(fallbackScreenArea(), QRect(0, 0, 800, 600));
}

// An automatic size is 60 percent of the area but at least 1150 x 700: 1920 x 1040 gives 1152 x
// 624, raised to 700 high, and 1600 x 1200 gives 960 x 720, raised to 1150 wide. An area 1024 wide
// has no room for 1150, so the window is maximized. In these rows only automatic sizes ask for the
// minimum to be updated.
void TestWindowPlacement::initialGeometry_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<quint32>("w");
    QTest::addColumn<quint32>("h");
    QTest::addColumn<QString>("expected"); // "resize WxH", "max", with "+first"/"+min"
    QTest::newRow("1920 automatic") << QRect(0, 0, 1920, 1040) << 0u << 0u << "resize 1152x700+min";
    QTest::newRow("1920 tall automatic") << QRect(0, 0, 1920, 1400) << 0u << 0u << "resize 1152x840+min";
    QTest::newRow("1600 automatic") << QRect(0, 0, 1600, 1200) << 0u << 0u << "resize 1150x720+min";
    QTest::newRow("1024 automatic") << QRect(0, 0, 1024, 768) << 0u << 0u << "max+min";
    // One side that is too small discards the whole saved size: the 800 of the other side is not
    // kept either.
    QTest::newRow("199 wide is automatic")
        << QRect(0, 0, 1920, 1040) << 199u << 800u << "resize 1152x700+min";
    QTest::newRow("99 high is automatic") << QRect(0, 0, 1920, 1040) << 800u << 99u << "resize 1152x700+min";
    QTest::newRow("saved size fits") << QRect(0, 0, 1920, 1040) << 1000u << 700u << "resize 1000x700";
    // Reaching the area's size in one direction is enough to maximize.
    QTest::newRow("saved as wide as screen") << QRect(0, 0, 1920, 1040) << 1920u << 700u << "max";
    QTest::newRow("saved as high as screen") << QRect(0, 0, 1920, 1040) << 1000u << 1040u << "max";
    QTest::newRow("maximized marker") << QRect(0, 0, 1920, 1040) << 0xFFFFFFFFu << 0xFFFFFFFFu << "max+first";
}

void TestWindowPlacement::initialGeometry()
{
    QFETCH(QRect, area);
    QFETCH(quint32, w);
    QFETCH(quint32, h);
    QFETCH(QString, expected);
    const InitialGeometry plan = planInitialGeometry(area, w, h);
    // The plan becomes one string, so each row checks the size and the flags together. No row
    // expects "none", so a plan that neither resizes nor maximizes fails.
    QString got = plan.resize ? QString("resize %1x%2").arg(plan.size.width()).arg(plan.size.height())
                              : (plan.maximize ? "max" : "none");
    if (plan.maximizeFirst)
        got += "+first";
    if (plan.updateMinimum)
        got += "+min";
    QCOMPARE(got, expected);
}

void TestWindowPlacement::minimumWidth()
{
    // The width is 700 scaled by the DPI over 96 and by the second argument, plus an unscaled 50
    // for each step of the third above 1: at 144 DPI and 3 it is 700 * 1.5 + 2 * 50 = 1150.
    QCOMPARE(minimumWindowWidth(96, 1.0, 1), 700);
    QCOMPARE(minimumWindowWidth(96, 1.5, 2), 1050 + 50);
    QCOMPARE(minimumWindowWidth(144, 1.0, 3), 1050 + 100);
    QCOMPARE(minimumWindowWidth(96, 1.0, 3) - minimumWindowWidth(96, 1.0, 1), 100);

    // The rule's width, raised to what the content needs, but never past
    // the room the screen gives the window.
    const struct
    {
        int rule, content, room, expected;
    } cases[] = {
        {750, 600, 1920, 750},   // the content fits: the rule decides
        {750, 980, 1920, 980},   // a device page needs more
        {750, 980, 0, 980},      // no screen known
        {750, 2300, 1920, 1920}, // not wider than the screen
        {1450, 900, 1280, 1280}, // nor is the rule (200 % on a small screen)
        {1450, 900, 1276, 1276}, // a frame of 2 pixels a side left out
        {0, 980, 1920, 980},     // the rule has not run (a saved size)
    };
    // The cap by the room comes last: {750, 2300, 1920} first gives 2300, then 1920. A room of 0
    // must set no cap, or the third case would give 0.
    for (const auto &c : cases)
        QCOMPARE(coveringMinimumWidth(c.rule, c.content, c.room), c.expected);
}

void TestWindowPlacement::frameKeptInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    // A 1600 x 1000 screen with a 40 pixel panel at the top.
    QTest::newRow("inside stays") << QRect(225, 40, 1150, 900) << QRect(225, 40, 1150, 900);
    // The frame would end at 226 + 1575 = 1801, but the area ends at 1600, so the left edge moves
    // to 1600 - 1575 = 25 and the size stays.
    QTest::newRow("grown past the right edge moves left")
        << QRect(226, 40, 1575, 900) << QRect(25, 40, 1575, 900);
    QTest::newRow("exactly as wide as the area") << QRect(300, 40, 1600, 900) << QRect(0, 40, 1600, 900);
    QTest::newRow("wider than the area is cut") << QRect(100, 40, 1700, 900) << QRect(0, 40, 1600, 900);
    // 500 + 700 = 1200 is 200 past the area's end at 40 + 960 = 1000, so the top moves from 500 to
    // 300.
    QTest::newRow("past the bottom moves up") << QRect(225, 500, 1150, 700) << QRect(225, 300, 1150, 700);
    QTest::newRow("taller than the area is cut") << QRect(225, 60, 1150, 1100) << QRect(225, 40, 1150, 960);
    QTest::newRow("under the panel moves down") << QRect(225, 0, 1150, 900) << QRect(225, 40, 1150, 900);
    QTest::newRow("left of the screen moves right") << QRect(-300, 40, 1150, 900) << QRect(0, 40, 1150, 900);
    QTest::newRow("larger every way") << QRect(-50, -50, 2000, 2000) << QRect(0, 40, 1600, 960);
}

void TestWindowPlacement::frameKeptInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    const QRect available(0, 40, 1600, 960);
    QCOMPARE(onscreen::fitFrameInto(frame, available), expected);
    // A second screen to the right: the same moves in its coordinates.
    const QPoint shift(1600, 0);
    // This fails if the fit measures from 0 instead of from the area's own left edge.
    QCOMPARE(onscreen::fitFrameInto(frame.translated(shift), available.translated(shift)), expected.translated(shift));
    // No screen known: the frame stays as it is.
    QCOMPARE(onscreen::fitFrameInto(frame, QRect()), frame);
}

// centredInside takes off half the frame's size, while centredTopLeft takes off the inclusive
// centre of such a rectangle. For even sizes they differ by one pixel: a width of 400 counts as
// 200 here and as 199 there.
void TestWindowPlacement::centredOnWindow_data()
{
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1600, 1000);
    // Centre of (100..899, 50..649) is (499, 349).
    QTest::newRow("centred") << QRect(100, 50, 800, 600) << QSize(400, 300) << screen << QPoint(299, 199);
    // Half of 401 x 301 rounds down to 200 x 150, the same as for 400 x 300.
    QTest::newRow("odd size") << QRect(100, 50, 800, 600) << QSize(401, 301) << screen << QPoint(299, 199);
    // Centred on 1599 the left edge would be 1349; the last one that keeps 500 pixels on the
    // screen is 1100.
    QTest::newRow("pushed left of the right edge")
        << QRect(1300, 100, 600, 400) << QSize(500, 200) << screen << QPoint(1100, 199);
    QTest::newRow("pulled below the top") << QRect(0, -300, 800, 400) << QSize(200, 300) << screen << QPoint(299, 0);
    QTest::newRow("larger than the screen sits at its corner")
        << QRect(0, 0, 800, 600) << QSize(2000, 1200) << screen << QPoint(0, 0);
    QTest::newRow("second screen") << QRect(1700, 100, 800, 600) << QSize(300, 200) << QRect(1600, 0, 1280, 1024)
                                   << QPoint(1949, 299);
    // The frame is higher than the 960 pixels below the panel, so its top edge wins and it runs
    // past the bottom.
    QTest::newRow("below a panel") << QRect(0, 0, 1600, 1000) << QSize(600, 1000) << QRect(0, 40, 1600, 960)
                                   << QPoint(499, 40);
    // Over a window that lies partly off the screen (the character picker
    // over its page's window).
    const QRect small(0, 0, 1024, 740);
    QTest::newRow("over a window off the top left")
        << QRect(-900, -600, 800, 600) << QSize(600, 480) << small << QPoint(0, 0);
    // Centring alone gives (999, 559); the limits are 1024 - 600 = 424 and 740 - 480 = 260.
    QTest::newRow("over a window off the bottom right")
        << QRect(900, 500, 800, 600) << QSize(600, 480) << small << QPoint(424, 260);
    // The limit counts from the screen's own left edge: 1024 + 800 - 600 = 1224.
    QTest::newRow("over a window across a screen at an offset")
        << QRect(1500, -50, 400, 300) << QSize(600, 480) << QRect(1024, 0, 800, 600) << QPoint(1224, 0);
}

void TestWindowPlacement::centredOnWindow()
{
    QFETCH(QRect, over);
    QFETCH(QSize, frame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    const QPoint at = onscreen::centredInside(over, frame, screen);
    QCOMPARE(at, expected);
    // A frame larger than the screen cannot be contained, so for those rows the expected corner is
    // the whole check.
    if (frame.width() <= screen.width() && frame.height() <= screen.height())
        QVERIFY(screen.contains(QRect(at, frame)));
}

void TestWindowPlacement::sizeBoundedByScreen_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("expected");
    const QRect small(0, 0, 1024, 768);
    const QMargins openbox(1, 20, 1, 5);
    // The image window's 800 x 700 at 150 % and 200 %.
    QTest::newRow("fits") << QSize(800, 700) << small << openbox << QSize(800, 700);
    // The size excludes the frame, so the room is 1024 - 1 - 1 = 1022 by 768 - 20 - 5 = 743.
    QTest::newRow("150 % on 1024 x 768") << QSize(1200, 1050) << small << openbox << QSize(1022, 743);
    QTest::newRow("200 % on 1600 x 1000") << QSize(1600, 1400) << QRect(0, 0, 1600, 1000) << openbox
                                          << QSize(1598, 975);
    // Each side is bounded by itself; the proportions are not kept.
    QTest::newRow("only the height") << QSize(900, 1000) << small << openbox << QSize(900, 743);
    QTest::newRow("a panel's share") << QSize(1200, 1050) << QRect(0, 40, 1024, 728) << QMargins() << QSize(1024, 728);
    QTest::newRow("no screen") << QSize(3000, 2000) << QRect() << openbox << QSize(3000, 2000);
    // The margins use up all 20 pixels, and the result stops at 1 x 1 instead of becoming an empty
    // size.
    QTest::newRow("a frame as large as the screen") << QSize(50, 50) << QRect(0, 0, 20, 20) << QMargins(10, 10, 10, 10)
                                                    << QSize(1, 1);
}

void TestWindowPlacement::sizeBoundedByScreen()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, screen);
    QFETCH(QMargins, frame);
    QFETCH(QSize, expected);
    QCOMPARE(onscreen::boundedSize(wanted, screen, frame), expected);
}

// The screens are plain rectangles passed as arguments, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
