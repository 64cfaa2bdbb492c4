// The panels of the controls demo. A panel shows the chosen subgroup of the
// opened product with one kind of control; the first registered panel is the
// plain item rows. A new control gets a panel of its own without touching the
// window: write its builder in a file of this folder and register it in
// registerStandardDemoPanels() (the window lists the panels registered when
// it is created). Builders wire their controls with DemoHost::wire().
#pragma once

#include "core/model/config_item.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class DemoProduct;
class QWidget;

// The window's side of the wiring every configuration control gets from its
// creator: broadcasts (1 DPI, 3 zoom), "drop pending changes", "show the
// records again", and the controls' change notifications.
class DemoHost : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects whichever of the four standard connections the control has:
    // signal_updateEvent(int, float) -> slot_updateEvent, signal_resetValue()
    // -> slot_updateValue(), signal_Restore() -> slot_Restore(), and its
    // signal_changeConfig() -> this host's slot_changeConfig().
    void wire(QObject *control);

signals:
    void signal_updateEvent(int code, float value);
    void signal_resetValue();
    void signal_Restore();
    // A control brought a record up to date.
    void signal_changed();
    // The editor's "complete": the data-editing and OCR pages store their
    // command in their item.
    void signal_createCustomCmd();
    // A custom-setting page changed its item's command: the setting-code
    // panel shows that command (the editor's custom mode).
    void signal_customChanged();

public slots:
    void slot_changeConfig();
    // The editor's slots the custom-setting pages report to: a command
    // changed, or (custom keys) an ordinary change.
    void slot_custchangeConfig();
    void slot_cust4changeConfig();
};

// What a panel builds from.
struct DemoContext
{
    DemoProduct *product = nullptr;
    ConfigSubGroup *subgroup = nullptr;
    QString groupName;
    DemoHost *host = nullptr;
};

// Builds the panel's widget (a child of parent) for the context, wiring its
// controls to context.host. Returns null when the panel has nothing to show.
using DemoPanelBuilder = std::function<QWidget *(const DemoContext &context, QWidget *parent)>;

struct DemoPanel
{
    QString name;
    DemoPanelBuilder build;
};

// The registered panels, in registration order.
const QVector<DemoPanel> &demoPanels();
void registerDemoPanel(const QString &name, const DemoPanelBuilder &build);
// Registers the panels of the controls built so far (once).
void registerStandardDemoPanels();
