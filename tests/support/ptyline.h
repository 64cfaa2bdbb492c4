// The ioctl wrapper of test programs linked with tolvane_ptyline (see
// ptyline.cpp): besides reporting line settings to the simulator, it lets a
// test answer or watch ioctl calls of the program's serial layer, for
// behaviour a pseudo-terminal does not show (a slow line that still holds
// output, for one).
#pragma once

namespace testsupport {

// Called for every ioctl before it reaches the system. Returning true
// answers the call with *result (errno as the hook left it); false passes it
// on.
using IoctlHook = bool (*)(int fd, unsigned long request, void *arg, int *result);
void setIoctlHook(IoctlHook hook);

} // namespace testsupport
