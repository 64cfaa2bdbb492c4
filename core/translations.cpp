/*
 * Keeps one process-wide translator, swaps the language file it holds, looks texts up through Qt
 * and wraps texts to a pixel width. The ids 1, 2 and 3 in the language table are also what the
 * system lookup returns and what the loader switches on, so a new language has to be added in all
 * three places.
 */
#include "core/translations.h"

#include "core/logger.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QTranslator>

namespace {
QTranslator &translator()
{
    static QTranslator instance;
    return instance;
}
} // namespace

const QVector<LanguageEntry> &LanguageTable()
{
    static const QVector<LanguageEntry> table{
        {QStringLiteral("zh"), 1, QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87")},
        {QStringLiteral("en"), 2, QStringLiteral("English")},
        // A Latin capital P followed by the Cyrillic letters of "усский".
        {QStringLiteral("ru"), 3, QString::fromUtf8("P\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9")},
    };
    return table;
}

void yvSVC_languageList(QVector<LanguageEntry> &out)
{
    // Appends without clearing, so a list passed in twice ends up with six entries.
    for (const LanguageEntry &entry : LanguageTable())
        out.append(entry);
}

int yvSVC_systemLanguage()
{
    switch (QLocale::system().language()) {
    case QLocale::Chinese:
        return 1;
    case QLocale::Russian:
        return 3;
    default:
        return 2;
    }
}

void yvSVC_loadTranslations(int language, const QString &prefix)
{
    // The old translator comes out first: if the new file is missing or does not load, texts fall
    // back to their source instead of staying in the previous language.
    QCoreApplication::removeTranslator(&translator());
    QString name;
    switch (language) {
    case 1:
        name = QStringLiteral("ch.ts.qm");
        break;
    case 3:
        name = QStringLiteral("ru.ts.qm");
        break;
    // Id 0 lands here too, so following the system means passing the result of
    // yvSVC_systemLanguage instead.
    default:
        name = QStringLiteral("en.ts.qm");
        break;
    }
    // Prefix "abc" with language 3 gives "abc_ru.ts.qm".
    if (!prefix.isEmpty())
        name = prefix + QLatin1Char('_') + name;
    const QString path = platform::applicationFolder() + QStringLiteral("/translations/") + name;
    if (QFileInfo::exists(path)) {
        if (translator().load(path))
            QCoreApplication::installTranslator(&translator());
        else
            YV_LOG(1, "Translation Load failed!");
    } else {
        YV_LOG(1, "The translation file does not exist, %s!", path.toLatin1().constData());
    }
}

QString yvSVC_translate(const QString &text)
{
    const QByteArray source = text.toLatin1();
    const QString translated = QCoreApplication::translate("Common", source.constData());
    // No translation: give the caller's own text back, not its Latin-1 bytes
    // read again as UTF-8.
    if (translated == QString::fromUtf8(source))
        return text;
    return translated;
}

QString wrapTextToWidth(const QString &text, const QFont &font, int maxWidth)
{
    const QFontMetrics metrics(font);
    const QStringList words = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    QString result;
    QString current;
    for (const QString &word : words) {
        QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A single word wider than maxWidth keeps its own line uncut; without the emptiness test
        // it would be preceded by a blank line.
        if (metrics.horizontalAdvance(candidate) > maxWidth && !current.isEmpty()) {
            result += current + QLatin1Char('\n');
            candidate = word;
        }
        current = candidate;
    }
    if (!current.isEmpty())
        result += current;
    return result;
}
