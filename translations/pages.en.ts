<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Common</name>
    <message>
        <source>loading</source>
        <translation>loading</translation>
    </message>
    <message>
        <source>These entries of the file were not loaded:</source>
        <translation>These entries of the file were not loaded:</translation>
    </message>
    <message>
        <source>not a configuration entry</source>
        <translation>not a configuration entry</translation>
    </message>
    <message>
        <source>unknown item</source>
        <translation>unknown item</translation>
    </message>
    <message>
        <source>kind or command of another item</source>
        <translation>kind or command of another item</translation>
    </message>
    <message>
        <source>not a valid value</source>
        <translation>not a valid value</translation>
    </message>
    <message>
        <source>out of range</source>
        <translation>out of range</translation>
    </message>
    <message>
        <source>not in the list</source>
        <translation>not in the list</translation>
    </message>
    <message>
        <source>too long</source>
        <translation>too long</translation>
    </message>
    <message>
        <source>given again later in the file</source>
        <translation>given again later in the file</translation>
    </message>
    <message>
        <source>kept: it identifies this unit</source>
        <translation>kept: it identifies this unit</translation>
    </message>
    <message>
        <source>kept: it cannot be written to this device</source>
        <translation>kept: it cannot be written to this device</translation>
    </message>
    <message>
        <source>Reload device configuration!</source>
        <translation>Reload device configuration!</translation>
    </message>
    <message>
        <source>WRITE MODIFIED PARAMETES</source>
        <translation>WRITE MODIFIED PARAMETERS</translation>
    </message>
    <message>
        <source>RESTORE FACTORY CONFIGURATION</source>
        <translation>RESTORE FACTORY CONFIGURATION</translation>
    </message>
    <message>
        <source>SAVE DEFAULT CONFIGURATION</source>
        <translation>SAVE DEFAULT CONFIGURATION</translation>
    </message>
    <message>
        <source>RESTORE DEFAULT CONFIGURATION</source>
        <translation>RESTORE DEFAULT CONFIGURATION</translation>
    </message>
    <message>
        <source>Write device configuration</source>
        <translation>Write device configuration</translation>
    </message>
    <message>
        <source>Parameter settings have not been modified, no write operation is required.</source>
        <translation>Parameter settings have not been modified, no write operation is required.</translation>
    </message>
    <message>
        <source>Successfully written device configuration.</source>
        <translation>Successfully written device configuration.</translation>
    </message>
    <message>
        <source>The device configuration has been successfully written. Closing the software or the device page will take effect.</source>
        <translation>The device configuration has been successfully written. Closing the software or the device page will take effect.</translation>
    </message>
    <message>
        <source>These parameters were not written to the device and remain modified:</source>
        <translation>These parameters were not written to the device and remain modified:</translation>
    </message>
    <message>
        <source>These parameters were changed while the write ran: the device holds the value written, and the change remains modified:</source>
        <translation>These parameters were changed while the write ran: the device holds the value written, and the change remains modified:</translation>
    </message>
    <message>
        <source>These parameters were not written to the device, which keeps its own value for them; no change of them remains:</source>
        <translation>These parameters were not written to the device, which keeps its own value for them; no change of them remains:</translation>
    </message>
    <message>
        <source>These parameters were written to the device:</source>
        <translation>These parameters were written to the device:</translation>
    </message>
    <message>
        <source>These parameters were sent without an answer; what the device holds for them is not known until it is read again:</source>
        <translation>These parameters were sent without an answer; what the device holds for them is not known until it is read again:</translation>
    </message>
    <message>
        <source>The device took part of its value before it refused the rest; what it holds is not known until it is read again.</source>
        <translation>The device took part of its value before it refused the rest; what it holds is not known until it is read again.</translation>
    </message>
    <message>
        <source>A configuration file is still being loaded. Write once the load has finished.</source>
        <translation>A configuration file is still being loaded. Write once the load has finished.</translation>
    </message>
    <message>
        <source>The written parameters take effect after closing the software or the device page.</source>
        <translation>The written parameters take effect after closing the software or the device page.</translation>
    </message>
    <message>
        <source>Writing device configuration timeout.</source>
        <translation>Writing device configuration timeout.</translation>
    </message>
    <message>
        <source>Confirm Restore Factory Configuration</source>
        <translation>Confirm Restore Factory Configuration</translation>
    </message>
    <message>
        <source>Are you sure you want to restore factory configuration?</source>
        <translation>Are you sure you want to restore factory configuration?</translation>
    </message>
    <message>
        <source>Confirm Save Default Configuration</source>
        <translation>Confirm Save Default Configuration</translation>
    </message>
    <message>
        <source>Are you sure you want to save current configuration as default?</source>
        <translation>Are you sure you want to save current configuration as default?</translation>
    </message>
    <message>
        <source>Confirm Restore Default Configuration</source>
        <translation>Confirm Restore Default Configuration</translation>
    </message>
    <message>
        <source>Are you sure you want to restore default configuration?</source>
        <translation>Are you sure you want to restore default configuration?</translation>
    </message>
    <message>
        <source>Factory configuration restoration has been successfully written! Reload device configuration!</source>
        <translation>Factory configuration restoration has been successfully written! Reload device configuration!</translation>
    </message>
    <message>
        <source>Factory configuration restoration has been successfully written! The effect will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>Factory configuration restoration has been successfully written! It takes effect once the configuration page is closed or the device is disconnected!</translation>
    </message>
    <message>
        <source>Failed to write restory factory configuration!</source>
        <translation>Failed to write restore factory configuration!</translation>
    </message>
    <message>
        <source>User default configuration has been saved and written successfully!</source>
        <translation>User default configuration has been saved and written successfully!</translation>
    </message>
    <message>
        <source>User default configuration has been saved and written successfully! The configuration will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>User default configuration has been saved and written successfully! It takes effect once the configuration page is closed or the device is disconnected!</translation>
    </message>
    <message>
        <source>Failed to write save default configuration!</source>
        <translation>Failed to save the default configuration!</translation>
    </message>
    <message>
        <source>User default configuration has been successfully written back! Reload device configuration!</source>
        <translation>User default configuration has been successfully written back! Reload device configuration!</translation>
    </message>
    <message>
        <source>User default configuration has been successfully written back! The effect will take effect either by disconnecting the configuration page or by disconnecting the device connection!</source>
        <translation>User default configuration has been successfully written back! It takes effect once the configuration page is closed or the device is disconnected!</translation>
    </message>
    <message>
        <source>Failed to write restory default configuration!</source>
        <translation>Failed to write restore default configuration!</translation>
    </message>
    <message>
        <source>Nothing was written to the device.</source>
        <translation>Nothing was written to the device.</translation>
    </message>
    <message>
        <source>The device refused this parameter and the write stopped:</source>
        <translation>The device refused this parameter and the write stopped:</translation>
    </message>
    <message>
        <source>The device was disconnected and the write was interrupted.</source>
        <translation>The device was disconnected and the write was interrupted.</translation>
    </message>
    <message>
        <source>These parameters were not sent:</source>
        <translation>These parameters were not sent:</translation>
    </message>
    <message>
        <source>The scanner behind the dongle refused it; the dongle took it.</source>
        <translation>The scanner behind the dongle refused it; the dongle took it.</translation>
    </message>
    <message>
        <source>The dongle refused it; the scanner behind it took it.</source>
        <translation>The dongle refused it; the scanner behind it took it.</translation>
    </message>
    <message>
        <source>An answer came that cannot be told from the answer to an earlier command, and the write stopped.</source>
        <translation>An answer came that cannot be told from the answer to an earlier command, and the write stopped.</translation>
    </message>
    <message>
        <source>It is not known whether the device restored its factory configuration: no clear answer came. What it holds is not known until it is read again.</source>
        <translation>It is not known whether the device restored its factory configuration: no clear answer came. What it holds is not known until it is read again.</translation>
    </message>
    <message>
        <source>It is not known whether the device saved its configuration as the user default: no clear answer came.</source>
        <translation>It is not known whether the device saved its configuration as the user default: no clear answer came.</translation>
    </message>
    <message>
        <source>It is not known whether the device restored its user default configuration: no clear answer came. What it holds is not known until it is read again.</source>
        <translation>It is not known whether the device restored its user default configuration: no clear answer came. What it holds is not known until it is read again.</translation>
    </message>
    <message>
        <source>These custom keys were not read from the device:</source>
        <translation>These custom keys were not read from the device:</translation>
    </message>
    <message>
        <source>One command sets all four keys: written now, the keys not changed would be set to the default keys. Read the device configuration first? The write follows the read, with the changes over the keys the device holds. Otherwise the custom keys are not written.</source>
        <translation>One command sets all four keys: written now, the keys not changed would be set to the default keys. Read the device configuration first? The write follows the read, with the changes over the keys the device holds. Otherwise the custom keys are not written.</translation>
    </message>
    <message>
        <source>These custom keys were not written, as the keys the device holds were not read; they remain modified:</source>
        <translation>These custom keys were not written, as the keys the device holds were not read; they remain modified:</translation>
    </message>
</context>
</TS>
