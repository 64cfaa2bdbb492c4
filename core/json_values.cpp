#include "core/json_values.h"

#include "core/logger.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

namespace {

// The value of a hexadecimal digit, or -1.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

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
        const int digit = c < 0x80 ? hexDigit(char(c)) : -1;
        if (digit < 0)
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

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Moves past the JSON string that starts at s[p] (a quote). With `out` the
// string's value is decoded into it, as the parser decodes it: UTF-8 runs
// and escapes, "\uXXXX" as one UTF-16 unit. False when the text ends first.
bool readString(const QByteArray &json, int &p, QString *out)
{
    const char *s = json.constData();
    const int n = json.size();
    ++p;
    int run = p;
    auto flush = [&](int to) {
        if (out && to > run)
            *out += QString::fromUtf8(s + run, to - run);
    };
    while (p < n) {
        const char c = s[p];
        if (c == '"') {
            flush(p);
            ++p;
            return true;
        }
        if (c != '\\') {
            ++p;
            continue;
        }
        flush(p);
        if (p + 1 >= n)
            return false;
        const char e = s[p + 1];
        p += 2;
        if (e == 'u') {
            if (p + 4 > n)
                return false;
            int code = 0;
            for (int i = 0; i < 4; ++i) {
                const int d = hexDigit(s[p + i]);
                if (d < 0)
                    return false;
                code = code * 16 + d;
            }
            p += 4;
            if (out)
                *out += QChar(ushort(code));
        } else if (out) {
            switch (e) {
            case 'b': *out += QLatin1Char('\b'); break;
            case 'f': *out += QLatin1Char('\f'); break;
            case 'n': *out += QLatin1Char('\n'); break;
            case 'r': *out += QLatin1Char('\r'); break;
            case 't': *out += QLatin1Char('\t'); break;
            default: *out += QLatin1Char(e); break;
            }
        }
        run = p;
    }
    return false;
}

// A container being read.
struct Frame
{
    bool object = false;
    bool tracked = false; // within the depth: names and positions are kept
    int begin = 0;        // its opening bracket
    int index = 0;        // arrays: position of the element being read
    QString name;         // tracked objects: name of the member being read
    // Tracked objects: the value of the latest member of each name.
    QHash<QString, std::pair<int, int>> latest;
};

} // namespace

QVector<ReplacedMember> replacedMembers(const QByteArray &json, int depth)
{
    QVector<ReplacedMember> found;
    const char *s = json.constData();
    const int n = json.size();
    std::vector<Frame> stack;
    enum class Want { Value, FirstElement, FirstMember, Member, Colon, Next };
    Want want = Want::Value;
    int p = 0;
    // A value [begin, p) has been read: its object notes it under the
    // member's name.
    auto ended = [&](int begin) {
        if (stack.empty())
            return false; // the top value: done
        Frame &f = stack.back();
        if (f.object && f.tracked)
            f.latest.insert(f.name, {begin, p});
        want = Want::Next;
        return true;
    };
    for (;;) {
        while (p < n && isSpace(s[p]))
            ++p;
        if (p >= n)
            break;
        const char c = s[p];
        if (want == Want::FirstElement || want == Want::FirstMember) {
            if (c == (want == Want::FirstElement ? ']' : '}')) {
                want = Want::Next; // closed below
            } else {
                want = want == Want::FirstElement ? Want::Value : Want::Member;
                continue;
            }
        }
        if (want == Want::Value) {
            const int begin = p;
            if (c == '{' || c == '[') {
                Frame f;
                f.object = c == '{';
                f.tracked = int(stack.size()) < depth && (stack.empty() || stack.back().tracked);
                f.begin = p;
                stack.push_back(std::move(f));
                ++p;
                want = c == '{' ? Want::FirstMember : Want::FirstElement;
                continue;
            }
            if (c == '"') {
                if (!readString(json, p, nullptr))
                    break;
            } else {
                while (p < n && !isSpace(s[p]) && s[p] != ',' && s[p] != ']' && s[p] != '}')
                    ++p;
                if (p == begin)
                    break;
            }
            if (!ended(begin))
                break;
            continue;
        }
        if (want == Want::Member) {
            if (c != '"' || stack.empty() || !stack.back().object)
                break;
            Frame &f = stack.back();
            QString name;
            if (!readString(json, p, f.tracked ? &name : nullptr))
                break;
            if (f.tracked) {
                const auto earlier = f.latest.constFind(name);
                if (earlier != f.latest.constEnd()) {
                    ReplacedMember member;
                    for (size_t i = 0; i + 1 < stack.size(); ++i) {
                        ReplacedMember::Step step;
                        if (stack[i].object)
                            step.name = stack[i].name;
                        else
                            step.index = stack[i].index;
                        member.path.append(step);
                    }
                    member.path.append(ReplacedMember::Step{name, -1});
                    member.begin = earlier->first;
                    member.end = earlier->second;
                    found.append(member);
                }
                f.name = name;
            }
            want = Want::Colon;
            continue;
        }
        if (want == Want::Colon) {
            if (c != ':')
                break;
            ++p;
            want = Want::Value;
            continue;
        }
        // Want::Next: a comma or the end of the container.
        if (stack.empty())
            break;
        Frame &f = stack.back();
        if (c == ',') {
            ++p;
            if (f.object) {
                want = Want::Member;
            } else {
                ++f.index;
                want = Want::Value;
            }
            continue;
        }
        if (c != (f.object ? '}' : ']'))
            break;
        ++p;
        const int begin = f.begin;
        stack.pop_back();
        if (!ended(begin))
            break;
    }
    // A replaced value holds the members replaced inside it: those are lost
    // with it and not told apart.
    std::sort(found.begin(), found.end(),
              [](const ReplacedMember &a, const ReplacedMember &b) { return a.begin < b.begin; });
    QVector<ReplacedMember> outer;
    int coveredTo = -1;
    for (const ReplacedMember &member : qAsConst(found)) {
        if (member.begin < coveredTo)
            continue;
        outer.append(member);
        coveredTo = member.end;
    }
    return outer;
}

QByteArray compactSlice(const QByteArray &json, int begin, int end, int most)
{
    QByteArray out;
    begin = std::max(begin, 0);
    end = std::min(end, json.size());
    bool inString = false;
    for (int p = begin; p < end && out.size() < most; ++p) {
        const char c = json.at(p);
        if (inString) {
            out += c;
            if (c == '\\' && p + 1 < end)
                out += json.at(++p);
            else if (c == '"')
                inString = false;
        } else if (!isSpace(c)) {
            out += c;
            inString = c == '"';
        }
    }
    return out.left(most);
}

} // namespace yvjson
