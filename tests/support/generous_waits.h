// Included first in every test source (tests/support/CMakeLists.txt).
// QtTest's QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE wait at most five
// seconds for their condition; a sanitizer build beside eight CPU-bound
// programs can take longer than that for a device's answer or a window's
// reaction. Here they wait up to a minute: they still end the moment the
// condition holds, so a slow machine makes a test slower, never red. A wait
// with its own bound (the _WITH_TIMEOUT forms) keeps it.
//
// The bound of every QTRY_ form is time on the clock. QtTest's own loop
// counts its steps instead (each a qWait of 50 ms, plus the condition's cost,
// such as a round trip to the scanner simulator), and tries a condition that
// does not hold three times as long as its time-out before it fails: on a
// loaded machine a failing check of a minute ran for many minutes, met the
// test's time-out first and never said what it waited for. Here a check
// fails when its time-out has passed, with its condition.
#pragma once

#ifdef __cplusplus
#include <QtCore/QElapsedTimer>
#include <QtTest/qtestcase.h>

#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout)                                                                             \
    {                                                                                                        \
        const int qt_try_timeout = (timeout);                                                                \
        const int qt_try_step = qt_try_timeout < 350 ? qt_try_timeout / 7 + 1 : 50;                          \
        QElapsedTimer qt_try_clock;                                                                          \
        qt_try_clock.start();                                                                                \
        if (!(expr))                                                                                         \
            QTest::qWait(0);                                                                                 \
        while (!(expr) && qt_try_clock.elapsed() < qt_try_timeout)                                           \
            QTest::qWait(qt_try_step);                                                                       \
    }

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 60000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 60000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, 60000)
#endif
