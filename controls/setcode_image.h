// The setting-code panel of a device page: under the title "Produce
// Configuration Code:" it shows the setting-code barcodes of the parameters
// changed but not yet written, one code per section (or the command text of
// a custom item), drawn by zint as QR Code or Data Matrix images.
//
// Drawing never blocks the window: every list that is drawn gets a new
// generation number, zint runs of older generations are killed and their
// results dropped, and the picture changes once every code of the newest
// generation is drawn (or one failed). While a drawing is still running
// 500 ms after the shown picture became outdated, the picture is cleared, so
// an outdated code never stays up.
#pragma once

#include "controls/minmax_check.h"
#include "controls/setcode_codes.h"
#include "controls/zint_runner.h"
#include "core/model/config_item.h"

#include <QPixmap>
#include <QVector>
#include <QWidget>

class QLabel;
class QTimer;
class yvCommon_ResizeCoalescer;

class yvControl_SetCodeImage : public QWidget
{
    Q_OBJECT
public:
    // The page's two sections with the protocol kind of each one's codes
    // (1, 2 or 4; 0 = the section has no setting codes). The sections are
    // borrowed and must outlive the panel.
    yvControl_SetCodeImage(int codeType0, ConfigItemTree *section0, int codeType1, ConfigItemTree *section1,
                           QWidget *parent = nullptr);
    ~yvControl_SetCodeImage() override;

    // The zint program, its time limits, and how long an outdated picture
    // may stay up while a new one is drawn.
    void setZintProgram(const QString &program) { m_program = program; }
    void setZintLimits(const ZintLimits &limits) { m_limits = limits; }
    void setOutdatedClearMs(int ms);
    // The min/max pairs of the two sections (records borrowed like the
    // sections). While one of them is inverted the ordinary mode draws no
    // code and the panel names the pair instead.
    void setMinMaxPairs(const QVector<MinMaxPair> &pairs) { m_minMaxPairs = pairs; }
    // The page reads its device: custom keys it does not know are in no
    // code (collectSetCodes), and the note under the picture names them.
    void setReadsDevice(bool readsDevice) { m_readsDevice = readsDevice; }
    bool readsDevice() const { return m_readsDevice; }

    // The codes drawn or being drawn, and the images of the shown picture
    // in the order of their codes.
    const QVector<SetCode> &lastCodes() const { return m_lastCodes; }
    const QVector<QPixmap> &images() const { return m_images; }
    // Number of zint runs of the newest list that have not reported yet.
    int pendingRenders() const { return m_runs.size(); }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *imageLabel() const { return m_imageLabel; }
    // The note that names the custom keys left out of the codes, hidden
    // while there are none; their (untranslated) names.
    QLabel *noteLabel() const { return m_noteLabel; }
    const QStringList &keysLeftOut() const { return m_keysLeftOut; }
    // Where a copy puts its picture file.
    static QString copyFilePath();

public slots:
    // Rebuilds the codes: an empty mode text the ordinary mode, "CUSTOM" the
    // custom mode, any other text clears the panel. The bool is not used.
    // An inverted min/max pair (ordinary mode) clears the picture and shows
    // why in red.
    void slot_updateValue(bool changed = false, const QString &mode = QString());
    // Code 1 DPI, code 3 zoom; every code is passed on.
    void slot_updateEvent(int code, float value);
    void slot_timeoutTimer();
    void slot_onModifiedParamsLabelContextMenu(const QPoint &pos);
    void slot_copyImage();

signals:
    void signal_updateEvent(int code, float value);
    // The image label shows the picture of the newest list.
    void signal_pictureShown();
    // Drawing the newest list failed; the label shows the error.
    void signal_drawFailed(const QString &error);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void draw(const QVector<SetCode> &codes);
    void onRendered(quint64 generation, int slot, const ZintResult &result);
    void onOutdated();
    void clearPanel();
    void clearPicture();
    void cancelRuns();
    void setErrorStyle(bool error);
    // Alignment and margin of the image label for what it shows.
    void placeImageLabelContents();
    void layoutPass();
    void retranslate();

    void refuse(const QString &text);
    void showKeysLeftOut(const QStringList &names);

    ConfigItemTree *m_sections[2];
    QVector<MinMaxPair> m_minMaxPairs;
    int m_codeTypes[2];
    QVector<SetCode> m_lastCodes;
    QVector<QPixmap> m_images;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_imageLabel = nullptr;
    QLabel *m_noteLabel = nullptr;
    QStringList m_keysLeftOut;
    bool m_readsDevice = false;
    yvCommon_ResizeCoalescer *m_resizes = nullptr; // lays out 20 ms after the last resize
    QTimer *m_outdatedTimer = nullptr;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    bool m_errorStyle = false;

    QString m_program;
    ZintLimits m_limits;
    quint64 m_generation = 0;
    QVector<yvControl_ZintRun *> m_runs; // of the newest generation, still running
    QVector<QPixmap> m_rendered;         // its images so far, one slot per drawable code
};
