/*
 * Runs the window of a terminal for HID devices: it lists the devices, opens one, sends typed text
 * or HEX to it and shows what comes back. A repeating scan fills the path box, and opening builds
 * a protocol parser on the chosen path, through which both directions pass. Control comes in
 * through button slots, two timers and queued signals of the engine. m_open and m_engine are set
 * and cleared together by openDevice and closeDevice, and most actions depend on them.
 * Auto-sending repeats the same sendContent as the button, and ends when the device closes or a
 * send reports a problem.
 */
#include "tools/brantel/brantel.h"

#include "core/logger.h"
#include "core/translations.h"
#include "device/commu_types.h"
#include "tools/brantel/terminalengine.h"
#include "tools/brantel/terminaltext.h"
#include "tools/common/messagebox.h"
#include "ui_brantel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace brantel {

namespace {
const char kTitle[] = "Brantel Tool";

// Builds a row without a parent; the layout it is added to takes ownership. A leading stretch
// pushes the widgets to the right.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, bool leadingStretch)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    if (leadingStretch)
        layout->addStretch();
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return layout;
}

// Why HEX content cannot be sent, or nothing: a part that is no number, or
// spaces alone (no byte at all).
QString hexContentProblem(const HexContent &hex)
{
    if (!hex.ok())
        return yvSVC_translate(QStringLiteral("Invalid HEX content: %1")).arg(hex.badPart);
    if (hex.bytes.isEmpty())
        return yvSVC_translate(QStringLiteral("Please enter the content to be sent!"));
    return QString();
}
} // namespace

// The order matters: texts are set before the layout, and both before the widths are measured from
// the translated texts and the font.
Brantel::Brantel(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::Brantel), m_screen(this, [this](double dpi) { slot_onDpiChanged(dpi); })
{
    std::memset(m_receiveBuffer, 0, sizeof m_receiveBuffer);
    m_closedStyle = QStringLiteral("min-width: 20px; min-height: 20px;max-width:20px; max-height: 20px;"
                                   "border-radius: 8px;  border:1px solid gray;background:gray");
    m_openStyle = QStringLiteral("min-width: 20px; min-height: 20px;max-width:20px; max-height: 20px;"
                                 "border-radius: 8px;  border:1px solid green;background:green");
    ui->setupUi(this);
    setWindowTitle(QString::fromLatin1(kTitle));
    retranslateTexts();
    buildLayout();
    m_screen.trackScreenDpi();
    adjustWindowWidthForLanguage();
    // Comes after the language width, because it works from the minimum size set there and shrinks
    // it when the screen is too small.
    toolcommon::adjustWindowSizeByScreen(this);
    // Started before the scan timer, whose slot reads the device list.
    startHidMonitor();

    m_scanTimer = new QTimer;
    m_scanTimer->setInterval(kScanIntervalMs);
    connect(m_scanTimer, &QTimer::timeout, this, &Brantel::slot_findHIDDevice);
    m_scanTimer->start();

    // Gets its interval only when auto-sending starts, and does not run until then.
    m_autoTimer = new QTimer;
    connect(m_autoTimer, &QTimer::timeout, this, &Brantel::slot_timer_autoSend);
}

// The timers have no parent, so they are deleted by hand. The engine is closed and deleted first,
// while the widgets its slots write to still exist.
Brantel::~Brantel()
{
    if (m_engine) {
        m_engine->closeDevice();
        delete m_engine;
        m_engine = nullptr;
    }
    m_scanTimer->stop();
    delete m_scanTimer;
    m_autoTimer->stop();
    delete m_autoTimer;
    delete ui;
}

