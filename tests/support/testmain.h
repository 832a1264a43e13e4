// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <vector>

namespace testmain {

// The test functions Qt Test itself would run for a class: private slots without arguments, apart
// from the data functions and the four hooks.
inline QByteArrayList testFunctions(const QMetaObject& meta)
{
    QByteArrayList names;
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0 || method.returnType() != QMetaType::Void)
            continue;
        const QByteArray name = method.name();
        if (name.isEmpty() || name.endsWith("_data") || name == "initTestCase" || name == "cleanupTestCase" ||
            name == "init" || name == "cleanup")
            continue;
        names << name;
    }
    return names;
}

// Qt Test options that take the next argument as their value.
inline bool takesValue(const char* option)
{
    static const char* const withValue[] = {
        "-o",          "-eventdelay", "-keydelay",     "-mousedelay",   "-maxwarnings",
        "-iterations", "-seed",       "-minimumvalue", "-minimumtotal", "-perfcounter"};
    for (const char* known : withValue)
        if (std::strcmp(option, known) == 0)
            return true;
    return false;
}

// A command line split into Qt Test's options and the test functions asked for ("name" or "name:tag").
struct CommandLine
{
    QByteArrayList options;
    QByteArrayList functions;
    bool listFunctions = false;
};

inline CommandLine parse(int argc, char* argv[])
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-functions") == 0) {
            line.listFunctions = true;
        } else if (argv[i][0] == '-') {
            line.options << argv[i];
            if (takesValue(argv[i]) && i + 1 < argc)
                line.options << argv[++i];
        } else {
            line.functions << argv[i];
        }
    }
    return line;
}

inline QByteArray functionName(const QByteArray& asked)
{
    const qsizetype colon = asked.indexOf(':');
    return colon < 0 ? asked : asked.left(colon);
}

} // namespace testmain

// Runs several test classes in one program, each in its own object, and returns how many failed.
// Named functions run only in the classes that have them (so `./tst_x name` runs that one function alone);
// a name no class has fails the run before anything runs. `-functions` lists the functions of every class.
template <typename... Tests> int runTests(int argc, char* argv[])
{
    const testmain::CommandLine line = testmain::parse(argc, argv);
    const QList<QByteArrayList> functions = {testmain::testFunctions(Tests::staticMetaObject)...};

    if (line.listFunctions) {
        for (const QByteArrayList& names : functions)
            for (const QByteArray& name : names)
                std::printf("%s()\n", name.constData());
        return 0;
    }

    QByteArrayList unknown;
    for (const QByteArray& asked : line.functions) {
        const QByteArray name = testmain::functionName(asked);
        bool found = false;
        for (const QByteArrayList& names : functions)
            found = found || names.contains(name);
        if (!found)
            unknown << asked;
    }
    if (!unknown.isEmpty()) {
        for (const QByteArray& asked : unknown)
            std::fprintf(stderr, "No test class has the function %s\n", asked.constData());
        return 1;
    }

    int failed = 0;
    int index = 0;
    const auto run = [&]<typename Test>() {
        const QByteArrayList& names = functions.at(index++);
        QByteArrayList mine;
        for (const QByteArray& asked : line.functions)
            if (names.contains(testmain::functionName(asked)))
                mine << asked;
        if (!line.functions.isEmpty() && mine.isEmpty())
            return;
        QByteArrayList arguments = QByteArrayList{argv[0]} + line.options + mine;
        std::vector<char*> pointers;
        for (QByteArray& argument : arguments)
            pointers.push_back(argument.data());
        // What one class's windows keep between runs (draws, the list at exit) stays out of the next
        // class's, as it stays out of another function's when each runs alone.
        QTemporaryDir data;
        if (data.isValid())
            qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        Test test;
        failed += QTest::qExec(&test, int(pointers.size()), pointers.data());
    };
    (run.template operator()<Tests>(), ...);
    return failed;
}
