# The render tests proper link the plug-in's code. The renders through the
# real plug-in (tests/render/host/) are a program of their own: it links the
# host's run driver, which defines the host side of the same interfaces, and
# loads panorel2.so with dlopen.
target_include_directories(test_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/render)
if(TARGET gen_diffuse_ramps)
  add_dependencies(test_render gen_diffuse_ramps)
endif()
if(TARGET panorel_host)
  file(GLOB render_host_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/render/host/*.cpp)
  add_executable(test_render_host ${render_host_srcs})
  target_link_libraries(test_render_host PRIVATE panorel_host GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_render_host PRIVATE PANOREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET panorel2)
    add_dependencies(test_render_host panorel2)
  endif()
  gtest_discover_tests(test_render_host DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PANOREL_TEST_TEMP_ROOT=${CMAKE_BINARY_DIR}/test-temp")
endif()
