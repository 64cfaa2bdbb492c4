// What the About, Settings and Tools popups of the menu bar share: a small
// window that closes at once on Escape, fades out over half a second after a
// press anywhere outside it, deletes itself when closed and tells the bar so,
// and follows the DPI and zoom broadcasts.
#pragma once

#include <QWidget>

class QPropertyAnimation;

class yvMenu_Popup : public QWidget
{
    Q_OBJECT
public:
    explicit yvMenu_Popup(QWidget *parent = nullptr);
    ~yvMenu_Popup() override;

    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }
    // True once the fade-out has started (it ends in close()).
    bool isFading() const;

    // The fade-out's length in milliseconds.
    static constexpr int kFadeMs = 500;

signals:
    void signal_closeEvent();

public slots:
    // Event 1 carries the DPI, event 3 the zoom factor; either refreshes the
    // fonts and then the size. Other events are ignored and not passed on.
    void slot_updateEvent(int event, float value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Starts the fade-out; more calls while it runs change nothing.
    void _subFadeOutClose();
    // A warning box over the popup; false when the popup was closed while
    // the box was open (the caller must then return without touching it).
    bool _subWarning(const QString &title, const QString &text);

    virtual void refreshFonts() = 0;
    virtual void refreshSize() = 0;
    // Gives the popup a fixed size, as far as the screen gives room for it,
    // and keeps a shown popup on the screen.
    void fixSize(const QSize &size);
    virtual void retranslate() {}

    float m_dpi = 96.0f;
    float m_zoom = 1.0f;

private:
    bool _subOwns(QObject *object) const;

    QPropertyAnimation *m_fade = nullptr;
};
