# The host's tests link the host's parts and load plug-ins with dlopen: the fixture
# module below (entry point "FixtureMain") and, when it is built, the real panorel2.so.
add_library(host_fixture_plugin MODULE ${CMAKE_SOURCE_DIR}/tests/host/fixture/fixture_plugin.cpp)
target_link_libraries(host_fixture_plugin PRIVATE pr_platform)
set_target_properties(host_fixture_plugin PROPERTIES PREFIX "" OUTPUT_NAME host_fixture
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/host)
target_link_libraries(test_host PRIVATE panorel_host)
add_dependencies(test_host host_fixture_plugin panorel)
if(TARGET panorel2)
  add_dependencies(test_host panorel2)
endif()
target_compile_definitions(test_host PRIVATE
  PANOREL_FIXTURE_PLUGIN="${CMAKE_BINARY_DIR}/tests/host/host_fixture.so"
  PANOREL_HOST_PROGRAM="$<TARGET_FILE:panorel>")
