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
# The build itself refuses what breaks the layers: small programs of the same layers,
# built by the same rule, each with one broken file laid over the whole one: an include that
# reaches past or above what the layer may see, a call up into a layer above made without
# its header, a system call in the codec. The whole one must build, so that a refusal is
# the broken file's. One configure serves them all; the builds share its folder, so they
# take turns.
set(layer_fixture_build ${CMAKE_BINARY_DIR}/layer-fixture)
add_test(NAME layers.build.configure
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/build_fixture.sh configure ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER}
          ${CMAKE_SOURCE_DIR}/tests/layers/build-fixture ${layer_fixture_build})
set_tests_properties(layers.build.configure PROPERTIES FIXTURES_SETUP layer_fixture TIMEOUT 600)
foreach(fixture_case
    "whole;"
    "tool-includes-terminal;terminal/terminal\\.h.*(No such file|not found)"
    "screen-includes-codec;codec/codec\\.h.*(No such file|not found)"
    "scrolls-includes-compiler;compiler/compiler\\.h.*(No such file|not found)"
    "codec-calls-terminal;undefined (reference to|symbol:).*terminal::depth"
    "codec-calls-write;codec makes system calls \\(write\\)")
  list(GET fixture_case 0 case_name)
  list(GET fixture_case 1 case_expected)
  add_test(NAME layers.build.${case_name}
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/build_fixture.sh build ${CMAKE_COMMAND} ${layer_fixture_build}
            ${case_name} "${case_expected}")
  set_tests_properties(layers.build.${case_name} PROPERTIES FIXTURES_REQUIRED layer_fixture
                       RESOURCE_LOCK layer_fixture_build TIMEOUT 600)
endforeach()
