// A Qt generic plugin that drives the program under test as its user
// would, loaded into the unchanged binary (QT_PLUGIN_PATH naming the folder
// above generic/, QT_QPA_GENERIC_PLUGINS=tolvanedriver). It knows the
// program only by what the screen shows: window class names and button
// texts. Once a device is listed it presses FIRMWARE UPGRADE on the home
// page, chooses the file TOLVANE_DRIVER_FIRMWARE in the file dialog and
// starts the upgrade; into the file TOLVANE_DRIVER_STATE it writes what it
// does, the line "upgrading" once the bar moves and "status: <text>" for
// every result text the window shows.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

QWidget *topLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    return nullptr;
}

QPushButton *button(QWidget *in, const QString &text)
{
    if (!in)
        return nullptr;
    for (QPushButton *b : in->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && b->text() == text)
            return b;
    return nullptr;
}

// Pressed from the event loop: a button that opens a modal dialog does not
// block the driver, whose timer goes on in the dialog's loop.
void press(QPushButton *b)
{
    if (b)
        QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
}

class SessionDriver : public QObject
{
public:
    SessionDriver()
        : m_file(QString::fromLocal8Bit(qgetenv("TOLVANE_DRIVER_FIRMWARE"))),
          m_state(QString::fromLocal8Bit(qgetenv("TOLVANE_DRIVER_STATE")))
    {
        m_clock.start();
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &SessionDriver::tick);
        m_timer.start();
        // The program may quit on the result itself, before the next tick.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &SessionDriver::watch);
    }

private:
    enum class Step
    {
        OpenWindow,
        ChooseFile,
        Watch,
    };

    void note(const QString &line)
    {
        QFile f(m_state);
        if (f.open(QIODevice::Append))
            f.write((line + "\n").toUtf8());
    }

    void tick()
    {
        // "No devices available": the device is not listed yet.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                if (box->isVisible()) {
                    note("box: " + box->text());
                    box->done(QMessageBox::Ok);
                }
            }
        }
        QWidget *window = topLevel("yvChildrenWidget_FirmewareUpdate");
        switch (m_step) {
        case Step::OpenWindow:
            if (window) {
                auto *combo = window->findChild<QComboBox *>();
                if (combo && combo->count() > 0) {
                    note("window: " + combo->currentText());
                    m_step = Step::ChooseFile;
                    m_lastTry = m_clock.elapsed();
                    press(button(window, "LOAD FIRMWARE FILE"));
                } else if (QPushButton *exit = button(window, "EXIT")) {
                    press(exit);
                }
            } else if (m_clock.elapsed() - m_lastTry > 1000) {
                m_lastTry = m_clock.elapsed();
                QPushButton *b = button(topLevel("Tolvane"), "FIRMWARE UPGRADE");
                note(b ? "open the window" : "no FIRMWARE UPGRADE button");
                press(b);
            }
            break;
        case Step::ChooseFile:
            if (window && m_clock.elapsed() - m_lastTry > 3000) {
                // The press found the window busy: again.
                m_lastTry = m_clock.elapsed();
                press(button(window, "LOAD FIRMWARE FILE"));
            }
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                if (dialog && dialog->isVisible()) {
                    note("file dialog");
                    dialog->selectFile(m_file);
                    // selectFile leaves the name field alone while it has the
                    // focus, which it has once the dialog's window is active:
                    // then the accept below finds no file and does nothing.
                    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        name->setText(m_file);
                    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                }
            }
            if (window && window->findChild<QLineEdit *>()->text() != m_path) {
                m_path = window->findChild<QLineEdit *>()->text();
                note("path: " + m_path);
            }
            if (window && window->findChild<QLineEdit *>()->text() == m_file) {
                note("start");
                m_step = Step::Watch;
                press(button(window, "FIRMWARE UPGRADE"));
            }
            break;
        case Step::Watch:
            watch();
            break;
        }
    }

    void watch()
    {
        QWidget *window = topLevel("yvChildrenWidget_FirmewareUpdate");
        if (m_step != Step::Watch || !window)
            return;
        if (!m_upgrading && window->findChild<QProgressBar *>()->value() > 0) {
            m_upgrading = true;
            note("upgrading");
        }
        for (QLabel *label : window->findChildren<QLabel *>()) {
            const QString text = label->text();
            if (text.startsWith("Upgrade ") && text != m_status) {
                m_status = text;
                note("status: " + text);
            }
        }
    }

    QString m_file;
    QString m_state;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTry = -100000;
    Step m_step = Step::OpenWindow;
    bool m_upgrading = false;
    QString m_status;
    QString m_path;
};

} // namespace

class SessionDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "session_driver.json")
public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(QLatin1String("tolvanedriver"), Qt::CaseInsensitive) == 0 ? new SessionDriver
                                                                                     : nullptr;
    }
};

#include "session_driver.moc"
