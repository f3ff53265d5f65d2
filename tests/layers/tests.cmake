# The layer rule over the real sources, and over a fixture that breaks it in each way the
# rule forbids, so a check that stopped looking would be noticed.
add_test(NAME layers.sources COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR}/src)
foreach(forbidden
    "common/bad.h: includes \"console/console.h\""
    "screen/bad.h: includes \"codec/renderer.h\""
    "codec/bad.h: includes \"terminal/terminal_state.h\""
    "terminal/bad.h: includes \"console/console.h\""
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
