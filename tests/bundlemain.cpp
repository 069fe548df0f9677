// A test bundle's program: runs the test file named first on its command line, with the
// arguments after the name, as the file's own program would run them.
#include "tests/common/testmain.h"

#include <cstdio>

int main(int argc, char **argv)
{
    const auto &tests = ktest::bundle();
    const auto it = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (it == tests.end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argv[0]);
        for (const auto &entry : tests)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    argv[1] = argv[0];
    return it->second(argc - 1, argv + 1);
}
