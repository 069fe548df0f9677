#pragma once
// A test file ends with one of these in place of Qt's QTEST_*MAIN. Built alone (KTEST_BUNDLE
// undefined) it is Qt's macro. Built into its folder's bundle, one program holding many test
// files, the file registers its class under its own file name instead: ctest runs the bundle
// once per file, the name first on the command line, so every test class still runs in a
// process of its own, while the folder compiles, mocs and links once.
#include <QtTest>

#include <map>
#include <string>

namespace ktest {

using Runner = int (*)(int argc, char **argv);

inline std::map<std::string, Runner> &bundle()
{
    static std::map<std::string, Runner> tests;
    return tests;
}

// "…/tst_monthlycharts.cpp" -> "tst_monthlycharts".
inline std::string testName(const char *file)
{
    std::string name = file;
    name.erase(0, name.find_last_of('/') + 1);
    return name.substr(0, name.rfind('.'));
}

inline bool registerTest(const char *file, Runner run)
{
    return bundle().emplace(testName(file), run).second;
}

} // namespace ktest

#ifdef KTEST_BUNDLE
// What Qt's QTEST_MAIN_WRAPPER does, as a function the bundle's main calls.
#define KTEST_REGISTER(TestObject, ...)                                                            \
    namespace {                                                                                    \
    const bool ktestRegistered##TestObject =                                                       \
        ktest::registerTest(__FILE__, [](int argc, char **argv) {                                  \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                     \
            __VA_ARGS__                                                                            \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });                                                                                        \
    }
#define KTEST_MAIN(TestObject) KTEST_REGISTER(TestObject, QTEST_MAIN_SETUP())
#define KTEST_GUILESS_MAIN(TestObject)                                                             \
    KTEST_REGISTER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define KTEST_APPLESS_MAIN(TestObject) KTEST_REGISTER(TestObject)
#else
#define KTEST_MAIN(TestObject) QTEST_MAIN(TestObject)
#define KTEST_GUILESS_MAIN(TestObject) QTEST_GUILESS_MAIN(TestObject)
#define KTEST_APPLESS_MAIN(TestObject) QTEST_APPLESS_MAIN(TestObject)
#endif
