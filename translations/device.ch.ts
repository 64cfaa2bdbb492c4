<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<!-- Texts of the device link: results of firmware upgrades. -->
<context>
    <name>Common</name>
    <message>
        <source>Upgrade failed:Unknown command!</source>
        <translation>升级失败：未知命令！</translation>
    </message>
    <message>
        <source>Upgrade failed:Invalid data frame!</source>
        <translation>升级失败：无效的数据帧！</translation>
    </message>
    <message>
        <source>Upgrade failed:The target partition is invalid!</source>
        <translation>升级失败：目标分区无效！</translation>
    </message>
    <message>
        <source>Upgrade failed:File data download exception!</source>
        <translation>升级失败：文件数据下载异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware data verification exception!</source>
        <translation>升级失败：固件数据校验异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:illegal firmware!</source>
        <translation>升级失败：非法固件！</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware data exception!</source>
        <translation>升级失败：固件数据异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware data size!</source>
        <translation>升级失败：固件数据大小异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware size exceeds partition limit!</source>
        <translation>升级失败：固件大小超出分区限制！</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware version number!</source>
        <translation>升级失败：固件版本号异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal firmware starting address!</source>
        <translation>升级失败：固件起始地址异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:Manually cancel!</source>
        <translation>升级失败：手动取消！</translation>
    </message>
    <message>
        <source>The device failed to enter IAP mode!</source>
        <translation>设备进入IAP模式失败！</translation>
    </message>
    <message>
        <source>Upgrade failed:Timeout!</source>
        <translation>升级失败：超时！</translation>
    </message>
    <message>
        <source>Firmware file exception!</source>
        <translation>固件文件异常！</translation>
    </message>
    <message>
        <source>Failed to send file name information!</source>
        <translation>发送文件名信息失败！</translation>
    </message>
    <message>
        <source>Failed to send firmware data!</source>
        <translation>发送固件数据失败！</translation>
    </message>
    <message>
        <source>The waiting for the result timed out!</source>
        <translation>等待结果超时！</translation>
    </message>
    <message>
        <source>Upgrade failed:Write failed!</source>
        <translation>升级失败：写入失败！</translation>
    </message>
    <message>
        <source>xmodem transmission error!</source>
        <translation>xmodem传输错误！</translation>
    </message>
    <message>
        <source>Data retrieval timed out!</source>
        <translation>数据获取超时！</translation>
    </message>
    <message>
        <source>Upgrade failed:Abnormal device model!</source>
        <translation>升级失败：设备型号异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware update successful, with abnormal errors!</source>
        <translation>升级失败：固件更新成功，但有异常错误！</translation>
    </message>
    <message>
        <source>Upgrade failed:Waiting for receipt timeout!</source>
        <translation>升级失败：等待回执超时！</translation>
    </message>
    <message>
        <source>Upgrade failed:timeout!</source>
        <translation>升级失败：超时！</translation>
    </message>
    <message>
        <source>Upgrade failed:The device was disconnected!</source>
        <translation>升级失败：设备已断开连接！</translation>
    </message>
    <message>
        <source>Upgrade failed:Firmware save exception!</source>
        <translation>升级失败：固件保存异常！</translation>
    </message>
    <message>
        <source>Upgrade failed:Memory request failed!</source>
        <translation>升级失败：内存申请失败！</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save factory configuration!</source>
        <translation>升级失败：保存出厂配置失败！</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save user default configuration!</source>
        <translation>升级失败：保存用户默认配置失败！</translation>
    </message>
    <message>
        <source>Upgrade failed:Failed to save user's current configuration!</source>
        <translation>升级失败：保存用户当前配置失败！</translation>
    </message>
    <message>
        <source>Upgrade failed:Updating firmware is the same as updating device firmware!</source>
        <translation>升级失败：待更新固件与设备当前固件相同！</translation>
    </message>
    <message>
        <source>Upgrade failed:Unknown error!</source>
        <translation>升级失败：未知错误！</translation>
    </message>
    <message>
        <source>Upgrade completed:Update successful!!</source>
        <translation>升级完成：更新成功！</translation>
    </message>
    <message>
        <source>Upgrade failed:File opening failed!</source>
        <translation>升级失败：文件打开失败！</translation>
    </message>
    <message>
        <source>Upgrade failed:Unknown communication port!</source>
        <translation>升级失败：未知通信端口！</translation>
    </message>
    <message>
        <source>Upgrade completed:Manually cancel!</source>
        <translation>升级结束：手动取消！</translation>
    </message>
</context>
</TS>
