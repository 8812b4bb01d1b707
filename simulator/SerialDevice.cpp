#include "SerialDevice.h"

#include <fcntl.h>
#include <termios.h>

#include <cerrno>
#include <system_error>

namespace vornsim {

SerialDevice::SerialDevice(const std::string& path)
    : path_(path), device_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
{
    if (!device_.valid())
        throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    termios settings{};
    if (::tcgetattr(device_.get(), &settings) != 0)
        throw std::system_error(errno, std::generic_category(), path + " is not a serial device");
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB);
    settings.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
#ifdef CRTSCTS
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    if (::tcsetattr(device_.get(), TCSANOW, &settings) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot set the line of " + path);
    // Bytes that arrived before the simulator started belong to nobody.
    ::tcflush(device_.get(), TCIFLUSH);
}

void SerialDevice::drain(std::chrono::milliseconds)
{
    // Without flow control tcdrain() returns once the bytes are on the wire, whatever the peer does.
    ::tcdrain(device_.get());
}

}  // namespace vornsim
