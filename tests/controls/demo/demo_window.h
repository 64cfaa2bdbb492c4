// The controls demo: opens a shipped product offline by name, shows the
// chosen subgroup with one of the registered panels (the item rows first)
// at a chosen zoom and language, and lists what the edits did to the
// records: the changed items with their new values and the setting-code text
// the page would draw from them, with the setting-code panel that draws it.
//
// Around the panel stand the other controls of a device page: the
// parameter navigation on the left (one group per parameter group; choosing
// a subgroup shows it), and on the right the changed-parameter tables and,
// once an engine is attached, the device terminal.
#pragma once

#include "demo_panels.h"
#include "demo_product.h"

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class yvControl_QuestionBank;
class yvControl_SetCodeImage;
class yvControl_WxpandSection;
class yvControl_WxpandTableWidget;
class yvControl_WxpandTerminalWidget;
class yvSVC_protocolParser;

class ControlsDemoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ControlsDemoWindow(QWidget *parent = nullptr);
    ~ControlsDemoWindow() override;

    // Each returns false (and shows why in the status line) when the name or
    // index does not exist.
    bool openProduct(const QString &name);
    bool showSubgroup(int index);
    bool showSubgroup(const QString &title);
    bool showPanel(const QString &name);
    void setZoom(float zoom);
    // 1 Chinese, 2 English, 3 Russian.
    void setLanguage(int language);

    // Shows the device terminal on an opened engine (borrowed; it must
    // outlive the window).
    void attachTerminal(yvSVC_protocolParser *engine);

    DemoProduct &product() { return m_product; }
    const QVector<yvControl_QuestionBank *> &navigationGroups() const { return m_groups; }
    yvControl_WxpandTableWidget *notDefaultTable() const { return m_notDefault; }
    yvControl_WxpandTableWidget *modifiedTable() const { return m_modified; }
    yvControl_WxpandTerminalWidget *terminal() const { return m_terminal; }
    DemoHost *host() { return &m_host; }
    QWidget *panelWidget() const { return m_panel; }
    // The setting-code panel under the rows (made again for each product).
    yvControl_SetCodeImage *codeImage() const { return m_codeImage; }
    float zoom() const { return m_zoom; }
    QString changesText() const;
    QString statusText() const;
    // Text of the changed records, one line each, and the setting code.
    static QString describeChanges(DemoProduct &product);

private:
    void rebuild();
    void rebuildNavigation();
    // The accordion of the right pane: an opening section closes the others.
    void addSection(yvControl_WxpandSection *section);
    void refreshChanges();
    void replaceCodeImage();
    void setStatus(const QString &text);

    DemoProduct m_product;
    DemoHost m_host;
    QComboBox *m_products = nullptr;
    QComboBox *m_subgroups = nullptr;
    QComboBox *m_panels = nullptr;
    QComboBox *m_zooms = nullptr;
    QComboBox *m_languages = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_panel = nullptr;
    QPlainTextEdit *m_changes = nullptr;
    QHBoxLayout *m_bottom = nullptr;
    yvControl_SetCodeImage *m_codeImage = nullptr;
    QLabel *m_status = nullptr;
    QVBoxLayout *m_navigation = nullptr;
    QVector<yvControl_QuestionBank *> m_groups;
    QVBoxLayout *m_sections = nullptr;
    QVector<yvControl_WxpandSection *> m_sectionList;
    ConfigItemTree m_noSecondSection;
    yvControl_WxpandTableWidget *m_notDefault = nullptr;
    yvControl_WxpandTableWidget *m_modified = nullptr;
    yvControl_WxpandTerminalWidget *m_terminal = nullptr;
    float m_zoom = 1.0f;
    bool m_filling = false;
};
