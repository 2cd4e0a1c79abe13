#pragma once
// Setting a speed that has no B-constant (BOTHER with the termios2 interface). It lives in its own file
// because the kernel's termios2 header cannot be included together with the C library's <termios.h>.

namespace rudavi {

// Sets input and output speed of the open tty `fd` to `speed` bits per second. Returns 0, or errno.
int SetCustomSerialSpeed(int fd, int speed);

// The output speed the tty `fd` runs at, in bits per second, or -1 when it cannot be read.
int ReadSerialSpeed(int fd);

} // namespace rudavi
