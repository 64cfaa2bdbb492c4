#include "core/json_values.h"

#include "core/logger.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YV_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define YV_LEAK_CHECKED 1
#endif
#ifdef YV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace yvjson {

ReadResult readBounded(const QString &path, qint64 maxBytes, QByteArray &out, const char *function)
{
    out.clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return ReadResult::OpenFailed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::OpenFailed;
    // Read in pieces until the end or one byte past the limit, so that a
    // file that grows (or reports no size, like a pipe) is still caught
    // without reserving the whole limit for every small file.
    QByteArray bytes;
    while (bytes.size() <= maxBytes) {
        const QByteArray piece = file.read(std::min<qint64>(65536, maxBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    file.close();
    if (bytes.size() > maxBytes) {
        Logger::log(Logger::instance(), 2, __LINE__, function, "File %s is larger than %lld bytes!",
                    path.toUtf8().constData(), static_cast<long long>(maxBytes));
        return ReadResult::TooLarge;
    }
    out = bytes;
    return ReadResult::Ok;
}

QJsonDocument parseDocument(const QByteArray &bytes)
{
#ifdef YV_LEAK_CHECKED
    // Qt 5.15's parser loses the container value of a member that a later
    // member of the same name replaces (a small leak inside Qt for input
    // with duplicate keys). Leak-checked builds do not count Qt's own
    // allocations here, so that the program's own are still checked.
    __lsan_disable();
    QJsonDocument document = QJsonDocument::fromJson(bytes);
    __lsan_enable();
    return document;
#else
    return QJsonDocument::fromJson(bytes);
#endif
}

QString text(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

uint8_t flag(const QJsonValue &value)
{
    return value.isBool() && value.toBool() ? 1 : 0;
}

bool integral(const QJsonValue &value, qint64 &out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return false;
    out = qint64(d);
    return true;
}

int32_t i32(const QJsonValue &value)
{
    qint64 n = 0;
    if (!integral(value, n) || n < INT32_MIN || n > INT32_MAX)
        return 0;
    return int32_t(n);
}

bool u32Strict(const QJsonValue &value, uint32_t &out)
{
    qint64 n = 0;
    if (!integral(value, n) || n < INT32_MIN || n > qint64(UINT32_MAX))
        return false;
    out = uint32_t(n);
    return true;
}

uint32_t u32(const QJsonValue &value)
{
    uint32_t n = 0;
    return u32Strict(value, n) ? n : 0;
}

bool hexText(const QString &text, uint32_t &out)
{
    int start = 0;
    if (text.size() >= 2 && text[0] == QLatin1Char('0') &&
        (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
        start = 2;
    if (start >= text.size())
        return false;
    quint64 value = 0;
    for (int i = start; i < text.size(); ++i) {
        const ushort c = text[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + quint64(digit);
        if (value > quint64(INT32_MAX))
            return false;
    }
    out = uint32_t(value);
    return true;
}

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    std::sort(keys.begin(), keys.end()); // QString's operator< compares UTF-16 code units
    return keys;
}

QString firstKey(const QJsonObject &object)
{
    const QStringList keys = sortedKeys(object);
    return keys.isEmpty() ? QString() : keys.first();
}

} // namespace yvjson
