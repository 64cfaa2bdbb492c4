// Compiled into every program that links the test support: installs the box
// guard (dialoganswerer.h) when the program's QApplication is made.
#include "dialoganswerer.h"

#include <QCoreApplication>

namespace {
void installGuard()
{
    testsupport::installBoxGuard();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installGuard)
