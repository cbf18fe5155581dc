# Test names, and the binaries named after them: <kind>_<area>[_<what>].
#   kind  the label that says what the test needs, the first of bench, e2e, media, x11, gui,
#         unit it carries (scripts/test and a developer's -R both select by it);
#   area  the folder under tests/unit/ or tests/e2e/, left out where it is the kind itself;
#   what  the test source's name without tst_ and any leading area it repeats, left out
#         where the area has one test (tests/unit/sim/tst_simlimits.cpp: unit_sim_limits).
# zq_test_check_name fails the configure on a name outside the scheme, so it stays one.
function(zq_test_check_name name)
  foreach(kind bench e2e media x11 gui unit)
    if(kind IN_LIST ARGN)
      if(NOT name MATCHES "^${kind}_[a-z0-9]")
        message(FATAL_ERROR "test ${name}: its labels (${ARGN}) make its kind ${kind}, so its "
                            "name starts with ${kind}_ (cmake/ZqTest.cmake)")
      endif()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "test ${name}: none of the labels bench, e2e, media, x11, gui, unit")
endfunction()

# zq_add_test(NAME <name> SOURCES <files...> LABELS <labels...> [LIBS <targets...>] [TIMEOUT <s>] [ENV <k=v...>])
# Every test runs with its own temporary HOME/XDG folders (set by the test command's
# wrapper) and the offscreen platform unless it asks for X11 through its labels.
function(zq_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LABELS;LIBS;ENV" ${ARGN})
  zq_test_check_name(${T_NAME} ${T_LABELS})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt5::Test)
  if(TARGET zqtestsupport)
    target_link_libraries(${T_NAME} PRIVATE zqtestsupport)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen" "LANG=C.UTF-8" "ZQ_TEST_BIN_DIR=${ZQ_OUTPUT_DIR}"
          "ZQ_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if("x11" IN_LIST T_LABELS)
    set(env "LANG=C.UTF-8" "ZQ_TEST_BIN_DIR=${ZQ_OUTPUT_DIR}" "ZQ_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/run-one ${ZQ_OUTPUT_DIR}/${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "${env};${T_ENV}")
endfunction()
