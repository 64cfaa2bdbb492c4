/*
 * Parses, holds and saves the program's settings. Text is handled line by line: the target is
 * reset, recognised lines overwrite single fields, and fallbacks then replace what is still empty
 * or out of range. One process-wide RunConfig holds the settings in force; yvSVC_readConfig and
 * yvSVC_defaultConfig replace it, the setters change single fields, and yvSVC_getConfig copies it
 * out. Setters do not touch the disk, so a change lasts only once yvSVC_writeConfig has run.
 * Reading and writing share ConfigKeyTable, so a new key needs a row there and a branch on both
 * sides.
 */
#include "core/runconfig.h"

#include "core/logger.h"
#include "core/paths.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// files initialise their globals.
RunConfig &published()
{
    static RunConfig config;
    return config;
}

std::mutex &writeMutex()
{
    static std::mutex mutex;
    return mutex;
}

const QVector<int> &defaultVids()
{
    static const QVector<int> vids{0x114D, 0x0525, 0x0461};
    return vids;
}

// The starting point of a parse. Empty strings and lists mean "not set" and are what
// applyFallbacks looks for; a failed read leaves the caller with exactly these values.
void resetConfig(RunConfig &config)
{
    config.logo.clear();
    config.softwareName.clear();
    config.softwareIcon.clear();
    config.language = 0;
    config.logLevel = 4;
    config.zoom = 100;
    config.baudrates.clear();
    config.dataFormats.clear();
    config.hidVids.clear();
    config.appWidth = 0;
    config.appHeight = 0;
}

bool isFile(const QString &path)
{
    QFileInfo info(path);
    return info.exists() && info.isFile();
}

// The inverse of the Language branch in applyLine. Language 0 gives an empty text, and since an
// empty value is ignored on reading, it comes back as 0.
const char *languageCode(int language)
{
    switch (language) {
    case 1:
        return "zh";
    case 2:
        return "en";
    case 3:
        return "ru";
    default:
        return "";
    }
}

void applyLine(const QString &line, RunConfig &config)
{
    if (line.size() < 5)
        return;
    const auto &keys = ConfigKeyTable();
    int which = -1;
    for (int i = 0; i < keys.size(); ++i) {
        // The first matching row wins, so a line sets at most one key.
        if (line.contains(keys[i].prefix)) {
            which = i;
            break;
        }
    }
    if (which < 0)
        return;
    const int p = keys[which].prefix.size();
    const int close = line.indexOf(QLatin1Char(']'), p);
    if (close < 0)
        return;
    // For "[ZOOM]:[125]" the prefix is 8 characters long and the closing bracket is at index 11,
    // which leaves the three characters "125". The first "]" after the prefix ends the value, so a
    // value cannot contain one.
    const QString value = line.mid(p, close - p);
    // An empty value keeps what resetConfig put there.
    if (value.isEmpty())
        return;

    const QString app = platform::applicationFolder();
    const QString &key = keys[which].key;
    if (key == QLatin1String("Logo")) {
        // The file stores paths relative to the application folder; yvSVC_writeConfig strips this
        // prefix again.
        config.logo = app + QLatin1Char('/') + value;
    } else if (key == QLatin1String("SoftwareIcon")) {
        config.softwareIcon = app + QLatin1Char('/') + value;
    } else if (key == QLatin1String("SoftwareName")) {
        config.softwareName = value;
    } else if (key == QLatin1String("Language")) {
        if (value == QLatin1String("zh"))
            config.language = 1;
        else if (value == QLatin1String("en"))
            config.language = 2;
        else if (value == QLatin1String("ru"))
            config.language = 3;
    } else if (key == QLatin1String("LogLevel")) {
        // Only the low byte is kept: 258 becomes 2. Text that is not a number gives 0, which
        // applyFallbacks turns into 4.
        config.logLevel = quint8(value.toUInt() & 0xFF);
    } else if (key == QLatin1String("ZOOM")) {
        config.zoom = int(value.toUInt());
    } else if (key == QLatin1String("APPSIZE")) {
        const QStringList parts = value.split(QLatin1Char('*'), Qt::KeepEmptyParts);
        // "1280*720" gives 1280 and 720, while "1280" alone has one part and sets both to 0.
        if (parts.size() == 2) {
            config.appWidth = int(parts[0].toUInt());
            config.appHeight = int(parts[1].toUInt());
        } else {
            config.appWidth = 0;
            config.appHeight = 0;
        }
    } else if (key == QLatin1String("Baudrate")) {
        for (const QString &part : value.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
            const int rate = int(part.toUInt());
            // Text that is not a number converts to 0, which the table does not contain, so
            // "9600,abc,115200" yields 9600 and 115200 in file order.
            if (BaudRateTable().contains(rate))
                config.baudrates.append(rate);
        }
    } else if (key == QLatin1String("D_S_C")) {
        for (const QString &part : value.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
            for (const SerialDataFormat &format : SerialFormatTable()) {
                // Names must match exactly; an unknown one adds nothing.
                if (format.name == part) {
                    config.dataFormats.append(format);
                    break;
                }
            }
        }
    } else if (key == QLatin1String("HIDVID")) {
        for (QString part : value.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
            if (part.startsWith(QLatin1String("0x")) || part.startsWith(QLatin1String("0X")))
                part = part.mid(2);
            // The digits are read as hexadecimal with or without the prefix: "0x461" and "461"
            // both give 1121.
            config.hidVids.append(int(part.toUInt(nullptr, 16)));
        }
    }
}

