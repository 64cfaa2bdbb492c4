#include "core/app/shutdowneventfilter.h"

#include "core/logger.h"
#include "platform/session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>

ShutdownEventFilter::ShutdownEventFilter(QObject *parent) : QObject(parent)
{
    platform::installSessionEndHandler(this, [] {
        YV_LOG(3, "session end requested");
        QCoreApplication::quit();
    });
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, this,
                         [](QSessionManager &) { QCoreApplication::quit(); });
    }
}
