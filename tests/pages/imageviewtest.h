// What the image-window tests share: a shown window on a simulated device's
// open engine, and Python helpers whose JSON output the tests compare.
#pragma once

#include "device/protocol_kind.h"
#include "pages/yvchildrenwidget_imageview.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace imageviewtest {

const QString kDeviceId = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

// Runs a Python script; its standard output as a JSON object, or
// {"error": output} when it failed.
inline QJsonObject runJson(const QStringList &args)
{
    QByteArray out;
    if (testsupport::runProgram("/usr/bin/python3", args, &out, 20000) != 0)
        return QJsonObject{{"error", QString::fromUtf8(out)}};
    return QJsonDocument::fromJson(out).object();
}

// A shown window for a device of the product type with an open engine.
inline yvChildrenWidget_ImageView *showWindowOn(pagetest::Device &device, uint32_t productType = kProtocolText)
{
    _sdevicePortInfo info;
    info.portInfo = device.engine->portInfo();
    info.productType = productType;
    info.id = kDeviceId;
    info.parser = device.engine.get();
    auto *window = new yvChildrenWidget_ImageView(info, {});
    window->show();
    return window;
}

} // namespace imageviewtest
