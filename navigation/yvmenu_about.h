// The About popup: the configured logo and software name, the version and
// the build date.
#pragma once

#include "core/runconfig.h"
#include "navigation/yvmenu_popup.h"

class QLabel;

class yvMenu_About : public yvMenu_Popup
{
    Q_OBJECT
public:
    explicit yvMenu_About(QWidget *parent = nullptr);

    QString versionText() const;
    QString releaseText() const;

protected:
    void refreshFonts() override;
    void refreshSize() override;
    void retranslate() override;

private:
    RunConfig m_config;
    QLabel *m_logo = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_versionCaption = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_releaseCaption = nullptr;
    QLabel *m_release = nullptr;
};
