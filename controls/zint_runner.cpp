/*
 * Runs the zint program once per runner object and turns what it prints into a pixmap or a failure
 * with its text. The barcode data and symbology become an argument list, the child process writes
 * a PNG to its standard output, and its output gathers in m_output until the run ends. One timer
 * limits first the start, then the run, then the wait after a kill. Whichever event ends the run
 * first leads to report(), which judges m_output and emits the result later from the event loop,
 * unless the run was cancelled.
 */
#include "controls/zint_runner.h"

#include "platform/folders.h"
#include "platform/process.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QTimer>

namespace {

// Empty data counts as printable, so it takes the plain form in zintArguments.
bool printableAscii(const QByteArray &data)
{
    for (char c : data)
        if (uchar(c) < 0x20 || uchar(c) > 0x7E)
            return false;
    return true;
}

// zint's escape form (with "--esc"): "\\" a backslash, "\xNN" any byte.
QString zintEscaped(const QByteArray &data)
{
    // "A", a backslash and the byte 0xE9 come out as A\\\xE9: 0xE9 >> 4 is 14, the digit E, and
    // 0xE9 & 15 is 9.
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(data.size() * 2);
    for (char c : data) {
        // Unsigned, because a negative char shifted right would index before the start of the hex
        // table.
        const uchar b = uchar(c);
        if (b == '\\') {
            out += QLatin1String("\\\\");
        } else if (b >= 0x20 && b <= 0x7E) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1String("\\x");
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

} // namespace

QString zintProgramPath()
{
    return platform::applicationFolder() + QStringLiteral("/bin/zint");
}

QStringList zintArguments(const QByteArray &data, const QString &symbology, const QStringList &extra)
{
    // The data ends at its first NUL: the bytes 41 00 42 are encoded as 41 alone.
    const int nul = data.indexOf('\0');
    const QByteArray bytes = nul < 0 ? data : data.left(nul);
    QStringList args{QStringLiteral("--direct"), QStringLiteral("--filetype=PNG"), QStringLiteral("-b"),
                     symbology};
    args += extra;
    // Without "--esc" a backslash in printable data is passed as it is; only the escaped form
    // doubles it.
    if (printableAscii(bytes)) {
        args << QStringLiteral("-d") << QString::fromLatin1(bytes);
    } else {
        args << QStringLiteral("--binary") << QStringLiteral("--esc") << QStringLiteral("-d") << zintEscaped(bytes);
    }
    return args;
}

ZintResult zintResultFromOutput(const ZintOutput &output, const QString &program)
{
    ZintResult result;
    // Tested before `started`, since a start that timed out has both conditions and must be
    // reported as TimedOut.
    if (output.timedOut) {
        result.failure = ZintFailure::TimedOut;
        result.error = QString::fromUtf8("zint.exe 执行超时");
        return result;
    }
    if (!output.started) {
        result.failure = ZintFailure::NotStarted;
        result.error = QString::fromUtf8("无法启动 %1").arg(program);
        return result;
    }
    // constData() ends at the array's terminating zero; the text ends at the
    // first NUL in it.
    const QString errorText = QString::fromLocal8Bit(output.standardError.constData()).trimmed();
    // Oversized output was cleared when it was dropped, so it is empty here too; the flag sends it
    // on to BadImage instead of NoOutput.
    if (output.standardOutput.isEmpty() && !output.outputTooLarge) {
        result.failure = ZintFailure::NoOutput;
        result.error = errorText.isEmpty() ? QString::fromUtf8("zint.exe 无输出(退出码 %1)").arg(output.exitCode)
                                           : errorText;
        return result;
    }
    QImage image;
    if (!output.outputTooLarge) {
        QBuffer buffer;
        buffer.setData(output.standardOutput);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "PNG");
        // The size is asked for before the pixels are decoded, so a small PNG that declares huge
        // sides is refused without allocating its image.
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= kZintMaxImageSide && size.height() <= kZintMaxImageSide)
            image = reader.read();
    }
    if (image.isNull()) {
        result.failure = ZintFailure::BadImage;
        result.error = errorText.isEmpty() ? QString::fromUtf8("条码数据解码失败") : errorText;
        return result;
    }
    result.pixmap = QPixmap::fromImage(image);
    return result;
}

