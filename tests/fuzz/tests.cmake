# The fuzz targets under libFuzzer: the picture display for 60 seconds, the key decoder,
# a door's input (the telnet layer under the key decoder), the record and line readers, the
# commands' link check and picture form, the command line and the readers of what players
# and clues import (CSV, JSON Lines) for 20 seconds each, check and show over a whole
# game folder for 30, and the whole program as a door whose caller sends random bytes and
# hangs up at a random moment (fuzz/corpus/door_fuzz seeds it) for 20. They share one
# clang build folder (fuzz/run_fuzz.sh), so they take turns; each is skipped when clang or its fuzzer runtime is not installed.
foreach(fuzz_case "picture_fuzz;60" "key_fuzz;20" "telnet_fuzz;20" "records_fuzz;20" "commands_fuzz;20"
                  "command_line_fuzz;20" "import_fuzz;20" "game_folder_fuzz;30" "door_fuzz;20")
  list(GET fuzz_case 0 fuzz_target)
  list(GET fuzz_case 1 fuzz_seconds)
  add_test(NAME ${fuzz_target}
    COMMAND sh ${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fuzz ${fuzz_seconds} ${fuzz_target})
  set_tests_properties(${fuzz_target} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS fuzz RESOURCE_LOCK fuzz_build)
endforeach()
