# The slow-link benchmark shows what it reads in the tests' model terminal, and runs the
# program in a pseudo-terminal (forkpty: libutil on older C libraries).
if(TARGET slow_link_bench)
  target_sources(slow_link_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/terminal_model.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/program_screen.cpp)
  target_include_directories(slow_link_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(slow_link_bench PRIVATE util)
  add_dependencies(slow_link_bench vorlane-util)
endif()
