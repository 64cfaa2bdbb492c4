// The bottom bar: the "Update" button and the "HELP" button, which opens
// the user guide in the current language.
#pragma once

#include <QWidget>

class QPushButton;
class QTimer;

class yvWidget_Bottom : public QWidget
{
    Q_OBJECT
public:
    explicit yvWidget_Bottom(QWidget *parent = nullptr);
    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }

    // The guide for a language code: doc/Tolvane_User_Guide_<code>.pdf in the
    // application folder, else the English one.
    static QString userGuidePath(const QString &languageCode);

signals:
    void signal_updateEvent(int event, float value);

public slots:
    void slot_updateEvent(int event, float value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _subOpenHelp();
    void _subRetranslate();
    void _subApplyFonts();

    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    QPushButton *m_update = nullptr;
    QPushButton *m_help = nullptr;
    QTimer *m_layoutTimer = nullptr;
};
