# alias_host.exe and aliases.dll where the user meets them outside the page:
# "/listalias" on a small screen (800x600, on a display and a wineserver of
# the test's own), and typing at a real console.
add_executable(listing_screen_test ${CMAKE_CURRENT_LIST_DIR}/listing_screen_test.cpp)
target_link_libraries(listing_screen_test PRIVATE plugin_fixture windows_test_main)
add_dependencies(listing_screen_test aliases)
add_test(NAME listing_screen_test
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/small_screen.sh $<TARGET_FILE:listing_screen_test>)

add_plugin_test(console_input_test)
add_dependencies(console_input_test alias_host)