void Brantel::retranslateTexts()
{
    ui->label_PID->setText(yvSVC_translate(QStringLiteral("Product ID")));
    ui->label_VID->setText(yvSVC_translate(QStringLiteral("Vendor ID")));
    ui->label_path->setText(yvSVC_translate(QStringLiteral("Device Path")));
    ui->label_filterVPID->setText(yvSVC_translate(QStringLiteral("Filter PID and VID")));
    // The caption depends on m_open, so new texts do not turn the button of an open device back to
    // OPEN.
    ui->pushButton_open->setText(yvSVC_translate(m_open ? QStringLiteral("CLOSE") : QStringLiteral("OPEN")));
    ui->label_reveivetitle->setText(yvSVC_translate(QStringLiteral("Data Receiving Area")));
    ui->checkBox_receiveConv->setText(yvSVC_translate(QStringLiteral("Receive Data Conversion")));
    ui->label_receiveframe->setText(yvSVC_translate(QStringLiteral("Frames Received")));
    ui->pushButton_receiveclear->setText(yvSVC_translate(QStringLiteral("Clear Received Data")));
    ui->label_sendtitle->setText(yvSVC_translate(QStringLiteral("Data Transmission Area")));
    ui->checkBox_sendConv->setText(yvSVC_translate(QStringLiteral("Send Data Conversion")));
    ui->label_sendframe->setText(yvSVC_translate(QStringLiteral("Frames Sent")));
    ui->pushButton_sendclear->setText(yvSVC_translate(QStringLiteral("Clear Sent Data")));
    ui->label_senddata->setText(yvSVC_translate(QStringLiteral("Data Content")));
    ui->pushButton_senddata->setText(yvSVC_translate(QStringLiteral("SEND")));
    ui->checkBox_sendHEX->setText(yvSVC_translate(QStringLiteral("Content HEX")));
    ui->label_interval->setText(yvSVC_translate(QStringLiteral("Auto Sending Interval(ms)")));
    ui->checkBox_autoSend->setText(yvSVC_translate(QStringLiteral("Auto")));
    // The order of the two items is fixed: portType takes index 1 as POS and anything else as DEV.
    ui->comboBox_type->addItem(yvSVC_translate(QStringLiteral("Custom (DEV)")));
    ui->comboBox_type->addItem(yvSVC_translate(QStringLiteral("Standard (POS)")));
}

void Brantel::buildLayout()
{
    ui->label_openled->setStyleSheet(m_closedStyle);
    const QFont font(QStringLiteral("Microsoft YaHei"), 9);
    // One font goes to all these widgets, which lets applyFontMetrics and
    // adjustWindowWidthForLanguage measure every text with the font of label_PID alone.
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QLabel *>(w) ||
            qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QTextEdit *>(w))
            w->setFont(font);
    }
    // A fixed width keeps the rows from shifting as the counters gain digits.
    ui->label_receiveframetotal->setFixedWidth(100);
    ui->label_sendframetotal->setFixedWidth(100);

    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : {static_cast<QWidget *>(ui->label_PID), static_cast<QWidget *>(ui->lineEdit_PID),
                       static_cast<QWidget *>(ui->label_VID), static_cast<QWidget *>(ui->lineEdit_VID),
                       static_cast<QWidget *>(ui->label_path), static_cast<QWidget *>(ui->textEdit_path),
                       static_cast<QWidget *>(ui->comboBox_path), static_cast<QWidget *>(ui->label_filterVPID)})
        left->addWidget(w);
    left->addLayout(row({ui->label_filterPID, ui->lineEdit_filterPID}, false));
    left->addLayout(row({ui->label_filterVID, ui->lineEdit_filterVID}, false));
    left->addWidget(ui->comboBox_type);
    QHBoxLayout *led = row({ui->label_openled}, true);
    led->addStretch();
    left->addLayout(led);
    left->addWidget(ui->pushButton_open);
    left->addStretch();

    auto *right = new QVBoxLayout;
    right->setSpacing(5);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(ui->label_reveivetitle);
    right->addWidget(ui->textEdit_receive);
    right->addLayout(row({ui->checkBox_receiveConv, ui->label_receiveframe, ui->label_receiveframetotal,
                          ui->pushButton_receiveclear},
                         true));
    right->addWidget(ui->label_sendtitle);
    right->addWidget(ui->textEdit_send);
    right->addLayout(row({ui->checkBox_sendConv, ui->label_sendframe, ui->label_sendframetotal,
                          ui->pushButton_sendclear},
                         true));
    right->addLayout(row({ui->label_senddata, ui->lineEdit_senddata, ui->pushButton_senddata}, false));
    right->addLayout(
        row({ui->checkBox_sendHEX, ui->label_interval, ui->lineEdit_interval, ui->checkBox_autoSend}, true));

    // Created as a plain child and not set as the central widget, so resizeEvent has to give it
    // its size.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_contentLayout = new QHBoxLayout(m_content);
    m_contentLayout->setSpacing(5);
    m_contentLayout->setContentsMargins(20, 20, 20, 20);
    // The stretch factors give the left column 2/7 and the right column 5/7 of the width.
    // adjustWindowWidthForLanguage calculates with the same shares, so change both together.
    // Adding the columns here also makes their widgets children of m_content.
    m_contentLayout->addLayout(left, 2);
    m_contentLayout->addLayout(right, 5);
    applyFontMetrics();
}

