#pragma once

// Serial ports are configured by their Windows names ("COM1", "COM2", …), as
// the back-office writes them. On this platform "COMn" stands for the n-th
// built-in port /dev/ttyS(n−1); any other name (a device path such as
// /dev/ttyUSB0 or a pseudo-terminal) is used as it is.

#include <QString>

namespace vardum::platform {

// The device path a configured port name stands for (the name is trimmed).
QString serialPortPath(const QString& port);

}  // namespace vardum::platform
