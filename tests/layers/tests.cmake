# The layer rule over the real sources, and over a fixture that breaks it in each way the
# rule forbids, so a check that stopped looking would be noticed.
add_test(NAME layers.sources COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR}/src)
foreach(forbidden
    "common/bad.h: includes \"console/console.h\""
    "screen/bad.h: includes \"codec/renderer.h\""
    "codec/bad.h: includes \"terminal/terminal_state.h\""
    "terminal/bad.h: includes \"console/console.h\""
    "console/bad.h: includes \"codec/renderer.h\""
    "players/bad.cpp: includes \"terminal/terminal_state.h\"")
  string(REGEX REPLACE "/.*" "" folder "${forbidden}")
  add_test(NAME layers.forbiddenIncludeIsFound.${folder}
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR}/tests/layers/forbidden)
  set_tests_properties(layers.forbiddenIncludeIsFound.${folder} PROPERTIES PASS_REGULAR_EXPRESSION "${forbidden}")
endforeach()
# No folder of src/ holds more than a third of its lines, so none becomes the program.
add_test(NAME layers.folderSizes COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/folder_sizes.sh ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layers.folderSizesLargeFolderIsFound
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/folder_sizes.sh ${CMAKE_SOURCE_DIR}/tests/layers/forbidden)
set_tests_properties(layers.folderSizesLargeFolderIsFound PROPERTIES
  PASS_REGULAR_EXPRESSION "players: [0-9]+ of [0-9]+ lines, more than a third")
# The build itself refuses what breaks the layers: a small program of the same layers,
# built by the same rule, with one broken file laid over it at a time. The whole one must
# build, so that a refusal is the broken file's.
foreach(fixture_case
    "whole;"
    "tool-includes-terminal;terminal/terminal\\.h.*(No such file|not found)"
    "screen-includes-codec;codec/codec\\.h.*(No such file|not found)"
    "scrolls-includes-compiler;compiler/compiler\\.h.*(No such file|not found)"
    "codec-calls-write;codec makes system calls \\(write\\)")
  list(GET fixture_case 0 case_name)
  list(GET fixture_case 1 case_expected)
  add_test(NAME layers.build.${case_name}
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/build_fixture.sh ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER}
            ${CMAKE_SOURCE_DIR}/tests/layers/build-fixture ${CMAKE_BINARY_DIR}/layer-fixtures/${case_name}
            ${case_name} "${case_expected}")
  set_tests_properties(layers.build.${case_name} PROPERTIES LABELS layers TIMEOUT 300)
endforeach()
