# Which sources build for which system. A file for one system alone is named for it,
# name_posix.cpp or name_win32.cpp, and the name alone decides.

# Keeps in the list named `list_var` the sources for the system being built for.
function(vorlane_select_platform_sources list_var)
  set(sources ${${list_var}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${list_var} ${sources} PARENT_SCOPE)
endfunction()

# Settings every target of the program's code takes on its system.
function(vorlane_platform_settings target)
  if(WIN32)
    # Windows 8 and later; UTF-16 API names (CreateFileW); no min and max macros; the C
    # runtime's localtime_r beside its localtime_s.
    target_compile_definitions(${target} PUBLIC _WIN32_WINNT=0x0602 WINVER=0x0602 UNICODE _UNICODE
                               NOMINMAX WIN32_LEAN_AND_MEAN _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
    # CommandLineToArgvW, for the arguments in UTF-16.
    target_link_libraries(${target} PUBLIC shell32)
  endif()
endfunction()
