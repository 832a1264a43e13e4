// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>

// Runs several test classes in one program, each in its own object, and returns how many failed.
template <typename... Tests> int runTests(int argc, char* argv[])
{
    int failed = 0;
    const auto run = [&]<typename Test>() {
        Test test;
        failed += QTest::qExec(&test, argc, argv);
    };
    (run.template operator()<Tests>(), ...);
    return failed;
}
