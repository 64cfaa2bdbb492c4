// The switch of RADIO items: knob motion per tick, reversal while moving,
// jumps without animation, what a resize and setChecked do, what it
// paints (sampled from grab()), and the state changes it tells assistive
// tools (on an accessibility bus, test_switchbutton_bus).
#include "controls/yvcontrol_switchbutton.h"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Ticks until the knob rests, driving the animation by hand.
int ticksToRest(yvControl_SwitchButton &s)
{
    int ticks = 0;
    while (s.isAnimating() && ticks < 1000) {
        s.slot_updateValue();
        ++ticks;
    }
    return ticks;
}

QColor pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// The state changes told to assistive tools, as "checked", "mixed" or
// "checked+mixed", one per event.
QStringList g_told;

void recordStateChange(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::StateChanged)
        return;
    const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    QStringList parts;
    if (changed.checked)
        parts << "checked";
    if (changed.checkStateMixed)
        parts << "mixed";
    g_told << parts.join('+');
}

struct StateChangeRecorder
{
    StateChangeRecorder()
    {
        g_told.clear();
        QAccessible::installUpdateHandler(recordStateChange);
    }
    ~StateChangeRecorder() { QAccessible::installUpdateHandler(nullptr); }
};
} // namespace

class TestSwitchButton : public QObject
{
    Q_OBJECT
private slots:
    void motion_data();
    void motion();
    void timerDrivesTheKnobToItsEnd();
    void pressWhileMovingReverses();
    void withoutAnimationTheKnobJumps();
    void setCheckedMovesTheKnobOnlyAtTheNextResize();
    void paintsTrackKnobAndMark();
    void storedOnlySettersChangeNothingOnScreen();
    void trackColours();
    void unknownShowsNeither();
    void mixedStateChangesAreTold_data();
    void mixedStateChangesAreTold();
};

void TestSwitchButton::motion_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("ticks");
    QTest::newRow("80x30") << QSize(80, 30) << 5 << 50 << 10;
    QTest::newRow("200x30") << QSize(200, 30) << 17 << 170 << 10;
    QTest::newRow("80x50, minimum step") << QSize(80, 50) << 5 << 30 << 6;
}

void TestSwitchButton::motion()
{
    QFETCH(QSize, size);
    QFETCH(int, step);
    QFETCH(int, end);
    QFETCH(int, ticks);
    QCOMPARE(switchmotion::step(size.width(), size.height()), step);
    QCOMPARE(switchmotion::endPosition(size.width(), size.height(), true), end);

    yvControl_SwitchButton s;
    s.resize(size);
    QSignalSpy spy(&s, &yvControl_SwitchButton::sigstatusChanged);
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(s.getStep(), step);
    QCOMPARE(s.getEndX(), end);
    QCOMPARE(s.getStartX(), 0); // the signal comes before the knob moves
    QCOMPARE(ticksToRest(s), ticks);
    QCOMPARE(s.getStartX(), end);

    // And back.
    s.slot_simulateMousePressEvent();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(ticksToRest(s), ticks);
    QCOMPARE(s.getStartX(), 0);
}

void TestSwitchButton::timerDrivesTheKnobToItsEnd()
{
    yvControl_SwitchButton s;
    s.resize(80, 30);
    s.slot_simulateMousePressEvent();
    QVERIFY(s.isAnimating());
    QTRY_VERIFY(!s.isAnimating());
    QCOMPARE(s.getStartX(), 50);
}

void TestSwitchButton::pressWhileMovingReverses()
{
    yvControl_SwitchButton s;
    s.resize(80, 30);
    QSignalSpy spy(&s, &yvControl_SwitchButton::sigstatusChanged);
    s.slot_simulateMousePressEvent();
    for (int i = 0; i < 3; ++i)
        s.slot_updateValue();
    QCOMPARE(s.getStartX(), 15);
    s.slot_simulateMousePressEvent();
    QCOMPARE(spy.count(), 2);
    QVERIFY(!s.isChecked());
    QCOMPARE(s.getEndX(), 0);
    QCOMPARE(ticksToRest(s), 3);
    QCOMPARE(s.getStartX(), 0);
}

