/*
 * Builds one column of widgets from the visible items of a subgroup, in item order. Custom pages
 * receive the demo host through their request, while ordinary rows are connected by the host's
 * wire(). The widgets get the panel as parent and are deleted with it.
 */
#include "demo_custompages.h"

#include "controls/yvcontrol_itemconfiguration.h"
#include "customize/customize_pages.h"
#include "demo_product.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

QWidget *buildCustomPagesPanel(const DemoContext &context, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 20, 1, 20);
    layout->setSpacing(30);
    bool completes = false;
    for (_sDeviceConfigItemInfo *item : context.subgroup->items) {
        if (!item->visible)
            continue;
        if (customizepage::hasPage(item->kind)) {
            customizepage::PageRequest request;
            request.item = item;
            request.subgroup = context.subgroup;
            request.platform = context.product->platform();
            request.productName = context.product->name();
            request.charNames = context.product->charNames();
            request.editor = context.host;
            request.parent = panel;
            layout->addWidget(customizepage::createPage(request));
            // Only these two kinds need the button; once one is found the flag stays set.
            completes = completes || item->kind == CUSTOMONE || item->kind == CUSTOMTWO;
        } else {
            auto *row = new yvControl_ItemConfiguration(item, context.product->charNames(), panel);
            context.host->wire(row);
            layout->addWidget(row);
        }
    }
    if (completes) {
        auto *complete = new QPushButton(QStringLiteral("Complete"), panel);
        complete->setObjectName(QStringLiteral("complete"));
        complete->setToolTip(QStringLiteral("What COMPLETE does: the page stores its command in its item"));
        DemoHost *host = context.host;
        // The lambda copies the host pointer because context is only a reference. With host as the
        // context object the connection ends when the host is destroyed.
        QObject::connect(complete, &QPushButton::clicked, host, [host] {
            // The request to create the command goes out before the change is announced.
            emit host->signal_createCustomCmd();
            emit host->signal_customChanged();
        });
        auto *bar = new QHBoxLayout;
        bar->addStretch();
        bar->addWidget(complete);
        // Index 0 puts the bar above the items, although only the finished loop can tell whether
        // it is needed.
        layout->insertLayout(0, bar);
    }
    layout->addStretch();
    return panel;
}
