# The terminal benchmark runs the program in a pseudo-terminal: forkpty lives in libutil
# on older C libraries.
if(TARGET terminal_bench)
  target_link_libraries(terminal_bench PRIVATE util)
  add_dependencies(terminal_bench vorlane-util)
endif()
if(TARGET startup_bench)
  target_link_libraries(startup_bench PRIVATE util)
  add_dependencies(startup_bench vorlane-util)
endif()
