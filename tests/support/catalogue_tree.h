// Item trees of the shipped product families (data/json/scan/<family>), read
// through the JSON model's description readers; the tree is freed with the
// object. Tests that use it link tolvane_model.
#pragma once

#include "core/model/analysis_json.h"
#include "core/model/config_item.h"
#include "testsupport.h"

#include <QFile>
#include <QString>
#include <QVector>

namespace testsupport {

struct CatalogueTree
{
    ConfigItemTree groups;
    explicit CatalogueTree(const QString &family)
    {
        const QString base = sourceDir() + "/data/json/scan/" + family + "/";
        QFile items(base + "ItemData.json"), description(base + "ui_descript.json");
        if (items.open(QIODevice::ReadOnly) && description.open(QIODevice::ReadOnly)) {
            yvSVC_analysisJson::itemListFromBytes(items.readAll(), items.fileName(), groups);
            yvSVC_analysisJson::configListFromBytes(description.readAll(), description.fileName(), groups);
        }
    }
    ~CatalogueTree() { yvSVC_analysisJson::freeConfigItemTree(groups); }
    CatalogueTree(const CatalogueTree &) = delete;
    CatalogueTree &operator=(const CatalogueTree &) = delete;

    QVector<_sDeviceConfigItemInfo *> items() const
    {
        QVector<_sDeviceConfigItemInfo *> out;
        for (ConfigGroup *g : groups)
            for (ConfigSubGroup *s : g->subgroups)
                out += s->items;
        return out;
    }
    // The first item with this command code, or null.
    _sDeviceConfigItemInfo *item(const QString &cmd) const
    {
        for (_sDeviceConfigItemInfo *i : items())
            if (i->cmd == cmd)
                return i;
        return nullptr;
    }
};

} // namespace testsupport
