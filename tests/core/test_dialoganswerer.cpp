// The test helper that answers message boxes and file dialogs: later widget
// tests rely on it to drive modal code paths.
#include "dialoganswerer.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

class TestDialogAnswerer : public QObject
{
    Q_OBJECT
private slots:
    void answersByButtonTextAndRecords()
    {
        testsupport::DialogAnswerer answerer;
        answerer.answerMessage("No");
        const auto result = QMessageBox::question(nullptr, "Confirm Close", "Close it?",
                                                  QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(result, QMessageBox::No);
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(answerer.last().title, QString("Confirm Close"));
        QCOMPARE(answerer.last().text, QString("Close it?"));
        QVERIFY(answerer.last().buttons.contains("Yes"));
        QVERIFY(!answerer.pending());
    }

    void emptyAnswerTakesTheDefault()
    {
        testsupport::DialogAnswerer answerer;
        answerer.answerMessage();
        QMessageBox::warning(nullptr, "Warring", "Something failed");
        QCOMPARE(answerer.last().text, QString("Something failed"));
    }

    void fileDialogGetsThePathOrIsCancelled()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/saved.json";
        testsupport::DialogAnswerer answerer;
        answerer.answerFile(path);
        QString got = QFileDialog::getSaveFileName(nullptr, "Save", dir.path(), "*.json", nullptr,
                                                   QFileDialog::DontUseNativeDialog);
        QCOMPARE(got, path);
        answerer.answerFile(QString());
        got = QFileDialog::getOpenFileName(nullptr, "Open", dir.path(), QString(), nullptr,
                                           QFileDialog::DontUseNativeDialog);
        QVERIFY(got.isEmpty());
        QCOMPARE(answerer.count(), 2);
        QCOMPARE(answerer.shown().at(0).kind, QString("file"));
    }
};

QTEST_MAIN(TestDialogAnswerer)
#include "test_dialoganswerer.moc"
