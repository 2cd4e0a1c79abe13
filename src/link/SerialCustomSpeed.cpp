/*
 * Sets and reads tty speeds through the termios2 ioctls, which carry any bits-per-second value.
 */
#include "link/SerialCustomSpeed.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace rudavi {

int SetCustomSerialSpeed(int fd, int speed) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0) return errno;
    // The output speed field and its input copy (shifted by IBSHIFT) are both switched to BOTHER,
    // so the kernel uses c_ispeed and c_ospeed as given.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(speed);
    tio.c_ospeed = static_cast<speed_t>(speed);
    if (ioctl(fd, TCSETS2, &tio) != 0) return errno;
    return 0;
}

int ReadSerialSpeed(int fd) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0) return -1;
    return static_cast<int>(tio.c_ospeed);
}

} // namespace rudavi
