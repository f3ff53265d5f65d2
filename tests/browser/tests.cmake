# The map's and the bulletin's pages opened in a real browser (Debian's Firefox ESR, driven
# over WebDriver BiDi by the pinned puppeteer-core of tests/browser): every cell's glyph
# and colours as the browser drew them against the program's own screen grid. Skipped
# (status 77) where Node.js, the driver or Firefox is missing, or Firefox cannot start.
if(NOT WIN32)
  add_executable(screen_cells ${CMAKE_CURRENT_LIST_DIR}/../helpers/screen_cells.cpp)
  target_link_libraries(screen_cells PRIVATE vorlane_core)
  add_test(NAME browser.pages
    COMMAND sh -c "command -v node >/dev/null || { echo 'node not found: skipped'; exit 77; }; exec node \"$0\" \"$@\""
            ${CMAKE_CURRENT_LIST_DIR}/pages_test.mjs
            --binary $<TARGET_FILE:vorlane-util> --cells $<TARGET_FILE:screen_cells>
            --source ${CMAKE_SOURCE_DIR} --corpus ${CMAKE_SOURCE_DIR}/../shared/ansi-corpus
            --shots ${CMAKE_BINARY_DIR}/browser-screenshots)
  set_tests_properties(browser.pages PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
endif()
