# The picture display under libFuzzer for 60 seconds: built with clang in its own folder
# by fuzz/run_fuzz.sh, skipped when clang or its fuzzer runtime is not installed.
add_test(NAME picture_fuzz
  COMMAND sh ${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fuzz-picture 60)
set_tests_properties(picture_fuzz PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS fuzz)
