// The Settings popup: the interface language and the interface zoom, both
// applied to the whole program at once and saved to config.ini.
#pragma once

#include "core/runconfig.h"
#include "navigation/yvmenu_popup.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

class yvMenu_Setting : public yvMenu_Popup
{
    Q_OBJECT
public:
    explicit yvMenu_Setting(QWidget *parent = nullptr);

    QComboBox *languageList() const { return m_languages; }
    QPushButton *minusButton() const { return m_sub; }
    QPushButton *plusButton() const { return m_add; }
    QString zoomText() const;

    // Zoom steps are 10 percent; plus stops above 199, minus at 50 or less,
    // and two steps need more than 999 ms between them.
    static constexpr int kZoomStep = 10;
    static constexpr int kStepGapMs = 1000;

signals:
    void signal_updateChilrenEvent(int event);
    void signal_updateInterfaceZoom(int percent);

public slots:
    void slot_onLanguageChanged(const QString &displayName);
    void slot_pushbuttonAddClicked();
    void slot_pushbuttonSubClicked();

protected:
    void refreshFonts() override;
    void refreshSize() override;
    void retranslate() override;

private:
    void _subZoomStep(int delta);
    void _subSaveConfig();

    RunConfig m_config;
    QLabel *m_languageLabel = nullptr;
    QComboBox *m_languages = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QPushButton *m_sub = nullptr;
    QLabel *m_value = nullptr;
    QPushButton *m_add = nullptr;
    uint32_t m_lastStep = 0;
};