// Sets heights and minimum widths from the current font, so it has to run again after a DPI
// change. It does nothing until m_content is at least 100 x 100, a size it gets from resizeEvent.
void Brantel::applyFontMetrics()
{
    if (!m_content || m_content->width() < 100 || m_content->height() < 100)
        return;
    // Passing this window makes the metrics use its DPI and not a default one.
    const QFontMetrics fm(ui->label_PID->font(), this);
    const int h = fm.height();
    auto w = [&fm](const QString &text) { return fm.horizontalAdvance(text); };

    // With a font height of 16, these widgets become 26 high, the type box 31 and the indicator 21
    // x 21.
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->label_PID), static_cast<QWidget *>(ui->lineEdit_PID),
          static_cast<QWidget *>(ui->label_VID), static_cast<QWidget *>(ui->lineEdit_VID),
          static_cast<QWidget *>(ui->label_path), static_cast<QWidget *>(ui->comboBox_path),
          static_cast<QWidget *>(ui->label_filterVPID), static_cast<QWidget *>(ui->pushButton_open),
          static_cast<QWidget *>(ui->lineEdit_filterPID), static_cast<QWidget *>(ui->lineEdit_filterVID),
          static_cast<QWidget *>(ui->label_reveivetitle), static_cast<QWidget *>(ui->checkBox_receiveConv),
          static_cast<QWidget *>(ui->label_receiveframe), static_cast<QWidget *>(ui->label_receiveframetotal),
          static_cast<QWidget *>(ui->pushButton_receiveclear), static_cast<QWidget *>(ui->label_sendtitle),
          static_cast<QWidget *>(ui->checkBox_sendConv), static_cast<QWidget *>(ui->label_sendframe),
          static_cast<QWidget *>(ui->label_sendframetotal), static_cast<QWidget *>(ui->pushButton_sendclear),
          static_cast<QWidget *>(ui->label_senddata), static_cast<QWidget *>(ui->lineEdit_senddata),
          static_cast<QWidget *>(ui->pushButton_senddata), static_cast<QWidget *>(ui->checkBox_sendHEX),
          static_cast<QWidget *>(ui->label_interval), static_cast<QWidget *>(ui->lineEdit_interval),
          static_cast<QWidget *>(ui->checkBox_autoSend)})
        widget->setFixedHeight(h + 10);

    ui->comboBox_type->setFixedHeight(h + 15);
    if (ui->comboBox_type->count() > 0)
        ui->comboBox_type->setMinimumWidth(w(ui->comboBox_type->itemText(0)) + 30);
    ui->label_openled->setFixedSize(h + 5, h + 5);
    ui->label_filterPID->setFixedSize(w(ui->label_filterPID->text()) + 6, h + 10);
    ui->label_filterVID->setFixedSize(w(ui->label_filterVID->text()) + 6, h + 10);

    // Only minimum widths are set here, so the layout may still stretch these widgets while a
    // longer translation is not cut off.
    for (QLabel *label : {ui->label_PID, ui->label_VID, ui->label_path, ui->label_filterVPID,
                          ui->label_reveivetitle, ui->label_sendtitle, ui->label_senddata, ui->label_interval,
                          ui->label_receiveframe, ui->label_sendframe})
        label->setMinimumWidth(w(label->text()) + 6);
    for (QCheckBox *box : {ui->checkBox_receiveConv, ui->checkBox_sendConv, ui->checkBox_sendHEX,
                           ui->checkBox_autoSend})
        box->setMinimumWidth(w(box->text()) + 6);
    for (QPushButton *button : {ui->pushButton_open, ui->pushButton_receiveclear, ui->pushButton_sendclear,
                                ui->pushButton_senddata})
        button->setMinimumWidth(w(button->text()) + 16);
}

