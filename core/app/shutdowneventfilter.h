// Ends the event loop when the desktop session ends (log-off, shutdown,
// SIGTERM/SIGHUP/SIGINT), the same way as closing the window but without the
// close question.
#pragma once

#include <QObject>

class ShutdownEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownEventFilter(QObject *parent = nullptr);
};
