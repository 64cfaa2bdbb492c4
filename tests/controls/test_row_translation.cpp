// Texts of a row through the translations, with a file compiled by the real
// lrelease: the hint's template is translated first and filled afterwards,
// even when the translation reorders the placeholders; words among the
// arguments are translated too; a language change re-translates a row.
#include "controls/yvcontrol_itemconfiguration.h"
#include "itembuilders.h"

#include <QComboBox>
#include <QLabel>
#include <QTranslator>
#include <QtTest>

using namespace testsupport;
using Row = yvControl_ItemConfiguration;

class TestRowTranslation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hintTemplateTranslatedThenFilled();
    void argumentTextIsNotFilledAgain();
    void languageChangeRetranslates();

private:
    bool install();
    QTranslator m_translator;
    CharNameTable m_names = asciiCharNames();
};

bool TestRowTranslation::install()
{
    const QString qm = QString::fromLocal8Bit(qgetenv("TOLVANE_TEST_QM")) + "/hints.qm";
    return m_translator.load(qm) && QCoreApplication::installTranslator(&m_translator);
}

void TestRowTranslation::init()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TestRowTranslation::cleanup()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TestRowTranslation::hintTemplateTranslatedThenFilled()
{
    QVERIFY(install());
    ItemPtr number = items::number("Timeout", 50, 10, 100, "Range %1 to %2, default %3");
    Row numberRow(number.get(), &m_names);
    QCOMPARE(numberRow.titleLabel()->text(), QString("Zeitlimit"));
    QCOMPARE(numberRow.hintLabel()->text(), QString(".Standard 50 (von 10 bis 100)"));

    ItemPtr radio = items::radio("Beep", true, false, "Default: %1");
    Row radioRow(radio.get(), &m_names);
    QCOMPARE(radioRow.hintLabel()->text(), QString(".Standard: Ein"));
}

void TestRowTranslation::argumentTextIsNotFilledAgain()
{
    // The translated entry name holds "%2"; it reaches the hint as it is.
    QVERIFY(install());
    ItemPtr list = items::numberList("Volume", 1, {{"Low", 0}, {"Medium", 1}}, "Default: %1");
    Row row(list.get(), &m_names);
    QCOMPARE(row.hintLabel()->text(), QString(".Standard: Mittel %2"));
    QCOMPARE(row.comboBox()->itemText(1), QString("Mittel %2"));
}

void TestRowTranslation::languageChangeRetranslates()
{
    ItemPtr radio = items::radio("Beep", true, false, "Default: %1");
    Row row(radio.get(), &m_names);
    QCOMPARE(row.titleLabel()->text(), QString("Beep"));
    QCOMPARE(row.hintLabel()->text(), QString(".Default: Enable"));
    // Installing a translator sends every widget a language change.
    QVERIFY(install());
    QTRY_COMPARE(row.titleLabel()->text(), QString("Signalton"));
    QCOMPARE(row.hintLabel()->text(), QString(".Standard: Ein"));
}

QTEST_MAIN(TestRowTranslation)
#include "test_row_translation.moc"
