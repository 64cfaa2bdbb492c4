// The page of the date-and-time item (CUSTOMFIVE): a QR Code setting code
// that carries the computer's local date and time, renewed every second,
// with the same time in readable form beneath it. A scanner that reads the
// code from the screen takes over that date and time. The page sends nothing
// to the device and never changes the item record.
//
// The code is drawn by the zint program through the zint runner, which never
// blocks the window: one run at a time, and a tick that finds the last run
// still going is skipped. Failures are logged (a missing program silently);
// the code label then stays empty until a later tick succeeds.
#pragma once

#include "customize/customize_frame.h"

#include <QByteArray>
#include <QPixmap>

class QLabel;
class QTimer;
class yvControl_ZintRun;
struct ZintResult;

class yvProductScanWidget_CustomizeFive : public yvProductScanWidget_CustomizeFrame
{
    Q_OBJECT
public:
    static constexpr int kRenewMs = 1000;
    static constexpr int kCodeMinimumHeight = 100;

    yvProductScanWidget_CustomizeFive(const QString &platform, const QString &productName, const QString &itemName,
                                      const CharNameTable *charNames, QWidget *parent = nullptr);
    ~yvProductScanWidget_CustomizeFive() override;

    QString itemName() const { return m_itemName; }
    const CharNameTable *charNames() const { return m_charNames; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *codeLabel() const { return m_codeLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QTimer *codeTimer() const { return m_codeTimer; }
    // The code as zint drew it (null until a run succeeded or after a failed one).
    QPixmap currentPixmap() const { return m_pixmap; }
    // The setting text of the last run started.
    QByteArray lastSettingText() const { return m_runText; }
    bool isGenerating() const { return m_run != nullptr; }

public slots:
    void slot_createCustomCmd();
    // Renews the code and the time.
    void slot_timeoutUpdateCode();

signals:
    // A renewal has ended: the code label shows the new code or nothing.
    void signal_codeRenewed();

protected:
    void _subUpdatePageFont() override;
    void _subAdjustLayout() override;
    void _subUpdateTexts() override;

private:
    // Starts zint on the text; false (nothing started, nothing logged) when
    // the program is missing.
    bool generateQRCodePixmap(const QByteArray &text);
    void _subCodeReady(const ZintResult &result);
    void _subShowPixmap();

    QString m_itemName;
    const CharNameTable *m_charNames; // the editor's; this page does not use it
    QLabel *m_titleLabel = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QTimer *m_codeTimer = nullptr;
    QPixmap m_pixmap;
    yvControl_ZintRun *m_run = nullptr; // the run going on, a child of the page
    QByteArray m_runText;
    QString m_runTime;
};
