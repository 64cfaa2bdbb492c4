// The on/off switch of RADIO items: a pill-shaped track with a round knob
// that rests at the left end while off and at the right end while on, and
// slides between them on a 30 ms timer. The knob carries a check mark when
// on and a cross when off. Any press toggles the switch and reports the new
// state; the owner toggles it from code with slot_simulateMousePressEvent()
// and chooses the track colour with setBgColorOff (one of trackColorOn,
// trackColorOff and trackColorChanged). Tab reaches it and Space toggles it
// as a press does; assistive tools see a check box (controls/
// accessible_controls.h).
//
// A switch whose state is not known (setUnknown: a value the device did not
// report) shows neither: its knob rests in the middle of the track with a
// dash, and assistive tools see a check box in the mixed state. The first
// press sets it on, as a press of a switch that is off does.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

namespace switchmotion {

// Pixels per tick: (w - h) / 10, at least 5.
int step(int width, int height);
// Offset of the knob at rest: w - h when on, 0 when off.
int endPosition(int width, int height, bool checked);
// One tick from startX towards endX; *arrived when it reached endX.
int advance(int startX, int endX, int step, bool checked, bool *arrived);

} // namespace switchmotion

class yvControl_SwitchButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 30;

    // Track colours the owner hands to setBgColorOff.
    static QColor trackColorOn();      // "#EF8200": shows on
    static QColor trackColorOff();     // RGB 221, 224, 225: shows off
    static QColor trackColorChanged(); // "#29D970": the item holds a change

    explicit yvControl_SwitchButton(QWidget *parent = nullptr);
    ~yvControl_SwitchButton() override;

    bool isChecked() const { return checked; }
    // Neither on nor off is shown (isChecked() is then false).
    bool isUnknown() const { return unknown; }
    void setUnknown(bool value);
    bool isAnimating() const;
    int getSpace() const { return space; }
    int getStep() const { return step; }
    int getStartX() const { return startX; }
    int getEndX() const { return endX; }
    bool getAnimation() const { return animation; }
    QColor getBgColorOff() const { return bgColorOff; }
    QColor getSliderColorOn() const { return sliderColorOn; }
    QColor getSliderColorOff() const { return sliderColorOff; }
    // The knob's rectangle as painted.
    QRect knobRect() const;

signals:
    void sigstatusChanged(bool checked);

public slots:
    // Acts as a press of the left button at (0, 0): toggles and reports.
    void slot_simulateMousePressEvent();
    // One animation tick.
    void slot_updateValue();

    void setSpace(int value);
    void setRadius(int value);
    void setChecked(bool value);
    void setShowText(bool value);
    void setShowCircle(bool value);
    void setAnimation(bool value);
    void setBgColorOn(const QColor &color);
    void setBgColorOff(const QColor &color);
    void setSliderColorOn(const QColor &color);
    void setSliderColorOff(const QColor &color);
    void setTextColor(const QColor &color);
    void setTextOn(const QString &text);
    void setTextOff(const QString &text);
    void setStep(int value);
    void setStartX(int value);
    void setEndX(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawBackground(QPainter *painter);
    void drawSlider(QPainter *painter);
    // Tells assistive tools that the state changed: checked, and the mixed
    // state too when it began or ended.
    void notifyChecked(bool mixedChanged);

    int space = 2;
    int radius = 5;
    bool checked = false;
    bool unknown = false;
    bool showText = false;
    bool showCircle = false;
    bool animation = true;
    QColor bgColorOn;
    QColor bgColorOff;
    QColor sliderColorOn;
    QColor sliderColorOff;
    QColor textColor;
    QString textOn;
    QString textOff;
    QTimer *timer = nullptr;
    int step = 0;
    int startX = 0;
    int endX = 0;
};