// Finds the smallest window width at which both columns hold their translated texts, and makes it
// the minimum width. The font must already be set, so it runs after buildLayout.
void Brantel::adjustWindowWidthForLanguage()
{
    const QFontMetrics fm(ui->label_PID->font(), this);
    auto w = [&fm](const QString &text) { return fm.horizontalAdvance(text); };
    int labels = 0;
    for (QLabel *label : {ui->label_filterVID, ui->label_filterPID, ui->label_filterVPID, ui->label_path,
                          ui->label_VID, ui->label_PID})
        labels = std::max(labels, w(label->text()) + 8);
    // L is the width needed by the left column and W, below, that of the right one, taken from its
    // widest row.
    const int L = labels + 130;
    const int receiveRow = w(ui->checkBox_receiveConv->text()) + w(ui->label_receiveframe->text()) +
                           w(ui->pushButton_receiveclear->text()) + 124;
    const int sendRow = w(ui->checkBox_sendConv->text()) + w(ui->label_sendframe->text()) +
                        w(ui->pushButton_sendclear->text()) + 124;
    const int contentRow = w(ui->label_senddata->text()) + w(ui->pushButton_senddata->text()) + 136;
    const int autoRow = w(ui->checkBox_sendHEX->text()) + w(ui->label_interval->text()) +
                        w(ui->checkBox_autoSend->text()) + 94;
    const int W = std::max({receiveRow, sendRow, contentRow, autoRow}) + 20;
    // A minimum of 0 means none was set, and 800 x 600 takes its place.
    const int baseW = minimumWidth() > 0 ? minimumWidth() : 800;
    const int baseH = minimumHeight() > 0 ? minimumHeight() : 600;
    // Turns each column's need into a whole width: the right column has 5/7 of it and the left
    // 2/7, and 40 covers the side margins of 20 each. With W = 600 and L = 230 this gives max(840,
    // 805) + 40 = 880.
    int width = std::max(7 * W / 5, 7 * L / 2) + 40;
    // The result is not below the old minimum, but the cap of 1280 is applied last and wins over
    // both.
    width = std::min(std::max(width, baseW), 1280);
    YV_LOG(4, "Brantel: \xe8\xaf\xad\xe8\xa8\x80\xe8\x87\xaa\xe9\x80\x82\xe5\xba\x94\xe7\xaa\x97\xe5\x8f\xa3"
              "\xe5\xae\xbd\xe5\xba\xa6 -> %d (baseW=%d)",
           width, baseW);
    setMinimumSize(width, baseH);
}

void Brantel::slot_onDpiChanged(double dpi)
{
    // takeDpi returns false for a DPI already stored, so repeated notifications cause no new
    // layout.
    if (m_screen.takeDpi(dpi))
        applyFontMetrics();
}

