// Brantel's entry: configuration and log as Tolvane's tool, translations,
// the window centred on the primary screen, and the event loop. The HID list
// thread the window starts is stopped before the program ends.
#include "core/logger.h"
#include "core/translations.h"
#include "platform/session.h"
#include "tools/brantel/brantel.h"
#include "tools/brantel/hidlist.h"
#include "tools/common/toolstartup.h"

#include <QApplication>
#include <QIcon>

namespace {

int qMain(int argc, char **argv)
{
    platform::setApplicationIdentity(QStringLiteral("BrantelSingletonIcon"));
    toolcommon::setToolHighDpiAttributes();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("brantel"));

    RunConfig config;
    toolcommon::readToolRunConfig(config);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon")));
    toolcommon::startToolLogger(QStringLiteral("Brantel Tool"), config.logLevel);
    toolcommon::setToolApplicationFont();
    Logger::log(Logger::instance(), 3, __LINE__, "qMain", "appRunConfigs.language = %d", int(config.language));
    yvSVC_loadTranslations(config.language, QStringLiteral("Marwick"));

    // The end of the session (SIGTERM, SIGHUP, SIGINT) ends the event loop,
    // so the window closes its device as on a normal exit.
    platform::installSessionEndHandler(&app, [] { QCoreApplication::quit(); });

    const QRect area = toolcommon::toolScreenArea();
    int result = 0;
    {
        brantel::Brantel window;
        window.move(toolcommon::centredTopLeft(area, window.geometry().size()));
        window.show();
        result = app.exec();
    }
    brantel::stopHidMonitor();
    Logger::instance()->stop();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    return qMain(argc, argv);
}