// Has to run after the last line, because only then does an empty field mean that the file set
// nothing usable.
void applyFallbacks(RunConfig &config)
{
    // A configured picture that does not exist is replaced by a built-in resource. When ":/pelmo"
    // is saved and read back, it gets the application folder in front, fails this test and ends up
    // as ":/pelmo" again.
    if (config.logo.isEmpty() || !isFile(config.logo))
        config.logo = QStringLiteral(":/pelmo");
    if (config.softwareName.isEmpty())
        config.softwareName = QStringLiteral("Tolvane");
    if (config.softwareIcon.isEmpty() || !isFile(config.softwareIcon))
        config.softwareIcon = QStringLiteral(":/icon");
    if (config.baudrates.isEmpty())
        config.baudrates = BaudRateTable();
    if (config.dataFormats.isEmpty())
        config.dataFormats = SerialFormatTable();
    if (config.logLevel == 0)
        config.logLevel = 4;
    if (config.hidVids.isEmpty())
        config.hidVids = defaultVids();
    // A zoom of 0 would give fonts of no size; keep the range the Settings
    // popup offers.
    if (config.zoom < 50 || config.zoom > 200)
        config.zoom = 100;
}

} // namespace

// In each row the first number repeats the name's first digit, the second is 0 for a middle 1 and
// 2 for a middle 2, and the last is 0, 1, 2, 3 or 4 for N, E, O, M or S. The configuration file
// stores only the name, so renaming a row makes saved files lose that format.
const QVector<SerialDataFormat> &SerialFormatTable()
{
    static const QVector<SerialDataFormat> table{
        {QStringLiteral("8_1_N"), 8, 0, 0}, {QStringLiteral("8_1_E"), 8, 0, 1},
        {QStringLiteral("8_1_O"), 8, 0, 2}, {QStringLiteral("8_1_S"), 8, 0, 4},
        {QStringLiteral("8_1_M"), 8, 0, 3}, {QStringLiteral("7_2_N"), 7, 2, 0},
        {QStringLiteral("7_1_N"), 7, 0, 0}, {QStringLiteral("7_1_E"), 7, 0, 1},
        {QStringLiteral("7_2_E"), 7, 2, 1}, {QStringLiteral("7_1_O"), 7, 0, 2},
        {QStringLiteral("7_2_O"), 7, 2, 2}, {QStringLiteral("7_1_S"), 7, 0, 4},
        {QStringLiteral("7_2_S"), 7, 2, 4}, {QStringLiteral("7_1_M"), 7, 0, 3},
        {QStringLiteral("7_2_M"), 7, 2, 3},
    };
    return table;
}

