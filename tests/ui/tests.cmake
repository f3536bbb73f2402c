# The dialog tests drive the plug-in through the frame tests' in-test host.
target_sources(test_ui PRIVATE ${CMAKE_SOURCE_DIR}/tests/frame/test_host.cpp)
add_dependencies(test_ui gen_ui_art)
add_dependencies(test_ui panorel panorel2)
