# The render tests drive the real plug-in through the host's run driver too.
target_link_libraries(test_render PRIVATE panorel_host)
target_include_directories(test_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/render)
if(TARGET panorel2)
  add_dependencies(test_render panorel2)
endif()
if(TARGET gen_diffuse_ramps)
  add_dependencies(test_render gen_diffuse_ramps)
endif()
