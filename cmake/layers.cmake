# The program's layers as libraries, bottom up: each links only the layers below it, and
# each compiles against a view of src/ that holds only the folders it may see, so an
# include that climbs a layer, crosses to a sibling, or lets a tool reach past the console
# fails to build. A view is a folder of links into src/ (made at configure time): the
# folder of the layer itself and those below it that it may see. tests/layers/check_layers.sh
# keeps what the build cannot see, such as a direct include of a layer that a lower
# layer's header brings in anyway (the console naming the codec).
#
# vorlane_layer(NAME SEES folder-or-header... LINKS library...)
#   NAME   the folder below VORLANE_LAYER_ROOT (src/), and the library's name
#   SEES   what the view holds beside the folder itself: folders ("screen") or single
#          headers ("compiler/link_file.h")
#   LINKS  the libraries it is built on
# VORLANE_LAYER_PREFIX, empty for the program, goes before every target's name, so that a
# fixture can build several programs of the same layers in one build folder.
set(VORLANE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
if(NOT DEFINED VORLANE_LAYER_ROOT)
  set(VORLANE_LAYER_ROOT ${CMAKE_SOURCE_DIR}/src)
endif()
function(vorlane_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SEES;LINKS")
  set(target ${VORLANE_LAYER_PREFIX}${name})
  set(links)
  foreach(library ${layer_LINKS})
    if(library MATCHES "::")
      list(APPEND links ${library})
    else()
      list(APPEND links ${VORLANE_LAYER_PREFIX}${library})
    endif()
  endforeach()
  set(view ${CMAKE_BINARY_DIR}/layer-views/${target})
  file(REMOVE_RECURSE ${view})
  foreach(entry ${name} ${layer_SEES})
    get_filename_component(parent ${view}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${VORLANE_LAYER_ROOT}/${entry} ${view}/${entry} SYMBOLIC)
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${VORLANE_LAYER_ROOT}/${name}/*.cpp)
  vorlane_select_platform_sources(sources)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PRIVATE ${view})
  target_link_libraries(${target} PUBLIC ${links})
  vorlane_platform_settings(${target})

  # Every object of the layer linked with the layers below it alone: a call into a layer
  # above or beside it, which the program's own link would resolve, is left unresolved here.
  add_executable(${target}_links_alone ${VORLANE_CMAKE_DIR}/link_alone.cpp)
  target_link_libraries(${target}_links_alone PRIVATE -Wl,--whole-archive ${target} -Wl,--no-whole-archive)
endfunction()

# The codec is the terminal's language as bytes alone: its objects may call nothing that
# reaches the system (no read, write, poll, terminal mode, signal, file or socket; on
# Windows no import from a system library). Checked on the built library, so a call made
# through any header is seen. The check leaves a stamp only when it passes, so a library
# that failed it fails again at the next build.
function(vorlane_no_system_calls name)
  set(target ${VORLANE_LAYER_PREFIX}${name})
  set(stamp ${CMAKE_BINARY_DIR}/${target}-no-system-calls.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}> -DLAYER=${name}
            -DSTAMP=${stamp} -P ${VORLANE_CMAKE_DIR}/no_system_calls.cmake
    DEPENDS ${target} ${VORLANE_CMAKE_DIR}/no_system_calls.cmake
    COMMENT "Checking that ${name} makes no system calls"
    VERBATIM)
  add_custom_target(${target}_makes_no_system_calls ALL DEPENDS ${stamp})
endfunction()

# The program's layers and what each may see; the codec checked for system calls.
function(vorlane_layers)
  find_package(Threads REQUIRED)
  vorlane_layer(common)
  # The compile reads the room pictures ahead on a thread of its own.
  vorlane_layer(screen SEES common LINKS common Threads::Threads)
  vorlane_layer(codec SEES common screen LINKS screen)
  vorlane_no_system_calls(codec)
  vorlane_layer(terminal SEES common screen codec LINKS codec)
  # The console sees the codec only because the terminal's headers bring it; naming it
  # directly is left to the include check.
  vorlane_layer(console SEES common screen codec terminal LINKS terminal)
  # The tools see the console and the screen, never the terminal or the codec; the Scroll
  # Editor reads the compiler's link format, the one arrow between tools.
  vorlane_layer(players SEES common screen console LINKS console)
  vorlane_layer(compiler SEES common screen console LINKS console)
  vorlane_layer(scrolls SEES common screen console compiler/link_file.h LINKS console compiler)
  vorlane_layer(shell SEES common screen codec terminal console players scrolls compiler
                LINKS players scrolls compiler)
endfunction()
