<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Common</name>
    <message>
        <source>loading</source>
        <translation>加载中</translation>
    </message>
    <message>
        <source>These entries of the file were not loaded:</source>
        <translation>文件中的以下条目未被加载：</translation>
    </message>
    <message>
        <source>not a configuration entry</source>
        <translation>不是配置条目</translation>
    </message>
    <message>
        <source>unknown item</source>
        <translation>未知参数</translation>
    </message>
    <message>
        <source>kind or command of another item</source>
        <translation>类型或命令属于其他参数</translation>
    </message>
    <message>
        <source>not a valid value</source>
        <translation>不是有效值</translation>
    </message>
    <message>
        <source>out of range</source>
        <translation>超出范围</translation>
    </message>
    <message>
        <source>not in the list</source>
        <translation>不在列表中</translation>
    </message>
    <message>
        <source>too long</source>
        <translation>过长</translation>
    </message>
    <message>
        <source>given again later in the file</source>
        <translation>在文件后面再次出现</translation>
    </message>
    <message>
        <source>kept: it identifies this unit</source>
        <translation>已保留：该值标识本设备</translation>
    </message>
    <message>
        <source>kept: it cannot be written to this device</source>
        <translation>已保留：该值无法写入本设备</translation>
    </message>
    <message>
        <source>Reload device configuration!</source>
        <translation>重新读取设备配置！</translation>
    </message>
    <message>
        <source>WRITE MODIFIED PARAMETES</source>
        <translation>写入已修改参数</translation>
    </message>
    <message>
        <source>RESTORE FACTORY CONFIGURATION</source>
        <translation>恢复出厂配置</translation>
    </message>
    <message>
        <source>SAVE DEFAULT CONFIGURATION</source>
        <translation>保存为默认配置</translation>
    </message>
    <message>
        <source>RESTORE DEFAULT CONFIGURATION</source>
        <translation>恢复默认配置</translation>
    </message>
    <message>
        <source>Write device configuration</source>
        <translation>写入设备配置</translation>
    </message>
    <message>
        <source>Parameter settings have not been modified, no write operation is required.</source>
        <translation>参数设置未修改，无需写入。</translation>
    </message>
    <message>
        <source>Successfully written device configuration.</source>
        <translation>设备配置写入成功。</translation>
    </message>
    <message>
        <source>The device configuration has been successfully written. Closing the software or the device page will take effect.</source>
        <translation>设备配置已写入成功，关闭软件或设备页面后生效。</translation>
    </message>
    <message>
        <source>These parameters were not written to the device and remain modified:</source>
        <translation>以下参数未写入设备，仍为已修改状态：</translation>
    </message>
    <message>
        <source>These parameters were changed while the write ran: the device holds the value written, and the change remains modified:</source>
        <translation>以下参数在写入过程中被修改：设备保存的是已写入的值，修改仍为已修改状态：</translation>
    </message>
    <message>
        <source>These parameters were not written to the device, which keeps its own value for them; no change of them remains:</source>
        <translation>以下参数未写入设备，设备保留其自身的值；这些参数已无修改：</translation>
    </message>
    <message>
        <source>These parameters were written to the device:</source>
        <translation>以下参数已写入设备：</translation>
    </message>
    <message>
        <source>These parameters were sent without an answer; what the device holds for them is not known until it is read again:</source>
        <translation>以下参数已发送但无应答；在重新读取之前，设备中保存的值未知：</translation>
    </message>
    <message>
        <source>The device took part of its value before it refused the rest; what it holds is not known until it is read again.</source>
        <translation>设备接受了部分值后拒绝了其余部分；在重新读取之前，设备中保存的值未知。</translation>
    </message>
    <message>
        <source>A configuration file is still being loaded. Write once the load has finished.</source>
        <translation>配置文件仍在加载中。请在加载完成后再写入。</translation>
    </message>
    <message>
        <source>The written parameters take effect after closing the software or the device page.</source>
        <translation>已写入的参数在关闭软件或设备页面后生效。</translation>
    </message>
    <message>
        <source>Writing device configuration timeout.</source>
        <translation>写入设备配置超时。</translation>
    </message>
    <message>
        <source>Confirm Restore Factory Configuration</source>
        <translation>确认恢复出厂配置</translation>
    </message>
    <message>
        <source>Are you sure you want to restore factory configuration?</source>
        <translation>确定要恢复出厂配置吗？</translation>
    </message>
    <message>
        <source>Confirm Save Default Configuration</source>
        <translation>确认保存默认配置</translation>
    </message>
    <message>
        <source>Are you sure you want to save current configuration as default?</source>
        <translation>确定要将当前配置保存为默认配置吗？</translation>
    </message>
    <message>
        <source>Confirm Restore Default Configuration</source>
        <translation>确认恢复默认配置</translation>
    </message>
    <message>
        <source>Are you sure you want to restore default configuration?</source>
        <translation>确定要恢复默认配置吗？</translation>
    </message>
    <message>
        <source>Factory configuration restoration has been successfully written! Reload device configuration!</source>
        <translation>恢复出厂配置已写入成功！重新读取设备配置！</translation>
    </message>
    <message>
        <source>Factory configuration restoration has been successfully written! The effect will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>恢复出厂配置已写入成功！关闭配置页面或断开设备连接后生效！</translation>
    </message>
    <message>
        <source>Failed to write restory factory configuration!</source>
        <translation>恢复出厂配置写入失败！</translation>
    </message>
    <message>
        <source>User default configuration has been saved and written successfully!</source>
        <translation>用户默认配置已保存并写入成功！</translation>
    </message>
    <message>
        <source>User default configuration has been saved and written successfully! The configuration will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>用户默认配置已保存并写入成功！关闭配置页面或断开设备连接后生效！</translation>
    </message>
    <message>
        <source>Failed to write save default configuration!</source>
        <translation>保存默认配置写入失败！</translation>
    </message>
    <message>
        <source>User default configuration has been successfully written back! Reload device configuration!</source>
        <translation>用户默认配置已恢复成功！重新读取设备配置！</translation>
    </message>
    <message>
        <source>User default configuration has been successfully written back! The effect will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>用户默认配置已恢复成功！关闭配置页面或断开设备连接后生效！</translation>
    </message>
    <message>
        <source>Failed to write restory default configuration!</source>
        <translation>恢复默认配置写入失败！</translation>
    </message>
    <message>
        <source>Nothing was written to the device.</source>
        <translation>未向设备写入任何参数。</translation>
    </message>
    <message>
        <source>The device refused this parameter and the write stopped:</source>
        <translation>设备拒绝了此参数，写入已停止：</translation>
    </message>
    <message>
        <source>The device was disconnected and the write was interrupted.</source>
        <translation>设备已断开连接，写入已中断。</translation>
    </message>
    <message>
        <source>These parameters were not sent:</source>
        <translation>以下参数未发送：</translation>
    </message>
    <message>
        <source>The scanner behind the dongle refused it; the dongle took it.</source>
        <translation>接收器后的扫描器拒绝了该操作；接收器已执行。</translation>
    </message>
    <message>
        <source>The dongle refused it; the scanner behind it took it.</source>
        <translation>接收器拒绝了该操作；其后的扫描器已执行。</translation>
    </message>
    <message>
        <source>An answer came that cannot be told from the answer to an earlier command, and the write stopped.</source>
        <translation>收到的应答无法与先前命令的应答区分，写入已停止。</translation>
    </message>
    <message>
        <source>It is not known whether the device restored its factory configuration: no clear answer came. What it holds is not known until it is read again.</source>
        <translation>不确定设备是否已恢复出厂配置：未收到明确的应答。设备中的值在重新读取之前未知。</translation>
    </message>
    <message>
        <source>It is not known whether the device saved its configuration as the user default: no clear answer came.</source>
        <translation>不确定设备是否已将当前配置保存为用户默认配置：未收到明确的应答。</translation>
    </message>
    <message>
        <source>It is not known whether the device restored its user default configuration: no clear answer came. What it holds is not known until it is read again.</source>
        <translation>不确定设备是否已恢复用户默认配置：未收到明确的应答。设备中的值在重新读取之前未知。</translation>
    </message>
    <message>
        <source>These custom keys were not read from the device:</source>
        <translation>以下自定义按键未从设备读取：</translation>
    </message>
    <message>
        <source>One command sets all four keys: written now, the keys not changed would be set to the default keys. Read the device configuration first? The write follows the read, with the changes over the keys the device holds. Otherwise the custom keys are not written.</source>
        <translation>一条命令设置全部四个按键：现在写入，未修改的按键将被设为默认按键。是否先读取设备配置？读取之后再写入，修改的内容覆盖在设备保存的按键之上。否则不写入自定义按键。</translation>
    </message>
    <message>
        <source>These custom keys were not written, as the keys the device holds were not read; they remain modified:</source>
        <translation>以下自定义按键未写入，因为未读取设备保存的按键；它们仍为已修改状态：</translation>
    </message>
</context>
</TS>