void TestSwitchButton::withoutAnimationTheKnobJumps()
{
    yvControl_SwitchButton s;
    s.resize(200, 30);
    s.setAnimation(false);
    QSignalSpy spy(&s, &yvControl_SwitchButton::sigstatusChanged);
    s.slot_simulateMousePressEvent();
    QCOMPARE(spy.count(), 1);
    QVERIFY(!s.isAnimating());
    QCOMPARE(s.getStartX(), 170);
    QTest::mousePress(&s, Qt::RightButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(s.getStartX(), 0);
}

void TestSwitchButton::setCheckedMovesTheKnobOnlyAtTheNextResize()
{
    yvControl_SwitchButton s;
    s.resize(80, 30);
    s.show(); // a hidden widget gets its resize events only when shown
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QSignalSpy spy(&s, &yvControl_SwitchButton::sigstatusChanged);
    s.setChecked(true);
    QVERIFY(s.isChecked());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(s.getStartX(), 0);
    s.resize(100, 30);
    QCOMPARE(s.getStartX(), 70);
    QCOMPARE(s.getEndX(), 70);
}

void TestSwitchButton::paintsTrackKnobAndMark()
{
    yvControl_SwitchButton s;
    s.resize(80, 30);
    const QColor track(221, 224, 225);

    // Off: knob at the left (diameter 26 from (2, 2)), cross through its centre.
    QImage off = s.grab().toImage();
    QCOMPARE(pixel(off, 65, 15), track); // track at the right end
    QCOMPARE(pixel(off, 15, 5), QColor(Qt::white)); // knob above the cross
    QVERIFY(qGray(off.pixel(15, 15)) < 100);      // the cross's centre

    // On, in the owner's on colour: knob at the right, track on the left.
    s.setBgColorOff(yvControl_SwitchButton::trackColorOn());
    s.setAnimation(false);
    s.slot_simulateMousePressEvent();
    QImage on = s.grab().toImage();
    QCOMPARE(pixel(on, 15, 15), QColor("#EF8200"));
    QCOMPARE(pixel(on, 65, 5), QColor(Qt::white));
    QCOMPARE(s.knobRect(), QRect(52, 2, 26, 26));
}

void TestSwitchButton::storedOnlySettersChangeNothingOnScreen()
{
    yvControl_SwitchButton s;
    s.resize(80, 30);
    const QImage before = s.grab().toImage();
    s.setBgColorOn(Qt::red);
    s.setRadius(12);
    s.setShowText(true);
    s.setShowCircle(true);
    s.setTextColor(Qt::blue);
    s.setTextOn("ON");
    s.setTextOff("OFF");
    QCOMPARE(s.grab().toImage(), before);
}

void TestSwitchButton::trackColours()
{
    QCOMPARE(yvControl_SwitchButton::trackColorOn(), QColor("#EF8200"));
    QCOMPARE(yvControl_SwitchButton::trackColorOff(), QColor(221, 224, 225));
    QCOMPARE(yvControl_SwitchButton::trackColorChanged(), QColor("#29D970"));
    yvControl_SwitchButton s;
    QCOMPARE(s.getBgColorOff(), yvControl_SwitchButton::trackColorOff());
    QCOMPARE(s.minimumSize(), QSize(80, 30));
}

void TestSwitchButton::unknownShowsNeither()
{
    // A state not known: the knob rests in the middle of the track with a
    // dash, also after a resize, until a press sets it on.
    yvControl_SwitchButton s;
    s.resize(80, 30);
    s.setAnimation(false);
    s.setUnknown(true);
    QVERIFY(s.isUnknown());
    QVERIFY(!s.isChecked());
    QCOMPARE(s.knobRect(), QRect(27, 2, 26, 26));
    const QColor track(221, 224, 225);
    QImage image = s.grab().toImage();
    QCOMPARE(pixel(image, 10, 15), track);
    QCOMPARE(pixel(image, 70, 15), track);
    QCOMPARE(pixel(image, 40, 5), QColor(Qt::white));  // knob above the dash
    QVERIFY(qGray(image.pixel(37, 15)) < 100);         // the dash
    QCOMPARE(pixel(image, 37, 12), QColor(Qt::white)); // where a cross would run
    s.show(); // a hidden widget gets its resize events only when shown
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.resize(100, 30);
    QCOMPARE(s.knobRect(), QRect(37, 2, 26, 26));

    QSignalSpy spy(&s, &yvControl_SwitchButton::sigstatusChanged);
    s.slot_simulateMousePressEvent();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), true);
    QVERIFY(s.isChecked());
    QVERIFY(!s.isUnknown());
    QCOMPARE(s.knobRect(), QRect(72, 2, 26, 26));
}

void TestSwitchButton::mixedStateChangesAreTold_data()
{
    QTest::addColumn<bool>("startsUnknown");
    QTest::addColumn<int>("step"); // 0 press, 1 setChecked(true), 2 setUnknown(true)
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("first press of an unknown switch") << true << 0 << "checked+mixed" << true << false;
    QTest::newRow("set from code while unknown") << true << 1 << "checked+mixed" << true << false;
    QTest::newRow("made unknown") << false << 2 << "checked+mixed" << false << true;
    QTest::newRow("press of a known switch") << false << 0 << "checked" << true << false;
}

void TestSwitchButton::mixedStateChangesAreTold()
{
    // A reader that keeps states from the announcements learns the end (or
    // start) of the mixed state with the change of checked.
    QFETCH(bool, startsUnknown);
    QFETCH(int, step);
    QFETCH(QString, told);
    QFETCH(bool, checked);
    QFETCH(bool, mixed);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("Qt tells nothing while no bridge listens: run on a bus by test_switchbutton_bus");
    // The bridge starts listening once it has found the bus.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 60000);
    yvControl_SwitchButton s;
    s.resize(80, 30);
    s.setAnimation(false);
    s.setUnknown(startsUnknown);
    StateChangeRecorder recorder;
    if (step == 0)
        s.slot_simulateMousePressEvent();
    else if (step == 1)
        s.setChecked(true);
    else
        s.setUnknown(true);
    QCOMPARE(g_told, QStringList{told});
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&s);
    QVERIFY(iface);
    QCOMPARE(bool(iface->state().checked), checked);
    QCOMPARE(bool(iface->state().checkStateMixed), mixed);
}

QTEST_MAIN(TestSwitchButton)
#include "test_switchbutton.moc"