yvControl_ZintRun::yvControl_ZintRun(QObject *parent) : QObject(parent), m_program(zintProgramPath())
{
    qRegisterMetaType<ZintResult>();
}

yvControl_ZintRun::~yvControl_ZintRun()
{
    releaseProcess();
}

void yvControl_ZintRun::start(const QStringList &arguments)
{
    // An object serves one run: a second start, or one after cancel(), does nothing.
    if (m_process || m_done)
        return;
    m_process = new platform::ChildProcess(this);
    connect(m_process, &platform::ChildProcess::started, this, &yvControl_ZintRun::onStarted);
    connect(m_process, &platform::ChildProcess::failedToStart, this, &yvControl_ZintRun::report);
    connect(m_process, &platform::ChildProcess::finished, this, &yvControl_ZintRun::onFinished);
    connect(m_process, &platform::ChildProcess::readyReadStandardOutput, this, &yvControl_ZintRun::onReadOutput);
    connect(m_process, &platform::ChildProcess::readyReadStandardError, this, &yvControl_ZintRun::onReadError);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer); // a coarse timer may end the run early
    connect(m_timer, &QTimer::timeout, this, &yvControl_ZintRun::onStartTimeout);
    m_timer->start(m_limits.startMs);
    if (!m_process->start(m_program, arguments))
        report(); // not started
}

void yvControl_ZintRun::onStarted()
{
    m_output.started = true;
    // Drops the start time-out's connection, so that the same timer now reports only an overlong
    // run.
    m_timer->disconnect();
    connect(m_timer, &QTimer::timeout, this, &yvControl_ZintRun::onFinishTimeout);
    m_timer->start(m_limits.finishMs);
}

void yvControl_ZintRun::onStartTimeout()
{
    // Still being started: a time-out (the program may well exist). A start
    // that comes later is killed.
    m_output.timedOut = true;
    report();
}

void yvControl_ZintRun::cancel()
{
    m_done = true;
    // m_done stops a later report(); this flag also holds back a result that report() has already
    // queued.
    m_cancelled = true;
    if (m_timer)
        m_timer->stop();
    releaseProcess();
}

void yvControl_ZintRun::onFinished()
{
    if (!m_process)
        return;
    onReadOutput();
    onReadError();
    m_output.exitCode = m_process->exitCode();
    report();
}

void yvControl_ZintRun::onReadOutput()
{
    if (!m_process || m_output.outputTooLarge)
        return;
    m_output.standardOutput += m_process->readStandardOutput();
    // Output of exactly the limit is still accepted; one byte more ends the run.
    if (m_output.standardOutput.size() > kZintMaxOutputBytes) {
        m_output.standardOutput.clear();
        m_output.outputTooLarge = true;
        report();
    }
}

void yvControl_ZintRun::onReadError()
{
    if (!m_process)
        return;
    // Read even when the kept text is full, with the excess thrown away; the first bytes are the
    // ones that stay.
    const QByteArray more = m_process->readStandardError();
    const int room = kZintMaxErrorBytes - m_output.standardError.size();
    if (room > 0)
        m_output.standardError += more.left(room);
}

void yvControl_ZintRun::onFinishTimeout()
{
    // Killed; finished() reports the time-out, or the wait after the kill
    // runs out.
    m_output.timedOut = true;
    m_process->kill();
    m_timer->disconnect();
    connect(m_timer, &QTimer::timeout, this, &yvControl_ZintRun::report);
    m_timer->start(m_limits.killWaitMs);
}

void yvControl_ZintRun::report()
{
    // Several events can end the same run, such as a failed start signalled and also returned; the
    // first one decides the result.
    if (m_done)
        return;
    m_done = true;
    if (m_timer)
        m_timer->stop();
    releaseProcess();
    const ZintResult result = zintResultFromOutput(m_output, m_program);
    // Always from the event loop, also when the program could not be started.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (!m_cancelled)
                emit signal_finished(result);
        },
        Qt::QueuedConnection);
}

void yvControl_ZintRun::releaseProcess()
{
    // A process still running is killed and reaped in the background.
    if (m_process) {
        // Disconnected first so that no late signal reaches this object, and deleted later because
        // this may run inside one of the process's own signals.
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
}
