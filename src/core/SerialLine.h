#pragma once

#include <QString>

#include <functional>
#include <optional>

class QSerialPort;

namespace helvant {

// The opening steps both serial devices share, each logged as it succeeds. A step that fails
// returns its text, for the caller to log once it has closed the port.
using SerialLog = std::function<void(const QString&)>;

// Opens the port for reading and writing and checks the line settings were read.
std::optional<QString> openSerialLine(QSerialPort& port, const QString& portName, const SerialLog& log);

// Sets the line to baudRate, 8 data bits, no parity, one stop bit, bounds the input queue and
// drops what arrived before. A baudRate below 1 fails.
std::optional<QString> setSerialLine(QSerialPort& port, int baudRate, const SerialLog& log);

} // namespace helvant