// Compares the filtered device list with the one shown and rebuilds the path box only on a
// difference, so an unchanged scan does not disturb the user's selection.
void Brantel::slot_findHIDDevice()
{
    // Stopped for the length of the scan and started again at the end, so the next interval counts
    // from when this one is done.
    m_scanTimer->stop();
    QVector<_sHIDDeviceItem> fresh;
    if (hidDeviceCount() > 0) {
        QVector<_sHIDDeviceItem> all;
        takeHidDeviceList(all);
        uint32_t pid = 0;
        uint32_t vid = 0;
        // A false return leaves that ID unfiltered. With both filters active a device has to match
        // both to stay in the list.
        const bool byPid = idFilter(ui->lineEdit_filterPID->text(), &pid);
        const bool byVid = idFilter(ui->lineEdit_filterVID->text(), &vid);
        for (const _sHIDDeviceItem &item : all) {
            if ((byPid && item.ProductID != pid) || (byVid && item.VendorID != vid))
                continue;
            fresh.append(item);
        }
    }

    // Equal counts and every old path found again mean no change, in whatever order: A, B against
    // B, A is unchanged, while A, B against A, C is not, because B is missing.
    bool unchanged = fresh.size() == m_devices.size();
    for (int i = 0; unchanged && i < m_devices.size(); ++i) {
        unchanged = std::any_of(fresh.begin(), fresh.end(), [this, i](const _sHIDDeviceItem &item) {
            return std::strcmp(item.path, m_devices[i].path) == 0;
        });
    }
    if (!unchanged) {
        // The path of the open device is kept before the refill, because adding the first item to
        // the empty box moves its index to 0 and the index slot then sets m_selected to 0.
        QByteArray openPath;
        if (m_open && m_selected >= 0 && m_selected < m_devices.size())
            openPath = itemPath(m_devices[m_selected]);
        // Has to be replaced before the box is filled, since the index slot reads m_devices while
        // items are being added.
        m_devices = fresh;
        ui->comboBox_path->clear();
        // Cleared before the refill, which writes the fields again for the first item. With no
        // devices left they stay empty.
        ui->lineEdit_PID->clear();
        ui->lineEdit_VID->clear();
        ui->textEdit_path->clear();
        for (const _sHIDDeviceItem &item : m_devices)
            ui->comboBox_path->addItem(QString::fromLatin1(item.path));
        for (int i = 0; i < ui->comboBox_path->count(); ++i)
            ui->comboBox_path->setItemData(i, QSize(0, kComboRowHeight), Qt::SizeHintRole);
        if (m_open) {
            // The open device may have a new position, so it is looked up by path. If it has gone,
            // the connection is closed. The filter fields are disabled while a device is open, so
            // editing them cannot remove it from the list.
            int found = -1;
            for (int i = 0; i < m_devices.size() && found < 0; ++i) {
                if (itemPath(m_devices[i]) == openPath)
                    found = i;
            }
            if (found < 0)
                closeDevice();
            else
                m_selected = found;
        }
        if (!m_devices.isEmpty()) {
            // The old index may lie beyond a shorter list; the first device is then chosen.
            if (m_selected >= m_devices.size())
                m_selected = 0;
            ui->comboBox_path->setCurrentIndex(m_selected);
        }
    }
    m_scanTimer->start();
}

void Brantel::on_comboBox_path_currentIndexChanged(int index)
{
    // Clearing the box reports index -1, which must not reach m_devices.
    if (index < 0 || index >= m_devices.size())
        return;
    m_selected = index;
    const _sHIDDeviceItem &item = m_devices[index];
    ui->textEdit_path->clear();
    ui->textEdit_path->setText(QString::fromLatin1(item.path));
    // The IDs are shown in hexadecimal without padding: 26 appears as 0x1a.
    ui->lineEdit_PID->setText(QStringLiteral("0x") + QString::number(item.ProductID, 16));
    ui->lineEdit_VID->setText(QStringLiteral("0x") + QString::number(item.VendorID, 16));
}

int Brantel::portType() const
{
    // Index -1, when nothing is selected, also gives the DEV type.
    return ui->comboBox_type->currentIndex() == 1 ? kPortHidPos : kPortHidDev;
}

void Brantel::warn(const QString &text)
{
    toolcommon::showMessageBox(this, QString::fromLatin1(kTitle), text, toolcommon::IconWarning, false);
}

void Brantel::on_pushButton_open_clicked()
{
    if (m_open)
        closeDevice();
    else
        openDevice();
}

// Opens the selected path and only then stores the engine, so a failed attempt leaves m_engine and
// m_open as they were.
void Brantel::openDevice()
{
    if (ui->comboBox_path->currentIndex() < 0) {
        warn(yvSVC_translate(QStringLiteral("HID device not selected!")));
        return;
    }
    _commuPortInfo port;
    // toLatin1 reverses the fromLatin1 used to fill the box, so the path's bytes come through
    // unchanged.
    if (!commuSetHidPort(port, portType(), ui->comboBox_path->currentText().toLatin1())) {
        warn(yvSVC_translate(QStringLiteral("Failed to open HID device!")));
        return;
    }
    auto *engine = new yvSVC_protocolParser(port);
    if (!engine->yvSVC_openDevice()) {
        // Not yet stored in m_engine, so it has to be deleted here before returning.
        delete engine;
        warn(yvSVC_translate(QStringLiteral("Failed to open HID device!")));
        return;
    }
    m_engine = engine;
    // Queued delivery runs the slots from the window's event loop and not inside the emitting
    // call. A signal may therefore arrive after closeDevice has deleted the engine, which is why
    // slot_dataReady tests m_engine.
    connect(m_engine, &yvSVC_protocolParser::signal_dataReady, this, &Brantel::slot_dataReady,
            Qt::QueuedConnection);
    connect(m_engine, &yvSVC_protocolParser::signal_sendFailed, this, &Brantel::slot_sendFailed,
            Qt::QueuedConnection);
    ui->label_openled->setStyleSheet(m_openStyle);
    ui->pushButton_open->setText(yvSVC_translate(QStringLiteral("CLOSE")));
    // These stay locked while the device is open. The port type in particular must not change,
    // because sendContent and slot_dataReady read it again for each frame or block.
    ui->comboBox_path->setEnabled(false);
    ui->lineEdit_filterPID->setEnabled(false);
    ui->lineEdit_filterVID->setEnabled(false);
    ui->comboBox_type->setEnabled(false);
    m_open = true;
}

