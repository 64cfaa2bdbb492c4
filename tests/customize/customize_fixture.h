// What the tests of the custom-setting pages share: a private application
// folder with the test catalogue (tests/data/customize), and a stand-in for
// the parameter editor with the signals and slots the pages are wired to.
#pragma once

#include "testsupport.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace customizetest {

inline QString dataDir()
{
    return testsupport::sourceDir() + "/tests/data/customize";
}

// The application folder gets the test catalogue and the build's compiled
// translations. Call before the JSON model is first used.
inline void installCatalogue(const testsupport::TempAppFolder &folder)
{
    testsupport::copyApplicationFolder(dataDir() + "/json", folder.app() + "/json");
    testsupport::copyApplicationFolder(testsupport::buildAppDir() + "/translations", folder.app() + "/translations");
}

// Rows of a tab-separated fixture file, comment lines ("#") left out.
inline QList<QStringList> readTable(const QString &name)
{
    QList<QStringList> rows;
    QFile file(dataDir() + "/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            rows << QString::fromUtf8(line).split(QLatin1Char('\t'));
    return rows;
}

} // namespace customizetest

// The parameter editor as the pages see it.
class StubEditor : public QObject
{
    Q_OBJECT
public:
    int custChanges = 0;
    int cust4Changes = 0;
    // Connections made to one of this editor's signals.
    int receiversOf(const char *signal) const { return receivers(signal); }

signals:
    void signal_updateEvent(int code, float value);
    void signal_resetValue();
    void signal_Restore();
    void signal_createCustomCmd();

public slots:
    void slot_custchangeConfig() { ++custChanges; }
    void slot_cust4changeConfig() { ++cust4Changes; }
};
