// The three interface languages, the translation files and text wrapping.
#pragma once

#include <QFont>
#include <QString>
#include <QVector>

struct LanguageEntry
{
    QString code;
    int id;
    QString displayName;
};

const QVector<LanguageEntry> &LanguageTable();

void yvSVC_languageList(QVector<LanguageEntry> &out);
int yvSVC_systemLanguage();
void yvSVC_loadTranslations(int language, const QString &prefix = QString());
QString yvSVC_translate(const QString &text);
QString wrapTextToWidth(const QString &text, const QFont &font, int maxWidth);
