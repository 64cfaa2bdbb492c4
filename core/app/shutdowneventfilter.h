// Ends the event loop when the desktop session ends (log-off, shutdown,
// SIGTERM/SIGHUP/SIGINT), the same way as closing the window but without the
// close question.
//
// A firmware upgrade that runs then is seen to its result first: cut off,
// it would leave the scanner in its text mode (or its loader) with half an
// image. The program waits for the result within a grace time below what a
// session manager allows before it kills (systemd: 90 s). When the grace is
// up the upgrade is interrupted the way that leaves the device in order (the
// text mode left, the loader's abort sent) and logged, and the program quits
// once the engine has reported, or a few seconds later at the most. Where
// the device must not be told to stop (it writes its firmware, or takes it
// in plain chunks) it is sent nothing, and the program quits at once.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class yvChildrenWidget_FirmewareUpdate;

class ShutdownEventFilter : public QObject
{
    Q_OBJECT
public:
    struct Timings
    {
        int upgradeGraceMs = 60000; // the result of a running upgrade is waited for this long
        int interruptMs = 5000;     // then the interrupted upgrade's report this long
    };
    static Timings timings();
    // Tests set shorter ones; a session end takes those current when it comes.
    static void setTimings(const Timings &timings);

    // quit ends the program (QCoreApplication::quit when empty).
    explicit ShutdownEventFilter(QObject *parent = nullptr, std::function<void()> quit = {});

    // The session ends (the signal handler and the session manager call it).
    void sessionEnds();
    // A session end waits for an upgrade.
    bool isWaiting() const { return m_stage == Stage::Waiting || m_stage == Stage::Interrupting; }

private:
    enum class Stage
    {
        Running,      // no session end yet
        Waiting,      // for the result of the upgrades
        Interrupting, // for the report of the interrupted upgrades
        Quitting,     // the program was told to quit
    };
    static QList<yvChildrenWidget_FirmewareUpdate *> runningUpgrades();
    // Some interrupted upgrade has not ended yet.
    bool interruptedRunning() const;
    void upgradeEnded();
    void timeUp();
    void quitNow();

    std::function<void()> m_quit;
    Timings m_timings;
    Stage m_stage = Stage::Running;
    QTimer m_timer;
    QList<QPointer<yvChildrenWidget_FirmewareUpdate>> m_interrupted;
};
