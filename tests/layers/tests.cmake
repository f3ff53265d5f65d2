# The layer rule over the real sources, and over a fixture that breaks it, so a check that
# stopped looking would be noticed.
add_test(NAME layers.sources COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layers.forbiddenIncludeIsFound
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR}/tests/layers/forbidden)
set_tests_properties(layers.forbiddenIncludeIsFound PROPERTIES PASS_REGULAR_EXPRESSION "common/bad.h: includes \"console/console.h\"")
