# One place that registers tests: Qt Test programs run offscreen with the fixture folder and
# the server program's path in the environment. A test file ends with KTEST_MAIN (or its
# GUILESS and APPLESS forms, tests/common/testmain.h) and is built either alone or, most of
# them, into its folder's bundle.
find_package(Qt6 REQUIRED COMPONENTS Core Test)

# A Qt Test program from SOURCES, linked with LIBS.
function(kelvadro_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # moc must not see the compiler's C++20 predefines: it cannot parse <compare>.
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOMOC_COMPILER_PREDEFINES OFF)
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
endfunction()

# ctest's entry `name`, running COMMAND.
function(kelvadro_test_entry name)
  cmake_parse_arguments(T "" "" "COMMAND;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    LABELS "${T_LABELS}"
    # No update site: a test that wants one serves its own on the loopback.
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELVADRO_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;KELVADRO_SERVER=$<TARGET_FILE:ServerKelvadro1>;KELVADRO_ATUALIZACAO=")
endfunction()

# A test file built alone: for a stage that builds only some tests, so that it compiles no
# more than they use.
function(kelvadro_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  kelvadro_test_program(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
  kelvadro_test_entry(${name} COMMAND ${name} LABELS ${T_LABELS})
endfunction()

# Test files (tst_<x>.cpp) built into one program `name`, compiled in small batches; ctest
# runs it once per file as <PREFIX>_tst_<x>, which is the name the file would have alone.
function(kelvadro_add_test_bundle name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS;LABELS" ${ARGN})
  kelvadro_test_program(${name} SOURCES ${PROJECT_SOURCE_DIR}/tests/bundlemain.cpp ${T_SOURCES}
                        LIBS ${T_LIBS})
  target_compile_definitions(${name} PRIVATE KTEST_BUNDLE)
  # Four files a batch: the headers they share are read once, and the batches still
  # compile side by side.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 4)
  foreach(src ${T_SOURCES})
    get_filename_component(base ${src} NAME_WE)
    kelvadro_test_entry(${T_PREFIX}_${base} COMMAND ${name} ${base} LABELS ${T_LABELS})
  endforeach()
endfunction()
