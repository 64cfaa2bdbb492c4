<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>ONLINE</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>UNLINK</source>
        <translation>已断开</translation>
    </message>
    <message>
        <source>NOT RESPONDING</source>
        <translation>无响应</translation>
    </message>
    <message>
        <source>Open or close the current port</source>
        <translation>打开或关闭当前端口</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>View Image</source>
        <translation>查看图像</translation>
    </message>
    <message>
        <source>Device failed to open</source>
        <translation>设备打开失败</translation>
    </message>
    <message>
        <source>The device port is occupied or does not exist!</source>
        <translation>设备端口被占用或不存在！</translation>
    </message>
    <message>
        <source>Unknown device type!</source>
        <translation>未知的设备类型！</translation>
    </message>
    <message>
        <source>PARAMTERS</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Search parameter...</source>
        <translation>搜索参数...</translation>
    </message>
    <message>
        <source>Search parameters</source>
        <translation>搜索参数</translation>
    </message>
    <message>
        <source>CONFIGURATION</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Reset the items with modified on the current interface!</source>
        <translation>重置当前界面上已修改的项！</translation>
    </message>
    <message>
        <source>Load Local Configuration File</source>
        <translation>加载本地配置文件</translation>
    </message>
    <message>
        <source>Save Configuration To Local File</source>
        <translation>保存配置到本地文件</translation>
    </message>
    <message>
        <source>Confirm modification completed!</source>
        <translation>确认修改完成！</translation>
    </message>
    <message>
        <source>Modify Configuration To Take Effect</source>
        <translation>修改配置使其生效</translation>
    </message>
    <message>
        <source>CONFIRM</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>To generate the setting code, you must first restore the parameters that have been modified in the software!</source>
        <translation>生成设置码前，必须先还原软件中已修改的参数！</translation>
    </message>
    <message>
        <source>Save configuration to local</source>
        <translation>保存配置到本地</translation>
    </message>
    <message>
        <source>Storage exception.</source>
        <translation>存储异常。</translation>
    </message>
    <message>
        <source>Load local file configuration</source>
        <translation>加载本地配置文件</translation>
    </message>
    <message>
        <source>Do you want to replace the modified configuration directly?</source>
        <translation>是否直接替换已修改的配置？</translation>
    </message>
    <message>
        <source>File format error.</source>
        <translation>文件格式错误。</translation>
    </message>
    <message>
        <source>The file holds the device's values.</source>
        <translation>文件保存的是设备中的值。</translation>
    </message>
    <message>
        <source>Changed values not yet written to the device are not in it: %1</source>
        <translation>尚未写入设备的已修改值不在文件中：%1</translation>
    </message>
    <message>
        <source>The file holds the default values.</source>
        <translation>文件保存的是默认值。</translation>
    </message>
    <message>
        <source>Changed values are not in it: %1</source>
        <translation>已修改的值不在文件中：%1</translation>
    </message>
    <message>
        <source>Parameters the device did not report are not in it: %1</source>
        <translation>设备未报告的参数不在文件中：%1</translation>
    </message>
    <message>
        <source>The device has reported none of its values, so no file was saved. Read the device configuration first.</source>
        <translation>设备未报告任何值，因此未保存文件。请先读取设备配置。</translation>
    </message>
    <message>
        <source>Read device configuration</source>
        <translation>读取设备配置</translation>
    </message>
    <message>
        <source>The device did not enter programming mode, so its configuration was not read.</source>
        <translation>设备未进入编程模式，因此未读取其配置。</translation>
    </message>
    <message>
        <source>%1 parameters were not read and hold no device value:</source>
        <translation>%1 个参数未读取，没有设备值：</translation>
    </message>
    <message>
        <source>Read the device configuration again?</source>
        <translation>是否重新读取设备配置？</translation>
    </message>
    <message>
        <source>The file is too large to load (at most %1 MiB).</source>
        <translation>文件过大，无法加载（最大 %1 MiB）。</translation>
    </message>
    <message>
        <source>The data-editing rule built on the page and not yet confirmed with COMPLETE could not be kept: the device's rules were read again and cannot be shown.</source>
        <translation>页面上创建但尚未通过 COMPLETE 确认的数据编辑规则无法保留：已重新读取设备的规则，且无法显示。</translation>
    </message>
</context>
<context>
    <name>yvProductScanWidget_DeviceMidConfigs</name>
    <message>
        <source>Save Configuration</source>
        <translation>保存配置</translation>
    </message>
    <message>
        <source>Load Configuration</source>
        <translation>加载配置</translation>
    </message>
</context>
</TS>