// Serves both as the filter for configured rates and as the list used when none is configured.
const QVector<int> &BaudRateTable()
{
    static const QVector<int> table{9600,   115200, 57600,  38400,  19200,  4800,   2400,   1200,
                                    600,    300,    460800, 14400,  128000, 192000, 256000, 320000,
                                    384000, 512000, 576000, 691200, 806400, 921600};
    return table;
}

// Row order is also the order of the lines in the saved file. The key texts must equal those
// compared in applyLine and yvSVC_writeConfig, while the prefix is what stands in the file,
// opening bracket included.
const QVector<ConfigKeyEntry> &ConfigKeyTable()
{
    static const QVector<ConfigKeyEntry> table{
        {QStringLiteral("[Logo]:["), QStringLiteral("Logo"), 0},
        {QStringLiteral("[SoftwareName]:["), QStringLiteral("SoftwareName"), 0},
        {QStringLiteral("[SoftwareIcon]:["), QStringLiteral("SoftwareIcon"), 0},
        {QStringLiteral("[Language]:["), QStringLiteral("Language"), 0},
        {QStringLiteral("[LogLevel]:["), QStringLiteral("LogLevel"), 1},
        {QStringLiteral("[Baudrate]:["), QStringLiteral("Baudrate"), 2},
        {QStringLiteral("[D_S_C]:["), QStringLiteral("D_S_C"), 2},
        {QStringLiteral("[HIDVID]:["), QStringLiteral("HIDVID"), 2},
        {QStringLiteral("[ZOOM]:["), QStringLiteral("ZOOM"), 1},
        {QStringLiteral("[APPSIZE]:["), QStringLiteral("APPSIZE"), 0},
    };
    return table;
}

QString yvSVC_configFilePath()
{
    return yvSVC_basePath() + QStringLiteral("/config/config.ini");
}

// The caller gets a snapshot; later setter calls do not reach it.
void yvSVC_getConfig(RunConfig &out)
{
    out = published();
}

void yvSVC_setLanguage(int language)
{
    published().language = quint8(language);
}

void yvSVC_setZoom(int percent)
{
    // Stored as given. The range of 50 to 200 is applied only when a file is parsed, so 300 would
    // be saved and then read back as 100.
    published().zoom = percent;
}

void yvSVC_setAppSize(int width, int height)
{
    published().appWidth = width;
    published().appHeight = height;
}

bool yvSVC_defaultConfig(RunConfig &config)
{
    // Relative, as in the file; a save followed by a read puts the application folder in front.
    config.logo = QStringLiteral("logo/logo.png");
    config.softwareName = QStringLiteral("Tolvane");
    config.softwareIcon = QStringLiteral("ico/task.ico");
    config.language = 0;
    config.logLevel = 2;
    config.zoom = 100;
    config.baudrates = BaudRateTable();
    config.dataFormats = SerialFormatTable();
    config.hidVids = defaultVids();
    config.appWidth = 0;
    config.appHeight = 0;
    // Besides filling the caller's object, this replaces the settings in force.
    published() = config;
    return true;
}

void yvSVC_parseConfigText(const QByteArray &text, RunConfig &config)
{
    resetConfig(config);
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf('\n', start);
        // Without a final line break the rest of the text is the last line. For "ab\ncd" the lines
        // span 0 to 3 and 3 to 5, so start moves forward on each pass and the loop ends.
        end = end < 0 ? text.size() : end + 1; // the line end belongs to the line
        QByteArray raw = text.mid(start, end - start);
        const int nul = raw.indexOf('\0');
        // A NUL cuts off only the rest of its own line; the next line still starts at end.
        if (nul >= 0)
            raw.truncate(nul);
        applyLine(QString::fromUtf8(raw), config);
        start = end;
    }
    applyFallbacks(config);
}

