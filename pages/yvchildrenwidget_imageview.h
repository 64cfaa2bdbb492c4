// The image window: takes pictures with the camera of an opened scanner,
// runs its live preview, shows the pictures as named thumbnails above one
// large view and saves the selected one into a folder.
//
// Product type 1 devices take pictures with run mode 5 (the device's image
// packet); product type 2 devices take single pictures and, over a serial
// port, a live preview with run mode 6. The engine is borrowed from the
// device's page and never deleted here; every picture record handed to it
// stays allocated until the engine is done with it (the result for its
// path, the end of the preview, or the engine's own end), also when its
// thumbnail is deleted or the window closes first (yvImageRecordKeeper).
//
// A top-level, application-modal window of fixed size that deletes itself
// when closed; the close is refused while a request is outstanding. While a
// picture arrives the engine reports how much of it is in; the window shows
// that on the picture's page. A window-side watchdog ends a request whose
// engine has gone silent, so the window can always be closed: it follows
// the transfer (every piece of progress starts it again) and is longer than
// the engine's own longest wait, so a picture still arriving, however long
// it takes in all, is never given up. No capture is requested while the
// engine still owes the answer to an earlier one.
#pragma once

#include "device/image_info.h"
#include "pages/device_records.h"
#include "pages/image_windows_mode.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QGridLayout;
class QTimer;
class QVBoxLayout;
struct RunModeRequest;
class yvSVC_protocolParser;

class yvChildrenWidget_ImageView : public QWidget
{
    Q_OBJECT
public:
    // How long the engine may go without news of an outstanding request
    // (progress or its answer) before the window gives up on it: above the
    // engine's longest wait between two pieces of news (20 s for a device
    // to begin a capture). On a serial port the time two picture blocks
    // may take at the line's rate is added (a block cut short early, then
    // its copy). Measured on platform::tickCount.
    static constexpr int kWatchdogMs = 25000;
    // The wait for the last preview frame after the preview was switched off.
    static constexpr int kLeaveSerialMs = 30;
    static constexpr int kLeaveOtherMs = 50;

    yvChildrenWidget_ImageView(const _sdevicePortInfo &device, const _sImageWindowsMode &mode,
                               QWidget *parent = nullptr);
    ~yvChildrenWidget_ImageView() override;

    // The save folder offered when none is stored: the data folder (the
    // application folder, or the private folder when that is not writable)
    // followed by "/CaptureImgs".
    static QString defaultSaveFolder();

