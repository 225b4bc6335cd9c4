#include "support/Pty.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

// The baud rate as the kernel holds it: 76 800 is not one of the classic B-constants, so only
// termios2 shows it.
Pty::LineSettings ptyLineSettings(int fd) {
    termios2 t{};
    Pty::LineSettings s;
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return s;
    s.baud = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        s.dataBits = 5;
        break;
    case CS6:
        s.dataBits = 6;
        break;
    case CS7:
        s.dataBits = 7;
        break;
    default:
        s.dataBits = 8;
        break;
    }
    s.parity = (t.c_cflag & PARENB) != 0;
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return s;
}
