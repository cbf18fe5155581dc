# zq_add_test(NAME <name> SOURCES <files...> LABELS <labels...> [LIBS <targets...>] [TIMEOUT <s>] [ENV <k=v...>])
# Every test runs with its own temporary HOME/XDG folders (set by the test command's
# wrapper) and the offscreen platform unless it asks for X11 through its labels.
function(zq_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LABELS;LIBS;ENV" ${ARGN})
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
