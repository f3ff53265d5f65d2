# Run by `cmake --install`: warns where the prefix installed to is not the one configured,
# which --version and the manual page name.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL VORLANE_CONFIGURED_PREFIX)
  message(WARNING "vorlane-util was configured for ${VORLANE_CONFIGURED_PREFIX} but is installed under "
                  "${CMAKE_INSTALL_PREFIX}: its --version and manual page name the documentation folder "
                  "under ${VORLANE_CONFIGURED_PREFIX}. Configure with -DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX} "
                  "for them to name this one.")
endif()
