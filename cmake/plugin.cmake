# The plug-in module panorel2.so: every static library of the plug-in linked
# into one shared object whose only exported symbol is PluginMain.  The
# module has no sources of its own: PluginMain and the two resource objects
# (sections .pipl and .aete) are pulled out of the libraries by name.
set(PANOREL_PLUGIN_STUB ${CMAKE_BINARY_DIR}/panorel2_module.cpp)
if(NOT EXISTS ${PANOREL_PLUGIN_STUB})
  file(WRITE ${PANOREL_PLUGIN_STUB} "// The module's code comes from the plug-in's static libraries.\n")
endif()
add_library(panorel2 MODULE ${PANOREL_PLUGIN_STUB})
set_target_properties(panorel2 PROPERTIES
  PREFIX ""
  OUTPUT_NAME panorel2
  SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/plugin.map)
target_link_libraries(panorel2 PRIVATE panorel_core)
target_link_options(panorel2 PRIVATE
  "LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin.map"
  "LINKER:--no-undefined"
  "LINKER:-u,PluginMain"
  "LINKER:-u,gPiplResourceSize"
  "LINKER:-u,gAeteResourceSize")
# Installed beside the program's lib folder, where panorel looks for it.
include(GNUInstallDirs)
install(TARGETS panorel2 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/panorel2)