// Undoes openDevice, and is called by the button and by a scan that no longer finds the open
// device.
void Brantel::closeDevice()
{
    ui->comboBox_path->setEnabled(true);
    m_open = false;
    ui->label_openled->setStyleSheet(m_closedStyle);
    if (m_engine) {
        m_engine->closeDevice();
        delete m_engine;
        m_engine = nullptr;
    }
    ui->pushButton_open->setText(yvSVC_translate(QStringLiteral("OPEN")));
    ui->lineEdit_filterPID->setEnabled(true);
    ui->lineEdit_filterVID->setEnabled(true);
    ui->comboBox_type->setEnabled(true);
    // Without a device each tick would only produce an error message, so auto-sending ends here
    // too.
    if (m_autoSend) {
        stopAutoSend();
        ui->checkBox_autoSend->setChecked(false);
    }
}

// Checks the input, splits it into frames and hands them to the engine, returning true once they
// are passed on. The button and the auto-send timer both come through here, so the device, the
// text and the HEX form are checked at every tick.
bool Brantel::sendContent()
{
    QString problem;
    QByteArray bytes;
    if (!m_open || !m_engine) {
        problem = yvSVC_translate(QStringLiteral("Please open the HID device first!"));
    } else if (ui->lineEdit_senddata->text().isEmpty()) {
        problem = yvSVC_translate(QStringLiteral("Please enter the content to be sent!"));
    } else if (ui->checkBox_sendHEX->isChecked()) {
        const HexContent hex = parseHexText(ui->lineEdit_senddata->text());
        problem = hexContentProblem(hex);
        bytes = hex.bytes;
    } else {
        bytes = textBytes(ui->lineEdit_senddata->text());
    }
    if (!problem.isEmpty()) {
        // A failing tick ends auto-sending before its message, or every
        // further tick would stack another box.
        if (m_autoSend) {
            stopAutoSend();
            ui->checkBox_autoSend->setChecked(false);
        }
        warn(problem);
        return false;
    }
    // Text that yields no bytes ends here without a message.
    if (bytes.isEmpty())
        return false;
    const int type = portType();
    const bool convert = ui->checkBox_sendConv->isChecked();
    const QVector<SendFrame> frames = buildSendFrames(bytes, type);
    // Each frame comes in three forms: queued goes to the engine, shown is logged as HEX, and
    // payload is what the conversion turns into text.
    for (const SendFrame &frame : frames) {
        m_engine->sendData(frame.queued);
        ui->textEdit_send->append(yvSVC_translate(QStringLiteral("Send Data: ")) + hexLine(frame.shown));
        if (convert)
            ui->textEdit_send->append(yvSVC_translate(QStringLiteral("Convert Data: ")) +
                                      convertedText(frame.payload));
        // Counts frames handed over, not confirmed ones: a later failure adds a line through
        // slot_sendFailed but does not lower the number. Content split into three frames adds 3.
        ++m_sent;
    }
    ui->label_sendframetotal->setText(QString::number(m_sent));
    return true;
}

void Brantel::on_pushButton_senddata_clicked()
{
    sendContent();
}

