/*
 * Collects independent start-up steps for a tool program, from settings and log to font and window
 * position. The high-DPI attributes come before the application object; the font and the screen
 * area need it to exist.
 */
#include "tools/common/toolstartup.h"

#include "core/logger.h"
#include "core/paths.h"
#include "core/translations.h"
#include "platform/folders.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QScreen>

namespace toolcommon {

QRect fallbackToolScreenArea()
{
    // The corner-point constructor counts both corners as inside, hence 819 and 579 for 820 x 580.
    return QRect(QPoint(0, 0), QPoint(819, 579));
}

void setToolHighDpiAttributes()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

QString toolConfigPath()
{
    const QString base = yvSVC_basePath();
    // Comparing as QDir rather than as text lets different spellings of one folder match.
    // cleanPath then folds the "..", so "/opt/t/program" leads to "/opt/t/config/config.ini".
    if (QDir(base) == QDir(platform::applicationFolder()))
        return QDir::cleanPath(base + QStringLiteral("/../config/config.ini"));
    return base + QStringLiteral("/config/config.ini");
}

bool readToolRunConfig(RunConfig &config)
{
    if (yvSVC_readConfig(config, toolConfigPath())) {
        if (config.language == 0)
            config.language = quint8(yvSVC_systemLanguage());
        return true;
    }
    config.language = 1;
    config.logLevel = 2;
    return false;
}

void startToolLogger(const QString &name, int level)
{
    Logger::instance()->init(yvSVC_basePath(), name);
    Logger::instance()->setLevel(level);
}

void setToolApplicationFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPointSizeF(font.pointSizeF() * qApp->devicePixelRatio());
    QGuiApplication::setFont(font);
}

QRect toolScreenArea()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : fallbackToolScreenArea();
}

QPoint centredTopLeft(const QRect &area, const QSize &windowSize)
{
    // For the fallback area the centre is (409, 289). A window of 800x600 then lands at (409 -
    // 399, 289 - 299) = (10, -10), so a window taller than the area starts above it.
    const int cx = (area.left() + area.right()) / 2;
    const int cy = (area.top() + area.bottom()) / 2;
    return QPoint(cx - (windowSize.width() - 1) / 2, cy - (windowSize.height() - 1) / 2);
}

} // namespace toolcommon
