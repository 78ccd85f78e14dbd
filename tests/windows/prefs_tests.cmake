# The preferences page in real windows: its template, its hosting, its
# dialog, and the stand-in host's preferences window.
add_library(prefs_page_driver STATIC ${CMAKE_CURRENT_LIST_DIR}/prefs_page_driver.cpp)
target_link_libraries(prefs_page_driver PUBLIC plugin_fixture comctl32)

add_plugin_test(prefs_template_test)
add_plugin_test(prefs_hosting_test)
target_link_libraries(prefs_hosting_test PRIVATE prefs_page_driver)
add_plugin_test(prefs_dialog_test)
target_link_libraries(prefs_dialog_test PRIVATE prefs_page_driver)
add_plugin_test(prefs_window_test)
target_link_libraries(prefs_window_test PRIVATE prefs_page_driver)
add_dependencies(prefs_window_test alias_host)
