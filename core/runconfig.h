// The run configuration kept in config.ini: branding, language, log level,
// zoom, the serial parameter sets and HID vendor IDs the finder tries, and
// the window size. One published copy per process, used on the GUI thread.
#pragma once

#include <QString>
#include <QVector>

struct SerialDataFormat
{
    QString name;
    quint8 dataBits = 8;
    quint8 stopBits = 0; // 0 one, 1 one and a half, 2 two
    quint8 parity = 0;   // 0 none, 1 even, 2 odd, 3 mark, 4 space
};

struct RunConfig
{
    QString logo;
    QString softwareName;
    QString softwareIcon;
    quint8 language = 0; // 0 follow the system, 1 zh, 2 en, 3 ru
    quint8 logLevel = 4;
    int zoom = 100;
    QVector<int> baudrates;
    QVector<SerialDataFormat> dataFormats;
    QVector<int> hidVids;
    int appWidth = 0;  // 0 automatic, -1 maximized
    int appHeight = 0; // 0 automatic, -1 maximized
};

struct ConfigKeyEntry
{
    QString prefix;
    QString key;
    int kind; // 0 text, 1 decimal number, 2 comma-separated list
};

// The fifteen frame formats, the twenty-two baud rates and the ten keys of
// config.ini, in the order the finder tries them and the writer writes them.
const QVector<SerialDataFormat> &SerialFormatTable();
const QVector<int> &BaudRateTable();
const QVector<ConfigKeyEntry> &ConfigKeyTable();

// The largest config.ini that is read.
constexpr qint64 kConfigMaxBytes = 10485760;

void yvSVC_getConfig(RunConfig &out);
void yvSVC_setLanguage(int language);
void yvSVC_setZoom(int percent);
void yvSVC_setAppSize(int width, int height);
bool yvSVC_defaultConfig(RunConfig &config);
bool yvSVC_readConfig(RunConfig &config, QString path = QString());
// Reads config.ini into the caller's copy only: what is published (the
// language and zoom the program runs with) stays as it is.
bool yvSVC_readConfigFile(RunConfig &config, QString path = QString());
bool yvSVC_writeConfig();

// The standard file: data folder + "/config/config.ini".
QString yvSVC_configFilePath();

// Parses the text of a config.ini into config (reset first, fallbacks
// applied); the reader uses it after the size and open checks.
void yvSVC_parseConfigText(const QByteArray &text, RunConfig &config);
