// The test helper that answers message boxes and file dialogs: later widget
// tests rely on it to drive modal code paths.
#include "dialoganswerer.h"
#include "testsupport.h"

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
    // A box no answerer expects fails the test at once, names itself, and is
    // closed so that the code behind it goes on: the probe below, run as a
    // child, must end with one failure instead of waiting.
    void unexpectedBoxFailsTheTestAtOnce()
    {
        QByteArray out;
        const int code = testsupport::runProgram(QCoreApplication::applicationFilePath(),
                                                 {"probeUnansweredBoxes"}, &out, 120000,
                                                 {"TOLVANE_BOX_PROBE=1"});
        QVERIFY2(code > 0, QByteArray::number(code)); // failed, and did not hang
        QVERIFY2(out.contains("unexpected message box \"Warring\": left alone"), out.constData());
        QVERIFY2(out.contains("unexpected file dialog \"Open\""), out.constData());
        QVERIFY2(out.contains("went on after both"), out.constData());
        // A box an answerer expects is no failure.
        QVERIFY2(!out.contains("Expected one"), out.constData());
    }

    void probeUnansweredBoxes()
    {
        if (!qEnvironmentVariableIsSet("TOLVANE_BOX_PROBE"))
            QSKIP("run as a child by unexpectedBoxFailsTheTestAtOnce");
        {
            testsupport::DialogAnswerer answerer;
            answerer.answerMessage();
            QMessageBox::information(nullptr, "Expected one", "answered");
        }
        testsupport::DialogAnswerer idle; // alive, with nothing to answer
        QMessageBox::warning(nullptr, "Warring", "left alone");
        QFileDialog::getOpenFileName(nullptr, "Open", QDir::tempPath(), QString(), nullptr,
                                     QFileDialog::DontUseNativeDialog);
        qInfo("went on after both");
    }
};

QTEST_MAIN(TestDialogAnswerer)
#include "test_dialoganswerer.moc"