void Brantel::slot_dataReady()
{
    if (!m_engine)
        return;
    // Takes at most one buffer full per signal. The sizeof gives the full size only because
    // m_receiveBuffer is an array member and not a pointer.
    const int n = m_engine->readData(m_receiveBuffer, int(sizeof m_receiveBuffer));
    if (n <= 0)
        return;
    const QByteArray read(m_receiveBuffer, n);
    ui->textEdit_receive->append(yvSVC_translate(QStringLiteral("Receive Data: ")) + hexLine(read));
    if (ui->checkBox_receiveConv->isChecked())
        ui->textEdit_receive->append(yvSVC_translate(QStringLiteral("Convert Data: ")) +
                                     receivedText(read, portType()));
    // Goes up by one for each read that returned data, whatever its length.
    ++m_received;
    ui->label_receiveframetotal->setText(QString::number(m_received));
}

void Brantel::slot_sendFailed(int)
{
    ui->textEdit_send->append(yvSVC_translate(QStringLiteral("Send failed!")));
}

// Leaves the check box alone: after a click it is already cleared, and the other callers clear it
// themselves.
void Brantel::stopAutoSend()
{
    m_autoSend = false;
    m_autoTimer->stop();
    ui->lineEdit_senddata->setEnabled(true);
    ui->lineEdit_interval->setEnabled(true);
    ui->pushButton_senddata->setEnabled(true);
}

int Brantel::autoSendInterval() const
{
    return m_autoTimer->interval();
}

int Brantel::receivedBytesWaiting() const
{
    return m_engine ? m_engine->pendingBytes() : 0;
}

// Starts or stops by m_autoSend and not by the argument. The slot's name ties it to clicked, which
// setChecked does not emit, so clearing the box in code does not call it again.
void Brantel::on_checkBox_autoSend_clicked(bool)
{
    if (m_autoSend) {
        stopAutoSend();
        return;
    }
    QString problem;
    const uint32_t interval = intervalMs(ui->lineEdit_interval->text());
    if (!m_open || !m_engine)
        problem = yvSVC_translate(QStringLiteral("Please open the HID device first!"));
    else if (ui->lineEdit_senddata->text().isEmpty())
        problem = yvSVC_translate(QStringLiteral("Please enter the content to be sent!"));
    else if (interval < uint32_t(kMinAutoSendMs))
        problem = yvSVC_translate(QStringLiteral("The auto sending interval must be at least %1 ms!"))
                      .arg(kMinAutoSendMs);
    else if (ui->checkBox_sendHEX->isChecked())
        problem = hexContentProblem(parseHexText(ui->lineEdit_senddata->text()));
    if (!problem.isEmpty()) {
        // The click has already ticked the box, so a refused start has to clear it. This is done
        // before the message, which waits for the user.
        ui->checkBox_autoSend->setChecked(false);
        warn(problem);
        return;
    }
    // QTimer takes a signed int. An interval of 3000000000 would turn negative in the conversion,
    // so it is capped at INT32_MAX first.
    m_autoTimer->setInterval(int(std::min<uint32_t>(interval, uint32_t(INT32_MAX))));
    // The first send comes after one full interval, not at once.
    m_autoTimer->start();
    m_autoSend = true;
    // The text and interval are locked while the timer runs. The HEX box is not, so text accepted
    // as plain may fail as HEX at a later tick, and sendContent then ends the run.
    ui->lineEdit_senddata->setEnabled(false);
    ui->lineEdit_interval->setEnabled(false);
    ui->pushButton_senddata->setEnabled(false);
}

void Brantel::slot_timer_autoSend()
{
    sendContent();
}

void Brantel::on_pushButton_receiveclear_clicked()
{
    ui->textEdit_receive->clear();
    m_received = 0;
    ui->label_receiveframetotal->setText(QStringLiteral("0"));
}

void Brantel::on_pushButton_sendclear_clicked()
{
    ui->textEdit_send->clear();
    m_sent = 0;
    ui->label_sendframetotal->setText(QStringLiteral("0"));
}

void Brantel::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    // m_content is still null if a resize comes before buildLayout, and tiny sizes are skipped. A
    // window of 900 x 700 gives a content area of 900 x 690.
    if (m_content && size.width() > 100 && size.height() > 100) {
        m_content->setFixedSize(size.width(), size.height() - 10);
        applyFontMetrics();
    }
    QMainWindow::resizeEvent(event);
}

void Brantel::moveEvent(QMoveEvent *event)
{
    // Lets the tracker follow the window to another screen, so that DPI changes are reported for
    // the screen it is on.
    m_screen.windowMoved();
    QMainWindow::moveEvent(event);
}

} // namespace brantel
