/*
 * Turns a session end into a quit: at once when no upgrade runs, otherwise after the Waiting stage
 * and, if needed, the Interrupting stage. sessionEnds() subscribes to the running upgrade windows
 * and starts a one-shot timer; from then on either upgradeEnded() or timeUp() moves things
 * forward, and both finish through quitNow(). The same timer measures both waits, and m_stage
 * tells which one is on.
 */
#include "core/app/shutdowneventfilter.h"

#include "core/logger.h"
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "platform/session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include <algorithm>

namespace {
ShutdownEventFilter::Timings g_timings;
}

ShutdownEventFilter::Timings ShutdownEventFilter::timings()
{
    return g_timings;
}

void ShutdownEventFilter::setTimings(const Timings &timings)
{
    // Zero and negative times become 1 ms: QTimer does not start with a negative interval, and the
    // wait would then have no limit.
    g_timings.upgradeGraceMs = std::max(1, timings.upgradeGraceMs);
    g_timings.interruptMs = std::max(1, timings.interruptMs);
}

ShutdownEventFilter::ShutdownEventFilter(QObject *parent, std::function<void()> quit)
    : QObject(parent), m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); })
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ShutdownEventFilter::timeUp);
    platform::installSessionEndHandler(this, [this] { sessionEnds(); });
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, this,
                         [this](QSessionManager &) { sessionEnds(); });
    }
}

QList<yvChildrenWidget_FirmewareUpdate *> ShutdownEventFilter::runningUpgrades()
{
    QList<yvChildrenWidget_FirmewareUpdate *> running;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return running;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<yvChildrenWidget_FirmewareUpdate *>(widget);
        if (window && window->isUpgrading())
            running << window;
    }
    return running;
}

void ShutdownEventFilter::sessionEnds()
{
    if (isWaiting()) {
        YV_LOG(3, "session end requested again; the firmware upgrade is still waited for");
        return;
    }
    YV_LOG(3, "session end requested");
    // Copied, so a later setTimings() does not change a wait already begun.
    m_timings = g_timings;
    const QList<yvChildrenWidget_FirmewareUpdate *> running = runningUpgrades();
    if (running.isEmpty()) {
        quitNow();
        return;
    }
    YV_LOG(2, "session end during a firmware upgrade: the program ends after its result (at most %d s)",
           m_timings.upgradeGraceMs / 1000);
    // Set before connecting, because upgradeEnded() ignores signals in the Running stage.
    m_stage = Stage::Waiting;
    for (yvChildrenWidget_FirmewareUpdate *window : running) {
        connect(window, &yvChildrenWidget_FirmewareUpdate::signal_upgradeEnded, this,
                &ShutdownEventFilter::upgradeEnded, Qt::UniqueConnection);
        // A window deleted during its upgrade may give no result, so its destruction counts as an
        // end. By then its widget part is gone, so runningUpgrades() no longer lists it and a
        // QPointer to it is null.
        connect(window, &QObject::destroyed, this, &ShutdownEventFilter::upgradeEnded, Qt::UniqueConnection);
    }
    m_timer.start(m_timings.upgradeGraceMs);
}

void ShutdownEventFilter::upgradeEnded()
{
    if (m_stage == Stage::Waiting) {
        // With two upgrades running, the first result returns here and the second one quits.
        if (!runningUpgrades().isEmpty())
            return;
    } else if (m_stage == Stage::Interrupting) {
        if (interruptedRunning())
            return;
    } else {
        return;
    }
    YV_LOG(3, "the firmware upgrade has ended; the session end goes on");
    quitNow();
}

bool ShutdownEventFilter::interruptedRunning() const
{
    for (const QPointer<yvChildrenWidget_FirmewareUpdate> &window : m_interrupted)
        if (window && window->isUpgrading())
            return true;
    return false;
}

void ShutdownEventFilter::timeUp()
{
    const QList<yvChildrenWidget_FirmewareUpdate *> running = runningUpgrades();
    if (m_stage == Stage::Waiting && !running.isEmpty()) {
        // Only the interrupted upgrades are waited for: one whose device
        // must not be told to stop is left to it.
        QList<QPointer<yvChildrenWidget_FirmewareUpdate>> interrupted;
        for (yvChildrenWidget_FirmewareUpdate *window : running)
            if (window->interruptForSessionEnd())
                interrupted << window;
        // An interrupted upgrade may report before interruptForSessionEnd() returns;
        // upgradeEnded() then runs inside the loop above, still in the Waiting stage, and may
        // already have called quitNow().
        if (m_stage != Stage::Waiting)
            return; // every upgrade ended at once
        m_interrupted = interrupted;
        // Also false for an empty list, when no window agreed to be interrupted: there is no
        // report to wait for, so the second wait is skipped.
        if (!interruptedRunning()) {
            quitNow();
            return;
        }
        m_stage = Stage::Interrupting;
        m_timer.start(m_timings.interruptMs);
        return;
    }
    // An interrupted upgrade has not reported: its window goes, and with it
    // the engine it opened, whose stop still leaves the device's text mode
    // (a device that must not be told to stop is sent nothing).
    for (yvChildrenWidget_FirmewareUpdate *window : running) {
        if (m_interrupted.contains(window))
            YV_LOG(2, "the interrupted firmware upgrade did not report in time; its window is closed");
        // Deleting the window emits destroyed, which would run upgradeEnded() and could quit while
        // this loop still has windows to handle.
        disconnect(window, nullptr, this, nullptr);
        delete window;
    }
    quitNow();
}

void ShutdownEventFilter::quitNow()
{
    // Set before m_quit(), so upgrade signals that arrive while the program ends are ignored and
    // do not quit again.
    m_stage = Stage::Quitting;
    m_timer.stop();
    m_quit();
}