    // Test seams: the watchdog's limit (kWatchdogMs, before a serial line's
    // block times are added); an observer of every request the window posts
    // (called before the engine gets it); the state and widgets a test
    // looks at.
    void setWatchdogInterval(int ms);
    // The watchdog's limit for this device's port.
    int watchdogLimitMs() const;
    void setRequestObserver(std::function<void(uint32_t mode, const RunModeRequest &request)> observer);
    bool isBusy() const { return m_busy; }
    bool isPreviewOn() const { return m_previewOn; }
    bool isStopPending() const { return m_stopPending || m_awaitingExit; }
    bool isPortLost() const { return m_portLost; }
    // The engine still owes the answer to a request that carried a record.
    bool isAwaitingEngine() const { return !m_owed.isEmpty(); }
    QPushButton *autoButton() const { return m_autoButton; }
    QPushButton *modeButton() const { return m_modeButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QWidget *largeView() const { return m_largeView; }
    int entryCount() const { return m_entries.size(); }
    QString entryName(int index) const;
    QString entryId(int index) const;
    uint32_t entryKind(int index) const;
    bool entrySelected(int index) const;
    // Whether the entry's thumbnail is shown (hidden while a preview entry
    // waits for its frame).
    bool entryShown(int index) const;
    QPushButton *nameButton(int index) const;
    QPushButton *closeButton(int index) const;
    QWidget *entryCell(int index) const;
    QLabel *pictureLabel(int index) const;
    QLabel *infoLabel(int index) const;
    // The picture before it was scaled into the large view (marks drawn).
    QImage unscaledImage(int index) const;

signals:
    void signal_viewImageClose();
    void signal_updateEvent(int event, float value);

public slots:
    void slot_autoImageClick();
    void slot_decodeImageClick();
    void slot_saveImageClick();
    void slot_imageShowClick();
    void slot_imageCloseClick();
    void slot_timeoutHandle();
    void slot_updateEvent(int event, float value);
    // A detected device was lost; acts only for this window's device.
    void slot_noityPortLoss(QString id);
    void slot_noityImageResult(u32_t code, QString id);
    // The engine's progress on the image for the request whose path was
    // the id.
    void slot_noityImageProgress(u32_t received, u32_t total, QString id);
    // Why the request for id failed; its failure text tells it.
    void slot_noityImageFailure(u32_t reason, QString id);
    void slot_exitPreview();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct ImageEntry
    {
        QHBoxLayout *rowLayout = nullptr;
        QWidget *cell = nullptr;
        QPushButton *nameButton = nullptr;
        QPushButton *closeButton = nullptr;
        QString id;
        QString name;
        QWidget *page = nullptr;
        QVBoxLayout *pageLayout = nullptr;
        QLabel *infoLabel = nullptr;
        QLabel *pictureLabel = nullptr;
        _simageInfo *record = nullptr;
        int selected = 0;
        uint32_t kind = 0;
        // The record is with the engine: posted, no result yet.
        bool pending = false;
        QImage unscaled;
        // Why the engine's request failed (kImageFailure*), 0 when untold.
        uint32_t failure = 0;
    };

    void _subRequestImage(uint32_t kind);
    ImageEntry *createImageButton(uint32_t kind);
    void _subRetranslate();
    void _subRefont();
    void _subRelayout();
    void _subRelayoutGrid();
    void _subRestyleEntries();
    void _subRemoveEntry(QObject *button);

    // Posts a request (and tells the observer); a request carrying an
    // entry's record marks it pending, owed by the engine, and arms the
    // watchdog.
    void _subPost(uint32_t mode, RunModeRequest &request, ImageEntry *entry = nullptr);
    // News from the engine: the watchdog's silence starts anew (and the
    // watchdog runs).
    void _subArmWatchdog();
    void _subWatchdogCheck();
    void _subPostIdle();
    // Frees an entry's record, or hands it to the engine's keeper while the
    // engine may still write it.
    void _subReleaseRecord(ImageEntry *entry);
    ImageEntry *_subFind(const QString &id) const;
    ImageEntry *_subEntryOfButton(QObject *button) const;
    // The picture of a successful result, marks drawn; null when it cannot
    // be built. *shown is false for an unknown format.
    QImage _subBuildPicture(const _simageInfo &info, bool *known);
    void _subShowFailure(ImageEntry *entry);
    void _subShowPicture(ImageEntry *entry, const QImage &image);
    QString _subModeLabel() const;
    void _subEnableCaptureButtons();
    void _subWatchdogExpired();
    // Writes the entry's picture into folder; the paths that could not be
    // written are appended to failures.
    void _subWriteEntry(const ImageEntry &entry, const QString &folder, QStringList &failures);

    _sdevicePortInfo m_device;
    _sImageWindowsMode m_windowMode;
    QPointer<yvSVC_protocolParser> m_engine;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
    QVector<QRgb> m_greyTable;
    bool m_busy = false;
    bool m_previewOn = false;
    bool m_stopPending = false;
    bool m_portLost = false;
    // The stop request of a preview went out; the engine's end of the
    // preview is awaited (the window stays busy until then).
    bool m_awaitingExit = false;
    QTimer *m_leaveTimer = nullptr;
    // Looks at the silence since m_lastNews while a request is outstanding.
    QTimer *m_watchdog = nullptr;
    int m_watchdogMs = kWatchdogMs;
    uint32_t m_lastNews = 0;
    // Ids of the requests whose answer the engine owes (posted with a
    // record, also when the entry has gone since), each marked when it was
    // a preview frame (all of which the end of the preview answers).
    QHash<QString, bool> m_owed;
    QList<ImageEntry *> m_entries;
    QMutex m_mutex;
    std::function<void(uint32_t, const RunModeRequest &)> m_observer;

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_autoButton = nullptr;
    QPushButton *m_modeButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_largeView = nullptr;
    QVBoxLayout *m_largeLayout = nullptr;
};
