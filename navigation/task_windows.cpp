/*
 * Supplies three makers that each allocate a new window per call with a null parent, so no parent
 * widget will delete it; the two firmware makers differ in handing over one record or a whole
 * list.
 */
#include "navigation/task_windows.h"

#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "pages/yvchildrenwidget_imageview.h"

// The device pages' firmware-upgrade and image windows, each made without a
// parent.
TaskWindowMakers defaultTaskWindowMakers()
{
    TaskWindowMakers makers;
    makers.firmwareSingle = [](const _sdevicePortInfo &device) -> QWidget * {
        return new yvChildrenWidget_FirmewareUpdate(device, nullptr);
    };
    makers.firmwareList = [](const QVector<_sdevicePortInfo> &devices) -> QWidget * {
        return new yvChildrenWidget_FirmewareUpdate(devices, nullptr);
    };
    makers.image = [](const _sdevicePortInfo &device, const _sImageWindowsMode &mode) -> QWidget * {
        return new yvChildrenWidget_ImageView(device, mode, nullptr);
    };
    return makers;
}
