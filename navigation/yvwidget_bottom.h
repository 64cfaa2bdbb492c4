// The bottom bar: a dark strip with the "HELP" button, which opens the user
// guide of the current language. An "Update" button and a separator exist
// but stay hidden.
#pragma once

#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

class yvWidget_Bottom : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Bottom(QWidget *parent = nullptr);
    ~yvWidget_Bottom() override;

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }
    QTimer *relayoutTimer() const { return m_relayoutTimer; }
    QPushButton *helpButton() const { return m_help; }
    QPushButton *updateButton() const { return m_update; }

    // The guide for a language code: doc/Tolvane_User_Guide_<code>.pdf in the
    // application folder, else the English one.
    static QString userGuidePath(const QString &languageCode);

signals:
    void signal_updateEvent(int event, float value);
    void signal_updateChilrenEvent(int event);

public slots:
    void slot_timeoutUpdate();
    void slot_updateButtonClicked();
    void slot_helpButtonClicked();
    void slot_updateEvent(int event, float value);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subRetranslate();
    void _subApplyFonts();
    void _subRelayout();

    QTimer *m_relayoutTimer = nullptr;
    QSize m_lastSize{0, 0};
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QPushButton *m_update = nullptr;
    QLabel *m_separator = nullptr;
    QPushButton *m_help = nullptr;
};