bool yvSVC_readConfigFile(RunConfig &config, QString path)
{
    resetConfig(config);
    if (path.isEmpty())
        path = yvSVC_configFilePath();
    QFileInfo info(path);
    // A missing file is reported by the return value alone, without a log entry.
    if (!info.exists())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        YV_LOG(2, "open %s failed!", path.toLatin1().constData());
        return false;
    }
    if (file.size() > kConfigMaxBytes) {
        YV_LOG(2, "%s file abnormal!", path.toLatin1().constData());
        return false;
    }
    // Read one byte beyond the limit so a file that grew after the size
    // check is still refused rather than read in part.
    QByteArray text = file.read(kConfigMaxBytes + 1);
    file.close();
    if (text.size() > kConfigMaxBytes) {
        resetConfig(config);
        YV_LOG(2, "%s file abnormal!", path.toLatin1().constData());
        return false;
    }
    yvSVC_parseConfigText(text, config);
    return true;
}

bool yvSVC_readConfig(RunConfig &config, QString path)
{
    if (!yvSVC_readConfigFile(config, path))
        return false;
    // Reached only after a successful read, so a failure leaves the settings in force untouched
    // even though the caller's object has been reset.
    published() = config;
    return true;
}

bool yvSVC_writeConfig()
{
    // Held for the whole save, so two threads cannot write the file at the same time.
    std::lock_guard<std::mutex> lock(writeMutex());
    const QString folder = yvSVC_basePath() + QStringLiteral("/config");
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    // Must stay the file that yvSVC_configFilePath names, or saved settings would not be read
    // back.
    const QString path = folder + QStringLiteral("/config.ini");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        YV_LOG(2, "open %s failed!", path.toLatin1().constData());
        return false;
    }

    const RunConfig &config = published();
    const QString appPrefix = platform::applicationFolder() + QLatin1Char('/');
    QString out;
    for (const ConfigKeyEntry &entry : ConfigKeyTable()) {
        QString value;
        if (entry.key == QLatin1String("Logo")) {
            value = config.logo;
            // Undoes the prefixing in applyLine: with the application in /opt/app,
            // "/opt/app/logo/a.png" is saved as "logo/a.png". Left in, the folder would be put in
            // front twice on the next read.
            value.remove(appPrefix, Qt::CaseSensitive);
        } else if (entry.key == QLatin1String("SoftwareIcon")) {
            value = config.softwareIcon;
            value.remove(appPrefix, Qt::CaseSensitive);
        } else if (entry.key == QLatin1String("SoftwareName")) {
            value = config.softwareName;
        } else if (entry.key == QLatin1String("Language")) {
            value = QLatin1String(languageCode(config.language));
        } else if (entry.key == QLatin1String("LogLevel")) {
            value = QString::number(config.logLevel);
        } else if (entry.key == QLatin1String("Baudrate")) {
            QStringList parts;
            for (int rate : config.baudrates)
                parts << QString::number(rate);
            value = parts.join(QLatin1Char(','));
        } else if (entry.key == QLatin1String("D_S_C")) {
            QStringList parts;
            for (const SerialDataFormat &format : config.dataFormats)
                parts << format.name;
            value = parts.join(QLatin1Char(','));
        } else if (entry.key == QLatin1String("HIDVID")) {
            QStringList parts;
            for (int vid : config.hidVids)
                parts << QStringLiteral("0x") + QString::number(uint(vid), 16);
            value = parts.join(QLatin1Char(','));
        } else if (entry.key == QLatin1String("ZOOM")) {
            value = QString::number(uint(config.zoom));
        } else if (entry.key == QLatin1String("APPSIZE")) {
            value = QString::number(uint(config.appWidth)) + QLatin1Char('*') +
                    QString::number(uint(config.appHeight));
        }
        // The prefix already contains the opening bracket, so only the closing one is added, as in
        // "[ZOOM]:[100]". The blank line after it is under five characters and is skipped on
        // reading.
        out += entry.prefix + value + QStringLiteral("]\n\n");
    }
    const QByteArray bytes = out.toUtf8();
    // The comparison uses the UTF-8 length, which exceeds the character count for non-ASCII names.
    // QSaveFile replaces the old file only in commit, so a short write or a failed commit leaves
    // the previous configuration in place.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        YV_LOG(2, "write %s failed!", path.toLatin1().constData());
        return false;
    }
    return true;
}
