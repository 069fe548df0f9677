# One place that registers tests: Qt Test executables run offscreen with the fixture folder
# and the server program's path in the environment.
find_package(Qt6 REQUIRED COMPONENTS Core Test)

function(kelvadro_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # moc must not see the compiler's C++20 predefines: it cannot parse <compare>.
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOMOC_COMPILER_PREDEFINES OFF)
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    # No update site: a test that wants one serves its own on the loopback.
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELVADRO_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;KELVADRO_SERVER=$<TARGET_FILE:ServerKelvadro1>;KELVADRO_ATUALIZACAO=")
endfunction()
