// What the tests of the custom-setting pages share: a private application
// folder with the test catalogue (tests/data/customize), and a stand-in for
// the parameter editor with the signals and slots the pages are wired to.
#pragma once

#include "customize/customize_pages.h"
#include "testsupport.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace customizetest {

inline QString dataDir()
{
    return testsupport::sourceDir() + "/tests/data/customize";
}

// A private application folder with the test catalogue and the build's
// compiled translations. Make it before the JSON model is first used.
inline std::unique_ptr<testsupport::TempAppFolder> catalogueFolder()
{
    std::unique_ptr<testsupport::TempAppFolder> folder(new testsupport::TempAppFolder);
    testsupport::copyApplicationFolder(dataDir() + "/json", folder->app() + "/json");
    testsupport::copyApplicationFolder(testsupport::buildAppDir() + "/translations", folder->app() + "/translations");
    return folder;
}

// The page of the record's kind for a product of the test catalogue, wired
// to the editor when one is given.
inline std::unique_ptr<QWidget> createPage(_sDeviceConfigItemInfo *record, QObject *editor = nullptr,
                                           const ConfigSubGroup *subgroup = nullptr,
                                           const QString &product = QStringLiteral("Test Full"))
{
    customizepage::PageRequest request;
    request.item = record;
    request.subgroup = subgroup;
    request.productName = product;
    request.editor = editor;
    return std::unique_ptr<QWidget>(customizepage::createPage(request));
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
