// Coroway's entry: Tolvane's configuration for the language and log level,
// the log, the font and translations, then the window centred on the
// primary screen. There is no single-instance check. The two arguments that
// Tolvane's Tools popup passes are not read.
#include "core/logger.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "platform/session.h"
#include "tools/common/toolstartup.h"
#include "tools/coroway/coroway.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    platform::setApplicationIdentity(QStringLiteral("CorowaySingletonIcon"));
    toolcommon::setToolHighDpiAttributes();
    QApplication app(argc, argv);

    RunConfig config;
    toolcommon::readToolRunConfig(config);

    const QIcon icon(QStringLiteral(":/icon"));
    QApplication::setWindowIcon(icon);
    toolcommon::startToolLogger(QStringLiteral("Settings Manual"), config.logLevel);
    if (icon.isNull())
        YV_LOG(3, "icon is null!");
    YV_LOG(3, "appRunConfigs.language = %d", int(config.language));
    toolcommon::setToolApplicationFont();
    yvSVC_loadTranslations(config.language, QStringLiteral("Coroway"));

    const QRect area = toolcommon::toolScreenArea();
    coroway::Coroway window;
    window.move(toolcommon::centredTopLeft(area, window.geometry().size()));
    window.show();
    const int result = app.exec();
    Logger::instance()->stop();
    return result;
}
