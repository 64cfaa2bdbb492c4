// The controls demo: opens a shipped product offline by name, shows the
// chosen subgroup with one of the registered panels (the item rows first)
// at a chosen zoom and language, and lists what the edits did to the
// records: the changed items with their new values and the setting-code text
// the page would draw from them.
#pragma once

#include "demo_panels.h"
#include "demo_product.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;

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

    DemoProduct &product() { return m_product; }
    DemoHost *host() { return &m_host; }
    QWidget *panelWidget() const { return m_panel; }
    float zoom() const { return m_zoom; }
    QString changesText() const;
    QString statusText() const;
    // Text of the changed records, one line each, and the setting code.
    static QString describeChanges(DemoProduct &product);

private:
    void rebuild();
    void refreshChanges();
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
    QLabel *m_status = nullptr;
    float m_zoom = 1.0f;
    bool m_filling = false;
};
