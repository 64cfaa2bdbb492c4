// Tolvane's entry: configuration and translations, one instance per user,
// the main window placed on the screen, and the event loop.
#include "core/app/shutdowneventfilter.h"
#include "core/app/singleinstance.h"
#include "core/app/tolvane.h"
#include "core/app/windowplacement.h"
#include "core/logger.h"
#include "core/runconfig.h"
#include "core/startuptrace.h"
#include "core/translations.h"
#include "navigation/menuresources.h"
#include "platform/fontconfig.h"
#include "platform/session.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <memory>

namespace {
void activateMainWindow(Tolvane *window)
{
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWindow *handle = window->windowHandle())
        handle->requestActivate();
    YV_LOG(4, "main window activated by another start");
}
} // namespace

int main(int argc, char *argv[])
{
    startuptrace::mark("main entered");
    // The system's font configuration is read while the application object
    // connects to the display; the font warmer below goes on from there.
    const std::shared_future<void> fontConfiguration = platform::startReadingFontConfiguration();
    platform::setApplicationIdentity(QStringLiteral("TolvaneSingletonIcon"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    startuptrace::mark("application object");

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPointSizeF(font.pointSizeF() * app.devicePixelRatio());
    QGuiApplication::setFont(font);
    // Matching the font through fontconfig takes several milliseconds; do it
    // on a worker while the configuration, translations and single-instance
    // check run, so the first text the window measures finds it ready.
    std::unique_ptr<QThread, void (*)(QThread *)> fontWarmer(
        QThread::create([font, fontConfiguration] {
            fontConfiguration.wait();
            QFontMetrics(font).height();
        }),
        [](QThread *t) {
            t->wait();
            delete t;
        });
    fontWarmer->start();
    startuptrace::mark("application font");

    RunConfig config;
    if (!yvSVC_readConfig(config, QString())) {
        yvSVC_defaultConfig(config);
        if (yvSVC_writeConfig())
            yvSVC_readConfig(config, QString());
    }
    if (config.language == 0) {
        config.language = quint8(yvSVC_systemLanguage());
        yvSVC_setLanguage(config.language);
        yvSVC_writeConfig();
    }
    startuptrace::mark("config.ini read");
    yvSVC_loadTranslations(config.language, QString());
    startuptrace::mark("translations loaded");

    ShutdownEventFilter shutdownFilter;

    // One instance per user. Only an instance that answers is "already
    // running"; a socket that cannot be had for any other reason must not
    // keep the program from starting (it then runs without the check and
    // says so in the log once it is open).
    const QString key = singleInstanceSocketPath();
    QString singleInstanceProblem;
    SingleInstanceServer server;
    if (key.isEmpty()) {
        singleInstanceProblem = QStringLiteral("no private folder for the single-instance socket");
    } else {
        if (singleInstanceNotifyRunning(key, 500))
            return 0;
        if (!server.listen(key)) {
            // Another start may have begun listening since the probe.
            if (singleInstanceNotifyRunning(key, 500)) {
                QMessageBox::warning(nullptr, yvSVC_translate(QStringLiteral("Warring")),
                                     yvSVC_translate(QStringLiteral("The application is already running!")),
                                     QMessageBox::Ok);
                return 0;
            }
            singleInstanceProblem = QStringLiteral("cannot listen on %1 (%2)").arg(key, server.errorString());
        }
    }

    startuptrace::mark("single-instance check");
    Tolvane window;
    startuptrace::mark("main window built");
    if (!singleInstanceProblem.isEmpty())
        YV_LOG(2, "%s; running without the single-instance check",
               singleInstanceProblem.toLocal8Bit().constData());
    QScreen *primary = QGuiApplication::primaryScreen();
    const QRect available = primary ? primary->availableGeometry() : fallbackScreenArea();
    if (shouldCentreWindow(available, quint32(config.appWidth), quint32(config.appHeight)))
        window.move(centredTopLeft(available, window.frameGeometry().size()));
    QApplication::setWindowIcon(config.softwareIcon.isEmpty() ? resourceIcon(QStringLiteral(":/icon"))
                                                              : QIcon(config.softwareIcon));
    QObject::connect(&server, &SingleInstanceServer::activationRequested, &window,
                     [&window] { activateMainWindow(&window); });
    window.show();
    startuptrace::mark("main window shown");
    return app.exec();
}
