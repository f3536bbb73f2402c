# The dialog tests drive the plug-in through the frame tests' in-test host.
target_sources(test_ui PRIVATE ${CMAKE_SOURCE_DIR}/tests/frame/test_host.cpp)
add_dependencies(test_ui gen_ui_art)
add_dependencies(test_ui panorel panorel2)
# The dialogs' screenshots against their references, and the dialog on a real X server.
add_test(NAME UiReference.ScreenshotsMatch
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/ui-references.sh --check ${CMAKE_BINARY_DIR})
add_test(NAME UiXvfb.TheDialogOnARealScreen
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/ui/xvfb-dialog.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(UiReference.ScreenshotsMatch UiXvfb.TheDialogOnARealScreen PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 600)
# Each of its steps may take minutes under the sanitizers on a loaded machine.
set_tests_properties(UiXvfb.TheDialogOnARealScreen PROPERTIES TIMEOUT 1800)
