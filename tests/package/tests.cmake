# Checks of what the project hands to users and packagers: the manual page, the files that
# `cmake --install` puts under a prefix, the bash completion, the build without
# GoogleTest, and the Debian package built end to end. The builds among them take minutes
# on a loaded machine; their limits are ten times that.
add_test(NAME man_page
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/man_page_test.sh ${CMAKE_SOURCE_DIR}/man/vorlane-util.1 $<TARGET_FILE:vorlane-util>)
set_tests_properties(man_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS docs)

add_test(NAME install_tree
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/install-test ${PROJECT_VERSION})
set_tests_properties(install_tree PROPERTIES TIMEOUT 3600 LABELS install)

# A whole dpkg-buildpackage run in a scratch copy of the source, lintian included.
add_test(NAME debian_package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/debian_package_test.sh ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 3600 LABELS package
  RESOURCE_LOCK debian_package)

# The README's build where GoogleTest is missing: the program builds, the tests are off.
add_test(NAME build_without_googletest
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_googletest_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/no-googletest)
set_tests_properties(build_without_googletest PROPERTIES TIMEOUT 3600 LABELS install)

# The bash completion, sourced into bash and asked for the words of the sample game.
add_test(NAME bash_completion
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/completion_test.sh ${CMAKE_SOURCE_DIR}/completion/vorlane-util.bash
          ${CMAKE_SOURCE_DIR}/examples/game)
set_tests_properties(bash_completion PROPERTIES TIMEOUT 60 LABELS docs)
