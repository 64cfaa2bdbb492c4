// Reads a tty's line with the kernel's TCGETS2 (glibc's tcgetattr cannot
// show rates without a B constant). Kept apart: <asm/termbits.h> and glibc's
// <termios.h> cannot meet in one file.
#include "termios2_probe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool probeLine(int fd, ProbedLine *out)
{
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    out->outputSpeed = t.c_ospeed;
    out->bother = (t.c_cflag & CBAUD) == BOTHER;
    out->rawInput = !(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP));
    out->rawOutput = !(t.c_oflag & OPOST);
    out->rawLocal = !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    out->twoStopBits = (t.c_cflag & CSTOPB) != 0;
    return true;
}
