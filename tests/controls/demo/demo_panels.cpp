/*
 * Keeps the list of panel builders the window chooses from and connects controls to the host by
 * the methods each one turns out to have. registerStandardDemoPanels() fills the registry, and the
 * window then picks builders from it by index. A builder makes its controls and passes them to
 * DemoHost::wire(), after which broadcasts flow from host to control and change notices flow back.
 */
#include "demo_panels.h"

#include "controls/yvcontrol_itemconfiguration.h"
#include "demo_custompages.h"
#include "demo_editor.h"
#include "demo_product.h"

#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QVector<DemoPanel> &registry()
{
    static QVector<DemoPanel> panels;
    return panels;
}

// Normalizing drops the spaces, so the text matches the meta-object's own spelling; inherited
// methods count too.
bool hasMethod(const QObject *object, const char *signature)
{
    return object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}

// One row per visible item of the subgroup, whatever its kind, as the
// parameter editor builds them where no union applies.
QWidget *buildItemRows(const DemoContext &context, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 20, 1, 20);
    layout->setSpacing(30);
    for (_sDeviceConfigItemInfo *item : context.subgroup->items) {
        if (!item->visible)
            continue;
        auto *row = new yvControl_ItemConfiguration(item, context.product->charNames(), panel);
        context.host->wire(row);
        layout->addWidget(row);
    }
    layout->addStretch();
    return panel;
}

} // namespace

void DemoHost::wire(QObject *control)
{
    // Testing first avoids Qt's runtime warning about a missing slot. Wire a control once only: a
    // second call doubles its connections, and each change is then reported twice.
    if (hasMethod(control, "slot_updateEvent(int,float)"))
        connect(this, SIGNAL(signal_updateEvent(int, float)), control, SLOT(slot_updateEvent(int, float)));
    if (hasMethod(control, "slot_updateValue()"))
        connect(this, SIGNAL(signal_resetValue()), control, SLOT(slot_updateValue()));
    if (hasMethod(control, "slot_Restore()"))
        connect(this, SIGNAL(signal_Restore()), control, SLOT(slot_Restore()));
    if (hasMethod(control, "signal_changeConfig()"))
        connect(control, SIGNAL(signal_changeConfig()), this, SLOT(slot_changeConfig()));
}

void DemoHost::slot_changeConfig()
{
    emit signal_changed();
}

void DemoHost::slot_custchangeConfig()
{
    emit signal_customChanged();
}

void DemoHost::slot_cust4changeConfig()
{
    emit signal_changed();
}

const QVector<DemoPanel> &demoPanels()
{
    return registry();
}

void registerDemoPanel(const QString &name, const DemoPanelBuilder &build)
{
    for (DemoPanel &panel : registry()) {
        // A known name gets its builder replaced in place, so the positions that serve as panel
        // indexes do not move.
        if (panel.name == name) {
            panel.build = build;
            return;
        }
    }
    registry().append({name, build});
}

void registerStandardDemoPanels()
{
    static bool done = false;
    if (done)
        return;
    // Later windows return early, so a builder that has since replaced a standard one survives.
    done = true;
    registerDemoPanel(QStringLiteral("Item rows"), buildItemRows);
    registerDemoPanel(QStringLiteral("Parameter editor"), buildParameterEditor);
    registerDemoPanel(QStringLiteral("Custom pages"), buildCustomPagesPanel);
}
