#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lxlocation {

// A machine code (the machine field of uname) and the device model it names.
struct DeviceModelEntry {
  std::string_view machineCode;
  std::string_view modelName;
};

// The model name of a machine code in the given table. A code missing from the table names its family:
// "iPod Touch" when it contains "iPod", else "iPad" when it contains "iPad", else "iPhone" when it
// contains "iPhone", else "Unknown".
std::string_view modelNameForMachineCode(std::span<const DeviceModelEntry> table,
                                         std::string_view machineCode);

// The device-model table that names the engine's device type (48 machine codes).
std::span<const DeviceModelEntry> deviceTypeTable();

// The engine's device type of a machine code, looked up in deviceTypeTable().
std::string deviceType(std::string_view machineCode);
// The device type of this device: its machine code as the platform's device information gives it.
std::string deviceType();

} // namespace lxlocation
