# The dialogs' resources (resources/ui: PNG files, dialog templates, tooltips) become
# data of the plug-in at build time: the packer decodes the PNG files here, so the
# plug-in holds no image decoder.
find_package(PNG REQUIRED)
add_executable(pack_ui_resources ${CMAKE_SOURCE_DIR}/tools/resource_pack/pack_ui_resources.cpp)
target_link_libraries(pack_ui_resources PRIVATE PNG::PNG)
file(GLOB PANOREL_UI_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/ui/*.png
     ${CMAKE_SOURCE_DIR}/resources/ui/dialogs.txt ${CMAKE_SOURCE_DIR}/resources/ui/tooltips.txt)
set(PANOREL_UI_RESOURCE_CPP ${CMAKE_BINARY_DIR}/generated/ui_resource_data.cpp)
set(PANOREL_UI_RESOURCE_BIN ${CMAKE_BINARY_DIR}/generated/ui_resource_data.bin)
add_custom_command(OUTPUT ${PANOREL_UI_RESOURCE_CPP} ${PANOREL_UI_RESOURCE_BIN}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND pack_ui_resources ${PANOREL_UI_RESOURCE_CPP} ${PANOREL_UI_RESOURCE_BIN}
          ${CMAKE_SOURCE_DIR}/resources/ui
  DEPENDS pack_ui_resources ${PANOREL_UI_RESOURCE_FILES}
  COMMENT "Packing the dialogs' resources")
target_sources(pr_resources PRIVATE ${PANOREL_UI_RESOURCE_CPP})
set_source_files_properties(${PANOREL_UI_RESOURCE_CPP} PROPERTIES OBJECT_DEPENDS
                            ${PANOREL_UI_RESOURCE_BIN})
