// savePath.ini: what the firmware and image windows remember, read back by
// Python's configparser.
#include "pages/savepath.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// The file as configparser reads it; an object holding "error" when it
// refuses the file.
QJsonObject readWithConfigparser(const QString &path)
{
    QByteArray out;
    const int rc = testsupport::runProgram(
        "/usr/bin/python3", {testsupport::sourceDir() + "/tests/pages/ini_read.py", path}, &out, 20000);
    if (rc != 0)
        return QJsonObject{{"error", QString::fromUtf8(out)}};
    return QJsonDocument::fromJson(out).object();
}

} // namespace

class TestSavePath : public QObject
{
    Q_OBJECT
private slots:
    void missingFileReadsEmpty();
    void bothKeysSideBySide_data();
    void bothKeysSideBySide();
    void quotedValuesRoundTrip();
    void damagedFileIsWrittenAnew();
    void unwritableFolderFails();
};

void TestSavePath::missingFileReadsEmpty()
{
    testsupport::TempAppFolder app;
    QCOMPARE(yvSVC_savePathFile(), app.app() + "/config/savePath.ini");
    QCOMPARE(yvSVC_readSavePath(SavePathKey::FirmwareFile), QString());
    QCOMPARE(yvSVC_readSavePath(SavePathKey::ImageSave), QString());
    // Reading creates nothing.
    QVERIFY(!QFile::exists(yvSVC_savePathFile()));
}

void TestSavePath::bothKeysSideBySide_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("images");
    QTest::newRow("plain") << "/home/user/firmware" << "/home/user/CaptureImgs";
    QTest::newRow("blanks") << "/home/user/my firmware files" << "/media/usb stick/pictures";
    QTest::newRow("chinese") << QString::fromUtf8("/home/用户/固件") << QString::fromUtf8("/home/用户/图片");
    QTest::newRow("russian") << QString::fromUtf8("/home/пользователь/прошивка")
                             << QString::fromUtf8("/home/пользователь/снимки");
    QTest::newRow("root") << "/" << "/";
}

// Each window writes its own key; the other stays, and configparser sees
// exactly the two groups with one key each.
void TestSavePath::bothKeysSideBySide()
{
    QFETCH(QString, firmware);
    QFETCH(QString, images);
    testsupport::TempAppFolder app;
    QVERIFY(yvSVC_writeSavePath(SavePathKey::FirmwareFile, firmware));
    QJsonObject ini = readWithConfigparser(yvSVC_savePathFile());
    QCOMPARE(ini, (QJsonObject{{"FirmwareUpdate", QJsonObject{{"LastBinFilePath", firmware}}}}));

    QVERIFY(yvSVC_writeSavePath(SavePathKey::ImageSave, images));
    ini = readWithConfigparser(yvSVC_savePathFile());
    QCOMPARE(ini, (QJsonObject{{"FirmwareUpdate", QJsonObject{{"LastBinFilePath", firmware}}},
                               {"ImageView", QJsonObject{{"LastSavePath", images}}}}));

    // A later choice replaces the value; our own reader gives both back.
    QVERIFY(yvSVC_writeSavePath(SavePathKey::FirmwareFile, firmware + "/newer"));
    QCOMPARE(yvSVC_readSavePath(SavePathKey::FirmwareFile), firmware + "/newer");
    QCOMPARE(yvSVC_readSavePath(SavePathKey::ImageSave), images);
    QCOMPARE(readWithConfigparser(yvSVC_savePathFile()).value("FirmwareUpdate").toObject().value("LastBinFilePath"),
             QJsonValue(firmware + "/newer"));
}

// Characters that INI files treat specially are quoted or escaped by Qt and
// come back unchanged through the reader.
void TestSavePath::quotedValuesRoundTrip()
{
    testsupport::TempAppFolder app;
    const QStringList folders = {"/data/a,b", "/data/x;y", "/data/k=v", "/data/\"quoted\"", " /lead", "/trail ",
                                 "@/at", "/back\\slash"};
    for (const QString &folder : folders) {
        QVERIFY(yvSVC_writeSavePath(SavePathKey::ImageSave, folder));
        QCOMPARE(yvSVC_readSavePath(SavePathKey::ImageSave), folder);
    }
    // Still a file configparser accepts.
    QVERIFY(!readWithConfigparser(yvSVC_savePathFile()).contains("error"));
}

// Lines Qt cannot parse do not stop the next choice from being kept.
void TestSavePath::damagedFileIsWrittenAnew()
{
    testsupport::TempAppFolder app;
    app.writeFile("config/savePath.ini", QByteArray("\x01\x02 no ini here [[[\n=\n", 20));
    QVERIFY(yvSVC_writeSavePath(SavePathKey::FirmwareFile, "/fw"));
    QCOMPARE(yvSVC_readSavePath(SavePathKey::FirmwareFile), QString("/fw"));
}

// A folder that cannot be written: false and a WARNING line, nothing else.
void TestSavePath::unwritableFolderFails()
{
    testsupport::TempAppFolder app;
    testsupport::LogCapture log;
    // "config" is a file, so the folder cannot be made (works as root too).
    app.writeFile("config", "not a folder");
    QVERIFY(!yvSVC_writeSavePath(SavePathKey::FirmwareFile, "/fw"));
    QVERIFY(log.contains("savePath.ini"));
    QCOMPARE(yvSVC_readSavePath(SavePathKey::FirmwareFile), QString());
}

QTEST_GUILESS_MAIN(TestSavePath)
#include "test_savepath.moc"
